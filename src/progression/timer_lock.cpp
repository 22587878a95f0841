/*
 * Keeps a renewal stamp both in memory and in storage, and polls it from an endless sequence that
 * restamps and raises an event on expiry. The view holds no timer of its own: on enable and on
 * every update it asks RvService for the remaining count and, at zero, the lock for the time left.
 * It tolerates a missing lock, whereas Instance asserts that one exists.
 */
#include "progression/timer_lock.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/coin_config.h"
#include "game/preference_keys.h"
#include "game/stored.h"
#include "services/rv_service.h"

#include <cmath>

namespace loopway
{
// The latest lock built this way becomes the instance. The stored stamp is read once here; later
// time checks use the member.
TimerLock::TimerLock()
{
    smInstance = this;
    mLockTimeStamp = GetLockTimeStamp();
}

// Leaves smInstance alone, and the false flag keeps Awake from starting a second loop that would
// restamp too.
TimerLock::TimerLock(const TimerLock& other)
    : Cloneable(other), mIsOriginal(false), mLockTimeStamp(other.mLockTimeStamp)
{
}

TimerLock::~TimerLock()
{
    // The event is still alive here, since members are destroyed only after the destructor body.
    RvService::ReleaseTimerLock(OnTimerLockExpired);
    // A newer lock may have taken over the instance; it must not be cleared by an older one.
    if (smInstance == this)
        smInstance = nullptr;
}

TimerLock& TimerLock::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr, "TimerLock::Instance: no timer lock exists");
    return *smInstance;
}

void TimerLock::Awake()
{
    if (mIsOriginal)
        StartSequence(NotifyIfLockExpiredAndMarkTime());
}

engine::LocalDateTime TimerLock::GetLockTimeStamp()
{
    return Stored::GetDate(PreferenceKeys::LOCK_TIME_STAMP, engine::LocalClock::Now().AddDays(-7));
}

void TimerLock::SetLockTimeStamp(engine::LocalDateTime stamp)
{
    mLockTimeStamp = stamp;
    Stored::SetDate(PreferenceKeys::LOCK_TIME_STAMP, stamp);
}

double TimerLock::GetRemainingTimeUntilUnlock() const
{
    // One hour after a renewal this gives 86400 - 3600 = 82800 seconds.
    const double elapsed = engine::LocalClock::Now().SecondsSince(mLockTimeStamp);
    // A clock set back makes the elapsed time smaller (or negative): the lock stays closed longer.
    return elapsed >= LOCK_SECONDS ? 0.0 : LOCK_SECONDS - elapsed;
}

std::string TimerLock::FormatTime(double seconds)
{
    // Rounded up: the last second shows "00:00:01" until the time is really up.
    return engine::FormatClock(seconds > 0 ? static_cast<long long>(std::ceil(seconds)) : 0);
}

engine::Sequence TimerLock::NotifyIfLockExpiredAndMarkTime()
{
    while (true)
    {
        co_await engine::WaitSeconds{1.0f};
        if (GetRemainingTimeUntilUnlock() == 0)
        {
            // Restamping comes before the raise, so listeners already see a full period ahead. The
            // new stamp is the present time, not the old one plus 24 hours, so three days away
            // cause one raise, not three.
            SetLockTimeStamp(engine::LocalClock::Now());
            OnTimerLockExpired.Raise();
        }
    }
}

// The shown values are not copied: they start at -1, so the clone writes its own labels on its
// first refresh.
TimerLockView::TimerLockView(const TimerLockView& other)
    : Cloneable(other), mRvTimerHolder(other.mRvTimerHolder), mRvTimerLabel(other.mRvTimerLabel),
      mRemainingRvHolder(other.mRemainingRvHolder), mRemainingRvLabel(other.mRemainingRvLabel)
{
}

void TimerLockView::References(engine::ReferenceVisitor& refs)
{
    refs(mRvTimerHolder, mRvTimerLabel, mRemainingRvHolder, mRemainingRvLabel);
}

void TimerLockView::Refresh()
{
    const int remaining = RvService::Instance().GetRemainingRvCount();
    if (mRemainingRvHolder)
        mRemainingRvHolder->SetActive(remaining > 0 && !CoinConfig::Instance().HasInfiniteRvs());
    if (mRvTimerHolder)
        mRvTimerHolder->SetActive(remaining == 0);
    // Texts are written only when they change: a label is laid out again on every new text.
    if (mRemainingRvLabel && remaining != mShownCount)
        mRemainingRvLabel->SetText(std::to_string(remaining));
    mShownCount = remaining;
    const TimerLock* lock = TimerLock::TryInstance();
    if (mRvTimerLabel && lock && remaining == 0)
    {
        const double left = lock->GetRemainingTimeUntilUnlock();
        // Rounds up as FormatTime does, so the comparison changes exactly when the text does: 59.9
        // and 59.2 both count as 60.
        const long long seconds = static_cast<long long>(std::ceil(left));
        if (seconds != mShownSeconds)
            mRvTimerLabel->SetText(TimerLock::FormatTime(left));
        mShownSeconds = seconds;
    }
}
} // namespace loopway
