#pragma once
// Rewarded videos. Holds the daily allowance (from CoinConfig) and the count of videos watched,
// which lives in the preference store, survives restarts and drops to 0 only when the timer lock
// expires. The null service (installed on first use) always has a video and always watches it.
//
// Order when a video is watched to the end: UsedRvCount + 1 (raising OnRemainingRvCountChanged),
// then OnRvWatch, then the caller's callback. The callback runs at most once, also if an
// implementation reports the end twice.

#include "engine/core/event.h"
#include "game/preference_keys.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace loopway
{
/// One rewarded-video offer, as analytics reports it.
struct RvInfo
{
    std::string location;
    std::string origin;
    std::string type;
    bool isRvAvailable = false;
    int hardCurrencyCollected = 0;
    std::optional<std::string> missionType; // nullopt where there is none (the store)
};

/// The end of a rewarded video; true when it was watched to the end.
using RvCallback = std::function<void(bool isSuccess)>;

class RvService
{
  public:
    static constexpr std::string_view USED_RV_COUNT_KEY = PreferenceKeys::USER_RV_COUNT;

    virtual ~RvService() = default;

    /// The current implementation (the null service until another is installed).
    static RvService& Instance();
    /// Replaces the implementation (called on the current instance); asserts on null. Must not be
    /// called from inside the current implementation's own calls.
    void SetServiceImplementation(std::unique_ptr<RvService> service);

    /// Raised when the platform reports a video ready or not ready.
    static inline engine::Event<> OnRvAvailabilityChanged;
    /// Raised after UsedRvCount changed.
    static inline engine::Event<> OnRemainingRvCountChanged;
    static inline engine::Event<RvInfo> OnRvImpression;
    static inline engine::Event<RvInfo> OnRvWatch;

    /// Resets UsedRvCount to 0 whenever `timerLockExpired` is raised. Call once at start-up; a
    /// second call with the same event does nothing; a call with another event moves the subscription there.
    /// The subscription ends by itself if the event is destroyed first.
    void Init(engine::Event<>& timerLockExpired);
    /// Stops listening to `timerLockExpired` if it is the event Init was given (its owner is going).
    static void ReleaseTimerLock(engine::Event<>& timerLockExpired);

    /// Videos watched since the last reset (stored, default 0).
    int UsedRvCount() const;
    /// Stores a different value and raises OnRemainingRvCountChanged; the same value does nothing.
    void SetUsedRvCount(int count);
    /// 1 when videos are unlimited, else max(0, allowance - used).
    int GetRemainingRvCount() const;
    /// False when no video remains; otherwise whether the implementation has one ready.
    bool IsRvAvailable();

    static void NotifyRvAvailabilityChanged() { OnRvAvailabilityChanged.Raise(); }
    /// Raised by the revive popup when it opens and the store when it is shown.
    static void NotifyRvImpression(const RvInfo& rvInfo) { OnRvImpression.Raise(rvInfo); }

    /// Shows a video; `callback` (may be empty) hears the outcome once, after the count and
    /// OnRvWatch were updated for a success.
    void ShowRv(RvInfo rvInfo, RvCallback callback);

  protected:
    RvService() = default;
    virtual bool IsRvAvailableImpl() = 0;
    /// Shows a video and reports its end through `callback` (once).
    virtual void ShowRvImpl(RvCallback callback) = 0;

  private:
    // Scoped: an event that goes first (a test's, a rebuilt scene's) leaves it disconnected.
    static inline engine::EventConnection smTimerLock;
};

/// A video is always ready and always watched to the end, at once.
class NullRvService final : public RvService
{
  protected:
    bool IsRvAvailableImpl() override { return true; }
    void ShowRvImpl(RvCallback callback) override;
};
} // namespace loopway
