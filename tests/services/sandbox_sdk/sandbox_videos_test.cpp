// Rewarded videos and the remote decision on the sandbox SDK, through the real adapters and the game's
// own revive and start-up flow.

#include "sandbox_fixture.h"

#include "engine/prefs/preferences.h"
#include "flow/game_run_controller.h"
#include "game/preference_keys.h"
#include "progression/mission_config.h"
#include "progression/revive_config.h"
#include "simulation/level_progress.h"
#include "ui/title_screen.h"

namespace loopway::test
{
namespace
{
class SandboxVideosTest : public SandboxFixture
{
  protected:
    /// Plays level 1 past the revive threshold and dies on a triangle: the revive popup opens.
    void DieIntoReviveOffer()
    {
        mStarts.clear();
        mStartHandle = mApp->Controller().OnLevelStarted.Add([this](LevelMode mode, ChallengeType)
                                                             { mStarts.push_back(mode); });
        Play();
        const float needed = ReviveConfig::GetMinimumReviveScoreForLevel(0) + 0.05f;
        ASSERT_TRUE(RunUntil([&] { return mApp->Context().Progress().TotalFillPercentage() >= needed; }));
        mPainted = mApp->Context().Progress().TotalFillPercentage();
        PlaceTriangleAhead();
        ASSERT_TRUE(RunUntil([&] { return mApp->Popups().manager->IsOpen(Popup::Revive); }, 10));
        Frames(2);
    }
    void TearDown() override
    {
        if (mApp)
            mApp->Controller().OnLevelStarted.Remove(mStartHandle);
        SandboxFixture::TearDown();
    }

    std::vector<LevelMode> mStarts;
    float mPainted = 0;
    engine::EventHandle mStartHandle;
};
} // namespace

TEST_F(SandboxVideosTest, AVideoWatchedToTheEndRevivesTheSameRunAndOneClosedEarlyDoesNot)
{
    struct Case
    {
        const char* rewarded;
        bool revived;
    };
    for (const Case c : {Case{"watch", true}, Case{"closeEarly", false}})
    {
        SCOPED_TRACE(c.rewarded);
        RestartSandbox(std::string(R"({"adSeconds": 2, "rewarded": ")") + c.rewarded + "\"}");
        DieIntoReviveOffer();
        const int used = RvService::Instance().UsedRvCount();
        ASSERT_TRUE(RvService::Instance().IsRvAvailable());
        TapPopupButton(*mApp->RevivePopupView().VideoButton);
        Frames(2);
        ASSERT_EQ(Shown(), SandboxSdk::Screen::Ad);
        EXPECT_EQ(Top(), GameState::InGame);
        ASSERT_TRUE(UntilSandboxIdle());
        Frames(10);
        EXPECT_EQ(RvService::Instance().UsedRvCount(), used + (c.revived ? 1 : 0));
        if (c.revived)
        {
            EXPECT_EQ(mStarts, (std::vector<LevelMode>{LevelMode::New, LevelMode::Revive}));
            EXPECT_GE(mApp->Context().Progress().TotalFillPercentage(), mPainted - 0.01f)
                << "the revived run keeps its painted track";
        }
        else
        {
            EXPECT_EQ(mStarts, (std::vector<LevelMode>{LevelMode::New}));
            EXPECT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 10));
        }
    }
}

TEST_F(SandboxVideosTest, TheBackButtonClosesTheAdEarlyWithoutAReward)
{
    // No interstitial after the failed run, so the only ad is the video.
    StartSandbox(R"({"adSeconds": 5, "autoAnswer": false, "interstitial": "noFill"})");
    DieIntoReviveOffer();
    TapPopupButton(*mApp->RevivePopupView().VideoButton);
    Frames(120);
    ASSERT_EQ(Shown(), SandboxSdk::Screen::Ad);
    EXPECT_EQ(Sdk().Overlay()->AdCountdown->GetText(), "4");
    PressBack();
    Frames(5);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
    EXPECT_EQ(mStarts, (std::vector<LevelMode>{LevelMode::New}));
    EXPECT_EQ(RvService::Instance().UsedRvCount(), 0);
}

TEST_F(SandboxVideosTest, NoRewardReachesARunCancelledWhileItsVideoPlays)
{
    StartSandbox(R"({"adSeconds": 3})");
    DieIntoReviveOffer();
    TapPopupButton(*mApp->RevivePopupView().VideoButton);
    Frames(2);
    ASSERT_EQ(Shown(), SandboxSdk::Screen::Ad);
    // The run ends meanwhile (the menu's Home does exactly this).
    mApp->Controller().StopLevel();
    TitleScreen::StartTitleScreen();
    ASSERT_TRUE(UntilSandboxIdle());
    Frames(60);
    EXPECT_EQ(Top(), GameState::Title);
    EXPECT_EQ(mStarts, (std::vector<LevelMode>{LevelMode::New})) << "no revive of the cancelled run";
}

TEST_F(SandboxVideosTest, NoFillMeansNoVideoAndAFailedStartCallsBackAtOnce)
{
    StartSandbox(R"({"rewarded": ["noFill", "watch"]})");
    EXPECT_FALSE(RvService::Instance().IsRvAvailable());
    std::vector<bool> results;
    RvService::Instance().ShowRv(RvInfo{}, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false}) << "not started: false at once";
    EXPECT_TRUE(RvService::Instance().IsRvAvailable()) << "the next request has a fill";
}

TEST_F(SandboxVideosTest, TheRemoteDecisionLeavesTheMissionGroupAsItsAnswerSays)
{
    WriteFile(
        "needGLD.json",
        R"({"parameters": {"gldVersion": "missionsOff"}, "eventParams": {"responseVariantName": "B"}})");
    struct Case
    {
        const char* name;
        const char* engagement;
        const char* group;   // stored "missionGroupKey" ("" = none)
        const char* variant; // stored "missionVariantKey"
        int timedOut;        // engageResponseStatus; -1 = not reported
    };
    const Case cases[] = {
        {"answered", R"({"answerFile": "needGLD.json", "delaySeconds": 0.5})", "missionsOff", "B", 0},
        // The time-out's cached answer picks the default; the late answer is reported but changes nothing.
        {"late", R"({"answerFile": "needGLD.json", "delaySeconds": 4, "timeoutSeconds": 1})", "missionsOn",
         "B", 0},
        {"timed out", R"({"answerFile": "needGLD.json", "failure": "noAnswer", "timeoutSeconds": 1})",
         "missionsOn", "B", 1},
        {"failed", R"({"failure": "error", "delaySeconds": 0.5})", "missionsOn", "default", 1},
        {"refused", R"({"failure": "refused"})", "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteKey(PreferenceKeys::MISSION_GROUP);
        engine::Preferences::DeleteKey(PreferenceKeys::MISSION_VARIANT);
        mEvents.clear();
        RestartSandbox(std::string(R"({"engagement": )") + c.engagement + "}");
        // Past every delay (twenty refusals take twenty seconds); the player stays on the title.
        Frames(120 * (c.timedOut < 0 ? 22 : 6));
        EXPECT_EQ(engine::Preferences::GetString(PreferenceKeys::MISSION_GROUP), c.group);
        EXPECT_EQ(engine::Preferences::GetString(PreferenceKeys::MISSION_VARIANT), c.variant);
        const EventParameters* status = LastEvent("engageResponseStatus");
        if (c.timedOut < 0)
            EXPECT_EQ(status, nullptr);
        else
        {
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(*status->Find("timedOut"), EventValue(c.timedOut));
            EXPECT_EQ(*status->Find("groupName"), EventValue(std::string(c.variant)));
        }
    }
    EXPECT_TRUE(LogContains("Tarvo == RequestEngagement failed")) << "twenty refusals end the retries";
}
} // namespace loopway::test
