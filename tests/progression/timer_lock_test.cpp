// The video allowance's 24-hour clock and its view, and the starter pack's stored state, on the run
// fixture with a hand-set local clock.

#include "../flow/run_fixture.h"

#include "engine/core/local_clock.h"
#include "engine/ui/text.h"
#include "game/stored.h"
#include "progression/timer_lock.h"
#include "ui/starter_pack.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class TimerLockTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mClock.Install();
        UseDailyVideos(3);
    }
    void TearDown() override
    {
        StarterPack::ResetCache();
        RunFixture::TearDown();
    }
    static void UseDailyVideos(int count)
    {
        CoinOptions options = CoinConfig::BuiltInOptions();
        for (CoinOption& option : options.options)
            option.dailyRvAllowed = count;
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(options);
    }
    TimerLock& StartLock()
    {
        TimerLock& lock = mRun->AddComponent<TimerLock>();
        RvService::Instance().Init(lock.OnTimerLockExpired);
        return lock;
    }

    engine::ManualClock mClock{*engine::LocalDateTime::FromCivil(2026, 12, 23, 9, 0, 0)};
};
} // namespace

TEST_F(TimerLockTest, AFreshInstallationRenewsASecondAfterStartThenEveryTwentyFourHours)
{
    RvService& videos = RvService::Instance();
    videos.SetUsedRvCount(3);
    TimerLock& lock = StartLock();
    EXPECT_TRUE(lock.HasExpired()) << "a fresh installation counts as long expired";
    Seconds(0.5f);
    EXPECT_EQ(videos.UsedRvCount(), 3);
    Seconds(0.6f);
    EXPECT_EQ(videos.UsedRvCount(), 0) << "renewed one second after start";
    EXPECT_EQ(Stored::GetDate("lockTimeStamp"), mClock.Now()) << "the next period counts from the renewal";

    videos.SetUsedRvCount(2);
    mClock.Advance(24 * 3600.0 - 10);
    Seconds(1.1f);
    EXPECT_EQ(videos.UsedRvCount(), 2) << "ten seconds short of a day";
    mClock.Advance(10);
    Seconds(1.1f);
    EXPECT_EQ(videos.UsedRvCount(), 0);
}

TEST_F(TimerLockTest, SettingTheClockBackKeepsTheLockClosedLonger)
{
    TimerLock& lock = StartLock();
    lock.SetLockTimeStamp(mClock.Now());
    EXPECT_DOUBLE_EQ(lock.GetRemainingTimeUntilUnlock(), 24 * 3600.0);
    mClock.Advance(-3600);
    EXPECT_DOUBLE_EQ(lock.GetRemainingTimeUntilUnlock(), 25 * 3600.0);
    mClock.Advance(3600 + 24 * 3600.0);
    EXPECT_TRUE(lock.HasExpired());
}

TEST_F(TimerLockTest, TheViewShowsTheVideosLeftOrTheTimeToTheNextRenewal)
{
    TimerLock& lock = StartLock();
    lock.SetLockTimeStamp(mClock.Now().AddSeconds(-(24 * 3600.0 - 3723)));
    engine::SceneObject& view = mWorld->CreateObject("View");
    engine::SceneObject& timer = mWorld->CreateObject("Timer", &view);
    engine::SceneObject& remaining = mWorld->CreateObject("Remaining", &view);
    auto& timerText = timer.AddComponent<engine::Text>();
    auto& remainingText = remaining.AddComponent<engine::Text>();
    auto& lockView = view.AddComponent<TimerLockView>();
    lockView.mRvTimerHolder = &timer;
    lockView.mRvTimerLabel = &timerText;
    lockView.mRemainingRvHolder = &remaining;
    lockView.mRemainingRvLabel = &remainingText;

    struct Case
    {
        int daily, used;
        bool countShown, timerShown;
        const char* text;
    };
    const Case cases[] = {
        {3, 1, true, false, "2"},
        {3, 3, false, true, "01:02:03"},
        {-1, 1, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        UseDailyVideos(c.daily);
        RvService::Instance().SetUsedRvCount(c.used);
        Frames(1);
        EXPECT_EQ(remaining.ActiveSelf(), c.countShown) << c.daily << "/" << c.used;
        EXPECT_EQ(timer.ActiveSelf(), c.timerShown) << c.daily << "/" << c.used;
        if (c.countShown)
        {
            EXPECT_EQ(remainingText.GetText(), c.text);
        }
        if (c.timerShown)
        {
            EXPECT_EQ(timerText.GetText(), c.text);
        }
    }
}

TEST_F(TimerLockTest, TheStarterPackReadsInactiveWithoutAStoredStateAndHasNoTimeLeft)
{
    struct Case
    {
        const char* stored;
        StarterPack::StarterPackState expected;
    };
    const Case cases[] = {{"", StarterPack::StarterPackState::Inactive},
                          {"Active", StarterPack::StarterPackState::Active},
                          {"Expired", StarterPack::StarterPackState::Expired},
                          {"expired!", StarterPack::StarterPackState::Inactive}};
    for (const Case& c : cases)
    {
        engine::Preferences::SetString("starterPackState", c.stored);
        EXPECT_EQ(StarterPack::State(), c.expected) << c.stored;
    }
    EXPECT_EQ(engine::Preferences::GetString("starterPackState"), "expired!")
        << "an unreadable value is kept";
    EXPECT_EQ(TimerLock::FormatTime(StarterPack::RemainingTime()), "00:00:00");

    StarterPack::Activate();
    EXPECT_TRUE(StarterPack::IsActive());
    EXPECT_EQ(TimerLock::FormatTime(StarterPack::RemainingTime()), "48:00:00");
}
} // namespace loopway::test
