#pragma once
// TimerLock: the 24-hour clock behind the daily allowance of videos. Checked once a second; when 24
// hours have passed since the last renewal it renews the stamp and raises OnTimerLockExpired (the
// video service then counts its used videos from 0 again). Periods run from the last renewal, not
// from midnight; a fresh installation renews one second after start. TimerLockView shows the videos
// left, or the time until the next renewal when none are left.

#include "engine/core/event.h"
#include "engine/core/local_clock.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <string>

namespace loopway
{
namespace engine
{
class SceneObject;
class Text;
} // namespace engine

class TimerLock final : public engine::Cloneable<TimerLock, engine::Behaviour>
{
  public:
    static constexpr double LOCK_SECONDS = 24 * 3600.0;

    TimerLock();
    /// A clone does not become the instance and runs no loop.
    TimerLock(const TimerLock& other);
    ~TimerLock() override;

    static TimerLock& Instance();
    static TimerLock* TryInstance() { return smInstance; }

    /// 24 hours have passed; the stamp has just been renewed.
    engine::Event<> OnTimerLockExpired;

    /// The stored last renewal; now − 7 days when missing or unreadable (long expired).
    static engine::LocalDateTime GetLockTimeStamp();
    void SetLockTimeStamp(engine::LocalDateTime stamp);
    /// Seconds until the next renewal; 0 once 24 hours have passed.
    double GetRemainingTimeUntilUnlock() const;
    bool HasExpired() const { return GetRemainingTimeUntilUnlock() == 0; }

    /// "HH:MM:SS" of whole seconds (hours may pass 99 only on a broken clock).
    static std::string FormatTime(double seconds);

    void Awake() override;

  private:
    engine::Sequence NotifyIfLockExpiredAndMarkTime();

    static inline TimerLock* smInstance = nullptr;
    bool mIsOriginal = true;
    engine::LocalDateTime mLockTimeStamp;
};

class TimerLockView final : public engine::Cloneable<TimerLockView, engine::Behaviour>
{
  public:
    // --- Editor-set ----------------------------------------------------------------------------------
    engine::SceneObject* mRvTimerHolder = nullptr;
    engine::Text* mRvTimerLabel = nullptr;
    engine::SceneObject* mRemainingRvHolder = nullptr;
    engine::Text* mRemainingRvLabel = nullptr;

    TimerLockView() = default;
    TimerLockView(const TimerLockView& other);

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void References(engine::ReferenceVisitor& refs);

  private:
    void Refresh();
    int mShownCount = -1;
    long long mShownSeconds = -1;
};
} // namespace loopway
