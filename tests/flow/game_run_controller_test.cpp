#include "flow/game_run_controller.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/run_fixture.h"
#include "game/interaction_point_notifier.h"
#include "progression/profile_state.h"
#include "simulation/input_component.h"
#include "simulation/kill_component.h"
#include "simulation/level_progress.h"
#include "simulation/line_filler_component.h"
#include "simulation/movement_component.h"
#include "simulation/position_component.h"

#include <gtest/gtest.h>

using namespace loopway;
using namespace loopway::test;

namespace
{
class GameRunControllerTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mScripted.Log = &mEvents;
    }
    float RunnerAngle()
    {
        Scene& scene = mContext->GetScene();
        Entity runner = scene.GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0});
        auto& positions = scene.GetComponent<PositionComponent>();
        return positions.mPositions[positions.GetComponentIndex(runner)].x;
    }
    bool LabelShown() { return mController->mCountdownLabel->Owner().ActiveSelf(); }
    const std::string& LabelText() { return mController->mCountdownLabel->GetText(); }

    ScriptedHandler mScripted;
};
} // namespace

TEST_F(GameRunControllerTest, NewWaitsForThePreLevelInterstitialOtherModesStartAtOnce)
{
    mInterstitials->Hold = true;
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"interstitial:preLevel"}));
    EXPECT_FALSE(HasRunner());
    EXPECT_EQ(mController->CurrentRunOutcomeHandler(), mHandler) << "no handler given: the standard one";
    ASSERT_EQ(mInterstitials->Held.size(), 1u);
    mInterstitials->Held[0]();
    EXPECT_TRUE(HasRunner());
    EXPECT_EQ(mEvents, (std::vector<std::string>{"interstitial:preLevel", "started:New", "state:1"}));

    mEvents.clear();
    mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"started:Retry"}))
        << "already InGame: no state notification";
    EXPECT_EQ(mController->CurrentRunOutcomeHandler(), &mScripted);
}

TEST_F(GameRunControllerTest, RetryResetsProgressAndRevivesWhileRevivesKeepBoth)
{
    struct Case
    {
        LevelMode mode;
        bool resets;
    };
    const Case cases[] = {
        {LevelMode::Retry, true}, {LevelMode::Revive, false}, {LevelMode::CoinsRevive, false}};
    for (const Case& c : cases)
    {
        mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
        Seconds(1);
        mReviveState->RequestRevive();
        const float painted = mContext->Progress().TotalFillPercentage();
        ASSERT_GT(painted, 0.1f);
        mController->StartLevel(CLEAR_LEVEL, c.mode, ChallengeType::Regular, PlayerInfo::CreatePlayerInfo());
        EXPECT_EQ(mReviveState->CurrentReviveIndex(), c.resets ? -1 : 0) << LevelModeName(c.mode);
        EXPECT_EQ(mContext->Progress().TotalFillPercentage(), c.resets ? 0.0f : painted)
            << LevelModeName(c.mode);
        EXPECT_EQ(mInterstitials->Held.size(), 0u);
    }
}

TEST_F(GameRunControllerTest, DeathStopsKillingAndAsksTheHandlerAfterTheAnimationAndATenthOfASecond)
{
    mScripted.HoldFailure = true;
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, &mScripted);
    PlaceTriangleAhead();
    ASSERT_TRUE(RunUntil([&] { return Saw("killed"); }));
    Scene& scene = mContext->GetScene();
    Entity runner = scene.GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0});
    EXPECT_EQ(scene.GetComponent<KillComponent>().GetCount(), 0);
    EXPECT_FALSE(scene.GetComponent<InputComponent>().HasComponent(runner));
    EXPECT_FALSE(scene.GetComponent<LineFillerComponent>().HasComponent(runner));
    EXPECT_EQ(CountOf("killed"), 1) << "nothing kills twice";

    Frame(); // the death animation ends here
    EXPECT_FALSE(Saw("handler:failed:1"));
    Frames(10);
    EXPECT_FALSE(Saw("handler:failed:1")) << "0.1 s after the animation, not before";
    Frame();
    EXPECT_TRUE(Saw("handler:failed:1"));
    EXPECT_EQ(mReviveState->CurrentReviveIndex(), 0) << "the death is counted before the handler hears it";
    EXPECT_EQ(scene.GetComponent<MovementComponent>().GetCount(), 0) << "all movement stopped";
}

TEST_F(GameRunControllerTest, ReviveRebuildsWhereTheRunnerDiedAndCountsDownThreeFrozenSeconds)
{
    mScripted.Answers = {ReviveResult::CoinsRevive};
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, &mScripted);
    PlaceTriangleAhead();
    float deathAngle = 0;
    ASSERT_TRUE(RunUntil([&] { return Saw("killed"); }));
    deathAngle = mController->LastPlayerInfo().position;
    const float painted = mContext->Progress().TotalFillPercentage();
    ASSERT_TRUE(RunUntil([&] { return Saw("started:CoinsRevive"); }));

    EXPECT_TRUE(mController->IsCountingDownForRevive());
    EXPECT_TRUE(LabelShown());
    EXPECT_EQ(LabelText(), "3");
    // Rebuilt where it died, then one frame ran so the level is placed and drawn.
    const float oneFrame = 80.0f * 3.14159265f / 180.0f / 120.0f;
    EXPECT_NEAR(RunnerAngle(), deathAngle, oneFrame * 1.01f);
    EXPECT_GE(mContext->Progress().TotalFillPercentage(), painted);
    EXPECT_LT(mContext->Progress().TotalFillPercentage(), painted + 0.01f) << "the painted share is kept";
    deathAngle = RunnerAngle();
    EXPECT_NE(mController->LastPlayerInfo().runDirection, PlayerRunDirection::Default);

    const std::vector<std::string> expected = {"3", "2", "1"};
    for (const std::string& shown : expected)
    {
        EXPECT_EQ(LabelText(), shown);
        EXPECT_FLOAT_EQ(RunnerAngle(), deathAngle) << "frozen while " << shown << " shows";
        Seconds(1);
    }
    EXPECT_FALSE(mController->IsCountingDownForRevive());
    EXPECT_FALSE(LabelShown());
    Frames(12);
    EXPECT_NE(RunnerAngle(), deathAngle) << "running again";
}

TEST_F(GameRunControllerTest, StopAsksTheFailInterstitialThenEmptiesTheLevel)
{
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, &mScripted);
    PlaceTriangleAhead();
    ASSERT_TRUE(RunUntil([&] { return Saw("interstitial:fail"); }));
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_EQ(mContext->Progress().TotalFillPercentage(), 0.0f);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"interstitial:preLevel", "started:New", "state:1", "killed",
                                                 "handler:failed:1", "interstitial:fail"}));
}

TEST_F(GameRunControllerTest, CompletionFiresAtOnceAndHandsOverASecondLaterGameOverOnlyAfterTheLastLevel)
{
    struct Case
    {
        int currentLevel;
        bool gameOver;
    };
    const Case cases[] = {{0, false}, {1, true}};
    GameStateManager::SetState(GameState::InGame);
    for (const Case& c : cases)
    {
        mEvents.clear();
        ProfileState::SetCurrentLevel(c.currentLevel);
        mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
        ASSERT_TRUE(RunUntil([&] { return Saw("successful:0"); }));
        EXPECT_FALSE(Saw("handler:success:0"));
        Seconds(0.99f);
        EXPECT_FALSE(Saw("handler:success:0"));
        ASSERT_TRUE(RunUntil([&] { return Saw("handler:success:0"); }, 0.05f));
        std::vector<std::string> expected = {"started:Retry", "successful:0", "handler:success:0",
                                             "interstitial:postLevel"};
        if (c.gameOver)
            expected.push_back("gameOver");
        EXPECT_EQ(mEvents, expected) << "current level " << c.currentLevel;
        EXPECT_EQ(EntityCount(), 0);
    }
}

TEST_F(GameRunControllerTest, FreezesRunOnlyWhatTheyAllow)
{
    mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
    Frames(10);
    struct Case
    {
        const char* name;
        std::function<void()> freeze, release;
    };
    InteractionPointNotifier& notifier = mContext->GetInteractionPointNotifier();
    const Case cases[] = {
        {"popup", [&] { mController->OnPopupOpened(Popup{}); }, [&] { mController->OnAllPopupsClosed(); }},
        {"pause", [&] { mController->Pause(); }, [&] { mController->Resume(); }},
        {"tutorial", [&] { notifier.NotifyInteractionPointReached(); },
         [&] { notifier.NotifyUserInteractionCompleted(); }},
    };
    for (const Case& c : cases)
    {
        c.freeze();
        EXPECT_FALSE(mController->IsSimulationRunning()) << c.name;
        const float angle = RunnerAngle();
        Frames(30);
        EXPECT_FLOAT_EQ(RunnerAngle(), angle) << c.name;
        c.release();
        Frames(2);
        EXPECT_NE(RunnerAngle(), angle) << c.name;
    }
}

TEST_F(GameRunControllerTest, CancelIsSafeInEveryPhaseAndNothingLateRestartsTheRun)
{
    struct Phase
    {
        const char* name;
        std::function<void()> reach;
    };
    const Phase phases[] = {
        {"waiting for the pre-level interstitial",
         [&]
         {
             mInterstitials->Hold = true;
             mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, &mScripted);
         }},
        {"running",
         [&]
         {
             mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
             PlaceTriangleAhead();
         }},
        {"dying",
         [&]
         {
             mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
             PlaceTriangleAhead();
             RunUntil([&] { return Saw("killed"); });
             Frame();
         }},
        {"awaiting the outcome",
         [&]
         {
             mScripted.HoldFailure = true;
             mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
             PlaceTriangleAhead();
             RunUntil([&] { return Saw("handler:failed:1"); });
         }},
        {"counting down",
         [&]
         {
             mScripted.Answers = {ReviveResult::Revive};
             mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
             PlaceTriangleAhead();
             RunUntil([&] { return mController->IsCountingDownForRevive(); });
             Seconds(1.5f);
         }},
        {"completed",
         [&]
         {
             mScripted.HoldSuccess = true;
             mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
             RunUntil([&] { return Saw("successful:0"); });
         }},
    };
    for (const Phase& phase : phases)
    {
        mScripted = ScriptedHandler{};
        mScripted.Log = &mEvents;
        mInterstitials->Hold = false;
        mInterstitials->Held.clear();
        phase.reach();
        mEvents.clear();
        mController->StopLevel();
        const std::string cancelled =
            "handler:cancelled:" + std::to_string(mController->LastPlayedLevelIndex());
        EXPECT_EQ(mEvents, (std::vector<std::string>{cancelled, "cancelled"})) << phase.name;
        EXPECT_FALSE(mController->IsCountingDownForRevive()) << phase.name;
        EXPECT_FALSE(LabelShown()) << phase.name;
        EXPECT_EQ(EntityCount(), 0) << phase.name;

        // Whatever was pending answers now or never: nothing may restart or end the cancelled run.
        for (auto& held : mInterstitials->Held)
            held();
        if (mScripted.PendingFailure)
            mScripted.PendingFailure(ReviveResult::Revive);
        if (mScripted.PendingSuccess)
            mScripted.PendingSuccess();
        mEvents.clear();
        Seconds(4);
        EXPECT_EQ(mEvents, std::vector<std::string>{}) << phase.name;
        EXPECT_EQ(EntityCount(), 0) << phase.name;
    }
}

TEST_F(GameRunControllerTest, ANewStartVoidsWhateverTheOlderRunStillWaitedFor)
{
    struct Pending
    {
        const char* name;
        std::function<void()> reach;
    };
    auto die = [&]
    {
        mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
        PlaceTriangleAhead();
        RunUntil([&] { return Saw("killed"); });
    };
    auto win = [&]
    {
        mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
        RunUntil([&] { return Saw("successful:0"); });
    };
    const Pending cases[] = {
        {"the pre-level interstitial",
         [&]
         {
             mInterstitials->Hold = true;
             mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, &mScripted);
         }},
        {"the death animation", die},
        {"the failure outcome",
         [&]
         {
             mScripted.HoldFailure = true;
             die();
             RunUntil([&] { return Saw("handler:failed:1"); });
         }},
        {"the fail interstitial",
         [&]
         {
             mInterstitials->Hold = true;
             die();
             RunUntil([&] { return Saw("interstitial:fail"); });
         }},
        {"the second before the success flow", win},
        {"the success outcome",
         [&]
         {
             mScripted.HoldSuccess = true;
             win();
             RunUntil([&] { return Saw("handler:success:0"); });
         }},
        {"the post-level interstitial",
         [&]
         {
             mInterstitials->Hold = true;
             win();
             RunUntil([&] { return Saw("interstitial:postLevel"); });
         }},
    };
    GameStateManager::SetState(GameState::InGame);
    for (const Pending& c : cases)
    {
        mScripted = ScriptedHandler{};
        mScripted.Log = &mEvents;
        mInterstitials->Hold = false;
        mInterstitials->Held.clear();
        mEvents.clear();
        c.reach();
        mInterstitials->Hold = false;
        mEvents.clear();
        mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
        EXPECT_EQ(mController->Phase(), RunPhase::Playing) << c.name;

        // Late answers of the older run change nothing in the new one.
        for (auto& held : mInterstitials->Held)
            held();
        if (mScripted.PendingFailure)
            mScripted.PendingFailure(ReviveResult::Revive);
        if (mScripted.PendingSuccess)
            mScripted.PendingSuccess();
        Seconds(2);
        EXPECT_EQ(mEvents, std::vector<std::string>{"started:Retry"}) << c.name;
        EXPECT_TRUE(HasRunner()) << c.name;
        EXPECT_EQ(mController->Phase(), RunPhase::Playing) << c.name;
        mController->StopLevel();
    }
}
