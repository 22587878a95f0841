#pragma once
// StarterPack: the one-time offer of 500 coins without advertising. Its state (Inactive, Active for
// a 48-hour window, Expired once the window ended or the pack was bought) and both dates persist.
// Nothing in the game activates the window by itself, and the post-run queue never shows the offer
// on its own: it is reached through its indicator button. Buying it ends the offer for good.

#include "engine/core/event.h"
#include "engine/core/local_clock.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/notification_controller.h"

#include <optional>
#include <string_view>

namespace loopway
{
class GameRun;
class Scene;
enum class IapItem : int;

class StarterPack final : public engine::Cloneable<StarterPack, engine::Behaviour>
{
  public:
    enum class StarterPackState : int
    {
        Inactive = 0,
        Active = 1,
        Expired = 2,
    };
    static constexpr double OFFER_SECONDS = 48 * 3600.0;

    /// The state changed.
    static inline engine::Event<> OnActiveStateChanged;

    StarterPack() = default;
    StarterPack(const StarterPack& other) : Cloneable(other) {}
    ~StarterPack() override;

    /// Follows purchases: a bought pack ends the offer.
    void Init(Scene& scene);

    static StarterPackState State();
    static void SetState(StarterPackState state);
    static bool IsActive() { return State() == StarterPackState::Active; }
    static engine::LocalDateTime OfferExpiryTime();
    static void SetOfferExpiryTime(engine::LocalDateTime time);
    static engine::LocalDateTime LastNotificationTime();
    static void SetLastNotificationTime(engine::LocalDateTime time);
    /// Seconds left of the window, never below 0.
    static double RemainingTime();

    /// Opens the 48-hour window.
    static void Activate();
    static void MarkNotificationShown() { SetLastNotificationTime(engine::LocalClock::Now()); }
    static bool ShouldShowNotification() { return false; }
    /// Ends an active offer whose window has run out; checked once a second once started.
    engine::Sequence DetectExpiredOffer();

    static std::string_view StateName(StarterPackState state);
    static std::optional<StarterPackState> ParseState(std::string_view name);
    /// Forgets the cached dates (tests, a new store).
    static void ResetCache();

    void OnDestroy() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    void OnPurchaseComplete(IapItem item);
    void Unsubscribe();

    static inline std::optional<engine::LocalDateTime> smOfferExpiryTime;
    static inline std::optional<engine::LocalDateTime> smLastNotificationTime;
    bool mIsSubscribed = false;
    GameRun* mGameRunController = nullptr;
    engine::EventHandle mSuccessHandle, mPurchaseHandle;
};

/// The success screen's starter-pack entry: the pack is never offered by the queue itself.
class StarterPackNotificationController final : public NotificationController
{
  public:
    bool Show(NotificationCallback callback) override;

  private:
    PopupNotification mWait;
};
} // namespace loopway
