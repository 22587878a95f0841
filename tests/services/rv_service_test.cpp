/*
 * Drives the rewarded video service through its singleton, with either the null implementation,
 * which ends a video inside the call, or a scripted one, which holds the end back until the test
 * gives it. The used count lives in the preferences and the daily allowance in the coin
 * configuration; what remains is worked out from the two. Listeners on the service's events and
 * the tests' callbacks write into one list, so the order between them can be compared. The service
 * outlives each test, so listeners, implementation and timer lock subscription are undone
 * afterwards.
 */
#include "services/rv_service.h"

#include "engine/prefs/preferences.h"
#include "game/coin_config.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
// A platform whose video ends when the test says so, possibly reporting the end twice.
class ScriptedRvService final : public RvService
{
  public:
    bool ready = true;
    // Filled by a show request and run by the test, which decides when the video ends and with
    // what result.
    RvCallback pending;

  protected:
    bool IsRvAvailableImpl() override { return ready; }
    void ShowRvImpl(RvCallback callback) override { pending = std::move(callback); }
};

class RvServiceTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        CoinConfig::ResetInstance();
        UseDailyAllowance(3);
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        // Both listeners write to the same list, so that the order across the two events can be
        // checked and not just their number.
        mHandles[0] = RvService::OnRemainingRvCountChanged.Add([this] { mOrder.push_back("remaining"); });
        mHandles[1] =
            RvService::OnRvWatch.Add([this](const RvInfo& info) { mOrder.push_back("watch:" + info.type); });
    }
    void TearDown() override
    {
        // The events are static and the listeners hold this fixture, so they must come off before
        // it is destroyed.
        RvService::OnRemainingRvCountChanged.Remove(mHandles[0]);
        RvService::OnRvWatch.Remove(mHandles[1]);
        // Replaces whatever implementation a test installed, since the singleton carries it into
        // the next test.
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
    // Installs a configuration whose single option is also the default, so its allowance is the
    // one in force. The old instance is dropped first, which lets a test call this repeatedly.
    static void UseDailyAllowance(int daily)
    {
        CoinOptions options;
        options.defaultOption = "a";
        CoinOption option;
        option.optionId = "a";
        option.dailyRvAllowed = daily;
        options.options.push_back(option);
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(options);
    }

    std::vector<std::string> mOrder;
    engine::EventHandle mHandles[2];
};
} // namespace

TEST_F(RvServiceTest, RemainingCountFollowsTheAllowance)
{
    struct Case
    {
        int daily, used, remaining;
    };
    // The rest is daily minus used, held at 0: 3 and 2 leave 1, 3 and 5 leave 0. A daily value of
    // -1 means no limit and reports 1 even after 99 uses.
    const Case cases[] = {{3, 0, 3}, {3, 2, 1}, {3, 3, 0}, {3, 5, 0}, {0, 0, 0}, {-1, 0, 1}, {-1, 99, 1}};
    for (const Case& c : cases)
    {
        UseDailyAllowance(c.daily);
        // Written straight to the preferences, past the service's setter, so the service has to
        // read the stored value.
        Preferences::SetInt(RvService::USED_RV_COUNT_KEY, c.used);
        EXPECT_EQ(RvService::Instance().GetRemainingRvCount(), c.remaining) << c.daily << "/" << c.used;
        EXPECT_EQ(RvService::Instance().IsRvAvailable(), c.remaining > 0) << c.daily << "/" << c.used;
    }
}

TEST_F(RvServiceTest, AnExhaustedAllowanceHidesALoadedVideo)
{
    auto scripted = std::make_unique<ScriptedRvService>();
    // Taken before the move, because the service owns the object afterwards. It stays valid until
    // the implementation is replaced.
    ScriptedRvService& platform = *scripted;
    RvService::Instance().SetServiceImplementation(std::move(scripted));
    Preferences::SetInt(RvService::USED_RV_COUNT_KEY, 5);
    EXPECT_FALSE(RvService::Instance().IsRvAvailable());
    Preferences::SetInt(RvService::USED_RV_COUNT_KEY, 0);
    // Now the allowance is free and the platform has no video: each condition alone is enough to
    // make videos unavailable.
    platform.ready = false;
    EXPECT_FALSE(RvService::Instance().IsRvAvailable());
}

TEST_F(RvServiceTest, SettingTheSameUsedCountRaisesNothing)
{
    // The count already stands at 0, so this is no change.
    RvService::Instance().SetUsedRvCount(0);
    EXPECT_TRUE(mOrder.empty());
    RvService::Instance().SetUsedRvCount(2);
    RvService::Instance().SetUsedRvCount(2);
    EXPECT_EQ(mOrder, (std::vector<std::string>{"remaining"}));
}

TEST_F(RvServiceTest, AWatchedVideoCountsThenAnnouncesThenCallsBack)
{
    RvInfo info;
    info.type = "coins";
    // The null implementation ends the video before this call returns, so the whole order can be
    // checked at once.
    RvService::Instance().ShowRv(info, [this](bool ok)
                                 { mOrder.push_back(ok ? "callback:true" : "callback:false"); });
    EXPECT_EQ(mOrder, (std::vector<std::string>{"remaining", "watch:coins", "callback:true"}));
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 1);
    RvService::Instance().ShowRv(info, nullptr); // no callback is fine
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 2);
}

TEST_F(RvServiceTest, AFailedVideoOnlyCallsBackAndADoubleEndIsIgnored)
{
    auto scripted = std::make_unique<ScriptedRvService>();
    ScriptedRvService& platform = *scripted;
    RvService::Instance().SetServiceImplementation(std::move(scripted));

    int calls = 0;
    RvService::Instance().ShowRv(RvInfo{},
                                 [&](bool ok)
                                 {
                                     ++calls;
                                     EXPECT_FALSE(ok);
                                 });
    EXPECT_EQ(calls, 0); // the video is still playing
    RvCallback end = platform.pending;
    end(false);
    // The second report claims success, so without the guard it would both repeat the callback and
    // count a video.
    end(true); // a confused platform reports again
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mOrder.empty());
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 0);
}

TEST_F(RvServiceTest, TimerLockExpiryResetsTheCountOnceSubscribed)
{
    engine::Event<> timerLockExpired;
    RvService::Instance().Init(timerLockExpired);
    RvService::Instance().Init(timerLockExpired); // a second Init must not subscribe twice
    RvService::Instance().SetUsedRvCount(3);
    mOrder.clear();
    // The implementation may be replaced after Init; the reset still reaches the store.
    RvService::Instance().SetServiceImplementation(std::make_unique<ScriptedRvService>());
    // Going from 3 to 0 is a real change, so the reset announces itself like any other new count.
    timerLockExpired.Raise();
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 0);
    EXPECT_EQ(mOrder, (std::vector<std::string>{"remaining"}));
    engine::Event<> other;
    RvService::Instance().Init(other); // moves the subscription off the dying event
}

TEST_F(RvServiceTest, ATimerLockEventThatGoesFirstLeavesNothingBehind)
{
    // A rebuilt scene's timer lock dies before the service hears of it: later Inits and releases
    // must not reach the dead event (they used to, through a pointer into a gone stack frame).
    {
        engine::Event<> gone;
        RvService::Instance().Init(gone);
    }
    engine::Event<> next;
    RvService::ReleaseTimerLock(next); // not the subscribed event: nothing happens
    RvService::Instance().Init(next);
    RvService::Instance().SetUsedRvCount(2);
    next.Raise();
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 0);
    EXPECT_EQ(next.Count(), 1u);
    // Takes the one handler off again, so the service holds nothing on this local event when it
    // goes out of scope.
    RvService::ReleaseTimerLock(next);
    EXPECT_EQ(next.Count(), 0u);
}
