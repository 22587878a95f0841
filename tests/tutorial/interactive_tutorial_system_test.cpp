// The lessons of the first level, played through the real game: the shipped first level, the run
// controller that freezes on the lesson's interaction points, the hints on the run canvas (null device),
// touches from the headless backend at 1/120 s.

#include "tutorial/interactive_tutorial_system.h"

#include "content/ui/revive_popup_layout.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "geometry/math.h"
#include "platform/headless/headless_backend.h"
#include "progression/coin_manager.h"
#include "progression/prefs_fixture.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "simulation/entity_definition_component.h"
#include "simulation/input_component.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/kill_system.h"
#include "simulation/physics_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"
#include "simulation/reappearance_component.h"
#include "simulation/spawner_component.h"
#include "ui/presentation/animation_event_relays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using State = InteractiveTutorialComponent::State;

namespace
{
constexpr float TICK = 1.0f / 120.0f;
constexpr engine::Vec2 FINGER{540, 1400}; // below the track, where the hand points

class InteractiveTutorialTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(TICK);
        engine::Random::Seed(7);
        GameStateManager::ClearStateStack();
        GameStateManager::PushState(GameState::Title);
        LevelData::ResetInstance();
        ASSERT_TRUE(LevelData::Instance().IsValid());
        // No revive offer: a death goes straight to the failure screen.
        ReviveOptions revive;
        revive.defaultOption = "test";
        ReviveOption option;
        option.optionId = "test";
        option.minimumScoreForRevive = 100;
        revive.options.push_back(option);
        ReviveConfig::ResetInstance();
        ReviveConfig::Instance().SetAbOptions(revive);
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(CoinConfig::BuiltInOptions());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());

        mWorld = std::make_unique<engine::World>();
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld, platform::HeadlessConfig{TICK});
        GameContextOptions options;
        options.SceneRenderer = &mSceneRenderer;
        mContext = std::make_unique<GameContext>(*mWorld, options);
        ASSERT_NE(mContext->TutorialHint().Label, nullptr);
        mPopupRoot = &mWorld->CreateObject("Popups");
        auto& popups = mPopupRoot->AddComponent<PopupManager>();
        mRevivePopup = BuildRevivePopup(mContext->RunCanvas()->Owner(), true);
        popups.SetPopup(Popup::Revive, mRevivePopup.Root);
        mRun = &mWorld->CreateObject("Run");
        mRun->AddComponent<ReviveState>();
        mRun->AddComponent<CoinManager>();
        auto& handler = mRun->AddComponent<StandardRunOutcomeHandler>();
        mController = &mRun->AddComponent<GameRunController>();
        mController->mStandardRunOutcomeHandler = &handler;
        Scene& scene = S();
        scene.AddObject<GameRunController>(*mController);
        scene.AddObject<GameRun>(*mController);
        mController->Init(scene);
        mRun->GetComponent<ReviveState>()->Init(scene);
        Tutorial().OnTutorialStepReached.Add(
            [this](const TutorialStepInfo& info)
            {
                mSteps.push_back(info);
                mStepFills.push_back(mContext->Progress().TotalFill());
            });
        S().GetSystem<KillSystem>().OnPlayerKilled.Add([this](const PlayerDeathInfo&) { mKilled = true; });
    }

    void TearDown() override
    {
        if (mWorld)
        {
            mWorld->Destroy(mRun);
            mWorld->Destroy(mPopupRoot);
            mContext.reset();
            mBackend.reset();
            mWorld.reset();
        }
        AnimationCompletionEvent::OnAnimationComplete.Clear();
        GameStateManager::ClearStateStack();
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
        LevelData::ResetInstance();
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    Scene& S() { return mContext->GetScene(); }
    InteractiveTutorialSystem& Tutorial() { return S().GetSystem<InteractiveTutorialSystem>(); }
    State Now() { return Tutorial().CurrentState(); }
    InteractiveTutorialComponent& Lesson() { return S().GetComponent<InteractiveTutorialComponent>(); }
    static constexpr InteractiveTutorialComponent::Index SLOT{0};

    /// One frame; a kill seen in the previous frame ends its death animation first.
    void Frame()
    {
        if (mKilled && !mDeathAnimationEnded)
        {
            mDeathAnimationEnded = true;
            AnimationCompletionEvent::NotifyAnimationComplete();
        }
        mBackend->RunFrames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    bool RunUntil(const std::function<bool()>& done, float limitSeconds = 20)
    {
        for (int i = 0; i < int(limitSeconds / TICK); ++i)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    bool RunUntilState(State state, float limitSeconds = 20)
    {
        return RunUntil([&] { return Now() == state; }, limitSeconds);
    }
    void Press() { mBackend->Queue().PushPress(0, FINGER); }
    void Release() { mBackend->Queue().PushRelease(0, FINGER); }
    void Tap()
    {
        Press();
        Frame();
        Release();
        Frame();
    }

    void StartFirstLevel(LevelMode mode = LevelMode::New)
    {
        mKilled = mDeathAnimationEnded = false;
        mController->StartLevel(0, mode, ChallengeType::Regular, nullptr);
        ASSERT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
        ASSERT_EQ(Lesson().GetCount(), 1);
    }

    Entity Runner() { return S().GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0}); }
    float RunnerAngle()
    {
        auto& positions = S().GetComponent<PositionComponent>();
        return positions.mPositions[positions.GetComponentIndex(Runner())].x;
    }
    float RunnerRadius()
    {
        auto& positions = S().GetComponent<PositionComponent>();
        return positions.mPositions[positions.GetComponentIndex(Runner())].y;
    }
    bool RunnerGrounded()
    {
        auto& physics = S().GetComponent<PhysicsComponent>();
        return physics.mIsGrounded[physics.GetComponentIndex(Runner())];
    }
    bool RunnerHasInput() { return S().GetComponent<InputComponent>().HasComponent(Runner()); }
    bool JumpRequested()
    {
        auto& jumps = S().GetComponent<JumpComponent>();
        return HasFlag(jumps.mJumpInfo[jumps.GetComponentIndex(Runner())], JumpInfo::IsRequested);
    }
    int ObstacleCount() { return S().GetComponent<KillComponent>().GetCount(); }
    float ObstacleDistance()
    {
        auto& positions = S().GetComponent<PositionComponent>();
        const Entity obstacle = S().GetComponent<KillComponent>().GetOwner(KillComponent::Index{0});
        return utils::Math::Wrap(positions.mPositions[positions.GetComponentIndex(obstacle)].x -
                                     RunnerAngle(),
                                 utils::Math::TWO_PI);
    }
    float ObstacleLifetime()
    {
        return S().GetComponent<ReappearanceComponent>().mLifetimeRemaining[ReappearanceComponent::Index{0}];
    }
    /// The scale of the obstacle on the track (its scene object's).
    float ObstacleScale()
    {
        auto& positions = S().GetComponent<PositionComponent>();
        const Entity obstacle = S().GetComponent<KillComponent>().GetOwner(KillComponent::Index{0});
        return positions.GetTransform(positions.GetComponentIndex(obstacle))->LocalScale().x;
    }

    bool CaptionShows(const char* text)
    {
        const engine::Text& label = *mContext->TutorialHint().Label;
        return label.IsEnabled() && label.GetText() == text;
    }
    bool CaptionHidden() { return !mContext->TutorialHint().Label->IsEnabled(); }
    bool HandShown() { return mContext->TutorialHint().TapAnimation->ActiveSelf(); }
    std::string HandState()
    {
        auto* animator = mContext->TutorialHint().TapAnimation->GetComponent<engine::Animator>();
        return std::string(animator->CurrentStateName());
    }

    engine::NullRenderDevice mDevice{1080, 1920};
    engine::Renderer2D mRenderer{mDevice};
    engine::SceneRenderer mSceneRenderer{mRenderer};
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<GameContext> mContext;
    engine::SceneObject* mPopupRoot = nullptr;
    engine::SceneObject* mRun = nullptr;
    RevivePopupLayout mRevivePopup;
    GameRunController* mController = nullptr;
    std::vector<TutorialStepInfo> mSteps;
    std::vector<float> mStepFills; // painted radians when each step was reported
    bool mKilled = false;
    bool mDeathAnimationEnded = false;
};
} // namespace

TEST_F(InteractiveTutorialTest, TheLessonsFreezeBeforeEachObstacleAndJumpForThePlayer)
{
    StartFirstLevel();
    EXPECT_EQ(Now(), State::WaitAndShowTapMessage);
    EXPECT_TRUE(CaptionHidden());
    EXPECT_FALSE(HandShown());

    // The obstacle appears ahead: the hint shows and the player's own touch no longer counts.
    ASSERT_TRUE(RunUntilState(State::FreezeBeforeObstacle));
    const float firstScale = ObstacleScale();
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_TO_JUMP_MESSAGE));
    EXPECT_TRUE(HandShown());
    EXPECT_FALSE(RunnerHasInput());
    {
        // Its later appearances are built from a definition 2.5 times larger.
        auto& definitions = S().GetComponent<EntityDefinitionComponent>();
        const Entity definition =
            S().GetComponent<ReappearanceComponent>().mDefinitionEntities[ReappearanceComponent::Index{0}];
        EXPECT_NEAR(definitions.mEntityDefinitions[definitions.GetComponentIndex(definition)].scale.x,
                    firstScale * InteractiveTutorialSystem::LARGE_OBSTACLE_SCALE, 1e-5f);
    }

    // Frozen in front of the obstacle.
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    EXPECT_GE(ObstacleDistance(), InteractiveTutorialSystem::TAP_WINDOW_NEAR);
    EXPECT_LE(ObstacleDistance(), InteractiveTutorialSystem::TAP_WINDOW_FAR);
    EXPECT_FLOAT_EQ(ObstacleLifetime(), InteractiveTutorialSystem::OBSTACLE_LIFETIME_AFTER_TAP);
    const float freezeAngle = RunnerAngle();
    Frames(60);
    EXPECT_EQ(Now(), State::WaitForTap);
    EXPECT_FLOAT_EQ(RunnerAngle(), freezeAngle) << "the runner stands still while frozen";
    EXPECT_FLOAT_EQ(ObstacleLifetime(), InteractiveTutorialSystem::OBSTACLE_LIFETIME_AFTER_TAP);
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_TO_JUMP_MESSAGE));
    EXPECT_EQ(HandState(), "Tap");

    // A tap releases the freeze and the lesson holds the jump for 0.1 rad.
    Press();
    Frame();
    EXPECT_EQ(Now(), State::WaitForObstacleToDisappear);
    EXPECT_FALSE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionHidden());
    EXPECT_FALSE(HandShown());
    ASSERT_TRUE(Lesson().mInputActive[SLOT]);
    const float tapEnd = Lesson().mInputDeactivationPosition[SLOT];
    EXPECT_NEAR(
        tapEnd,
        utils::Math::Wrap(freezeAngle + InteractiveTutorialSystem::TAP_HOLD_DISTANCE, utils::Math::TWO_PI),
        1e-6f);
    Release(); // the real touch no longer matters: the hold is the lesson's
    int unfrozenFrames = 0;
    bool jumped = false;
    float tapTop = RunnerRadius(); // smallest radius: the top of the jump
    while (Lesson().mInputActive[SLOT])
    {
        EXPECT_TRUE(JumpRequested());
        EXPECT_LT(RunnerAngle(), tapEnd) << "the hold ends on the frame the runner passes the angle";
        Frame();
        ++unfrozenFrames;
        jumped = jumped || !RunnerGrounded();
        tapTop = std::min(tapTop, RunnerRadius());
        ASSERT_LT(unfrozenFrames, 120);
    }
    EXPECT_GE(RunnerAngle(), tapEnd);
    EXPECT_TRUE(JumpRequested()) << "the flag set in the last held frame stays for that frame";
    EXPECT_TRUE(jumped);
    Frame();
    ++unfrozenFrames;
    EXPECT_FALSE(JumpRequested());
    EXPECT_TRUE(RunnerHasInput()) << "the player plays on once the hold is over";

    // The obstacle goes 0.6 s of run time after the freeze; its next sign goes a quarter turn ahead.
    while (ObstacleCount() > 0)
    {
        Frame();
        tapTop = std::min(tapTop, RunnerRadius());
        ASSERT_LT(++unfrozenFrames, 120);
    }
    EXPECT_NEAR(unfrozenFrames * TICK, InteractiveTutorialSystem::OBSTACLE_LIFETIME_AFTER_TAP, 2 * TICK);
    EXPECT_FALSE(mKilled) << "the jump cleared the obstacle";
    EXPECT_EQ(Now(), State::WaitAndShowLongTapMessage);
    {
        auto& spawners = S().GetComponent<SpawnerComponent>();
        ASSERT_EQ(spawners.GetCount(), 1);
        auto& positions = S().GetComponent<PositionComponent>();
        const Entity sign = spawners.GetOwner(SpawnerComponent::Index{0});
        EXPECT_NEAR(positions.mPositions[positions.GetComponentIndex(sign)].x,
                    RunnerAngle() + InteractiveTutorialSystem::SPAWNER_OFFSET, 1e-5f);
    }

    // The obstacle comes back larger; the hold lesson freezes in front of it.
    ASSERT_TRUE(RunUntilState(State::FreezeBeforeLargeObstacle));
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_AND_HOLD_MESSAGE));
    EXPECT_NEAR(ObstacleScale(), firstScale * InteractiveTutorialSystem::LARGE_OBSTACLE_SCALE, 1e-5f);
    ASSERT_TRUE(RunUntilState(State::WaitForLongTap));
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    EXPECT_GE(ObstacleDistance(), InteractiveTutorialSystem::LONG_TAP_WINDOW_NEAR);
    EXPECT_LE(ObstacleDistance(), InteractiveTutorialSystem::LONG_TAP_WINDOW_FAR);
    EXPECT_FLOAT_EQ(ObstacleLifetime(), InteractiveTutorialSystem::OBSTACLE_LIFETIME_AFTER_LONG_TAP);
    Frame();
    EXPECT_EQ(HandState(), "LongTap");

    // Held, the lesson keeps the jump request on for 0.22 rad, then gives the touch back.
    const float holdAngle = RunnerAngle();
    Press();
    Frame();
    EXPECT_EQ(Now(), State::WaitForHighJumpCompletion);
    const float holdEnd = Lesson().mInputDeactivationPosition[SLOT];
    EXPECT_NEAR(
        holdEnd,
        utils::Math::Wrap(holdAngle + InteractiveTutorialSystem::LONG_TAP_HOLD_DISTANCE, utils::Math::TWO_PI),
        1e-6f);
    float holdTop = RunnerRadius();
    const auto top = [&](State until)
    {
        return [&, until]
        {
            holdTop = std::min(holdTop, RunnerRadius());
            return Now() == until;
        };
    };
    ASSERT_TRUE(RunUntil(top(State::WaitForLargeObstacleToDisappear), 2));
    EXPECT_GE(RunnerAngle(), holdEnd);
    EXPECT_TRUE(RunnerHasInput());
    Release();

    // The large obstacle goes; "COMPLETE THE CIRCLE" freezes the world until a click.
    ASSERT_TRUE(RunUntil(top(State::WaitForTapAfterObstacleDisappearance), 3));
    // (The first level's jump saturates within either hold, so both climb as high.)
    EXPECT_LE(holdTop, tapTop + 1e-4f);
    EXPECT_LT(holdTop, mContext->Shape().Radius() - 0.1f);
    EXPECT_FALSE(mKilled) << "the high jump cleared the large obstacle";
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::COMPLETE_THE_CIRCLE_MESSAGE));
    EXPECT_FALSE(HandShown()) << "the last hint has no hand";
    Frames(30);
    EXPECT_EQ(Now(), State::WaitForTapAfterObstacleDisappearance);
    Tap();
    EXPECT_EQ(Now(), State::Finished);
    EXPECT_FALSE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionHidden());
    EXPECT_EQ(Lesson().GetCount(), 1) << "the finished tutorial stays, doing nothing";

    // One report per lesson, with its number, its name and the painted share when it was reached.
    ASSERT_EQ(mSteps.size(), 3u);
    for (std::size_t i = 0; i < mSteps.size(); ++i)
    {
        EXPECT_EQ(mSteps[i].stepId, int(i) + 1);
        EXPECT_EQ(mSteps[i].stepName, InteractiveTutorialSystem::STEP_NAMES[i]);
        EXPECT_EQ(mSteps[i].score, int(mStepFills[i] / utils::Math::TWO_PI * 100.0f));
    }
    EXPECT_EQ(mSteps[0].stepName, "tap_to_jump");
    EXPECT_EQ(mSteps[2].stepName, "complete_the_circle");
    EXPECT_GT(mSteps[2].score, mSteps[0].score);
    EXPECT_LT(mSteps[2].score, 100);
}

TEST_F(InteractiveTutorialTest, LettingGoEarlyFreezesMidJumpAndAFingerStillDownIsLiftedBeforeTheLastClick)
{
    StartFirstLevel();
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
    Tap();
    ASSERT_TRUE(RunUntilState(State::WaitForLongTap));
    Press();
    Frames(3);
    ASSERT_EQ(Now(), State::WaitForHighJumpCompletion);
    Release();
    Frame();

    // Frozen in the air with the hold hint; the simulated hold is still on.
    EXPECT_EQ(Now(), State::InterruptedHighJump);
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_AND_HOLD_MESSAGE));
    EXPECT_TRUE(HandShown());
    EXPECT_TRUE(Lesson().mInputActive[SLOT]);
    EXPECT_LT(RunnerRadius(), mContext->Shape().Radius()) << "off the ground";
    const float radius = RunnerRadius(), angle = RunnerAngle();
    Frames(40);
    EXPECT_FLOAT_EQ(RunnerRadius(), radius);
    EXPECT_FLOAT_EQ(RunnerAngle(), angle);
    EXPECT_EQ(Now(), State::InterruptedHighJump);

    // A touch resumes the jump where it stopped.
    Press();
    Frame();
    EXPECT_EQ(Now(), State::WaitForHighJumpCompletion);
    EXPECT_FALSE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionHidden());
    EXPECT_TRUE(JumpRequested());

    // The finger stays down through the end of the lesson: the last hint waits for it to lift.
    ASSERT_TRUE(RunUntilState(State::WaitForTouchRelease, 3));
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::COMPLETE_THE_CIRCLE_MESSAGE));
    Frames(20);
    EXPECT_EQ(Now(), State::WaitForTouchRelease);
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    Release();
    Frame();
    // The release itself is no click for the lesson: it was waiting for the finger to lift.
    EXPECT_EQ(Now(), State::WaitForTapAfterObstacleDisappearance);
    Frames(5);
    EXPECT_EQ(Now(), State::WaitForTapAfterObstacleDisappearance);
    Tap();
    EXPECT_EQ(Now(), State::Finished);
    EXPECT_FALSE(mKilled);
}

TEST_F(InteractiveTutorialTest, ADeathEndsTheLessonAndTheNextStartTeachesItAgain)
{
    StartFirstLevel();
    ASSERT_TRUE(RunUntilState(State::FreezeBeforeObstacle));
    ASSERT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_TO_JUMP_MESSAGE));
    // A second triangle right in the runner's way, before the lesson's window.
    EntityDefinition spike;
    spike.entityType = EntityType::Triangle;
    spike.scale = {0.07f, 0.06f};
    spike.entityLifetime = 60;
    const Entity e = mContext->GetFactory().CreateEntity(
        spike, engine::Vec2{utils::Math::Wrap(RunnerAngle() + 0.05f, utils::Math::TWO_PI),
                            mContext->Shape().Radius()});
    ASSERT_TRUE(e.IsValid());
    S().GetComponent<ReappearanceComponent>().DestroyComponent(e);
    S().GetSystem<PositioningSystem>().RunFrame();

    ASSERT_TRUE(RunUntil([&] { return mKilled; }, 2));
    EXPECT_EQ(Now(), State::Finished);
    EXPECT_TRUE(CaptionHidden());
    EXPECT_FALSE(HandShown());
    // Nothing freezes the dying run.
    Frames(120);
    EXPECT_FALSE(mController->IsAwaitingUserInteraction());
    ASSERT_TRUE(RunUntil([] { return GameStateManager::GetTopLevelState() == GameState::LevelFailed; }, 10));

    // A retry builds the level again and the lesson starts from its beginning.
    const std::size_t stepsBefore = mSteps.size();
    StartFirstLevel(LevelMode::Retry);
    EXPECT_EQ(Now(), State::WaitAndShowTapMessage);
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
    EXPECT_TRUE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionShows(InteractiveTutorialSystem::TAP_TO_JUMP_MESSAGE));
    ASSERT_EQ(mSteps.size(), stepsBefore + 1);
    EXPECT_EQ(mSteps.back().stepId, 1);
}

TEST_F(InteractiveTutorialTest, CancellingMidLessonHidesTheHintsAndLeavesNoFreezeBehind)
{
    StartFirstLevel();
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
    ASSERT_TRUE(mController->IsAwaitingUserInteraction());
    ASSERT_TRUE(HandShown());

    mController->StopLevel();
    EXPECT_FALSE(mController->IsAwaitingUserInteraction());
    EXPECT_TRUE(CaptionHidden());
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(Lesson().GetCount(), 0);
    EXPECT_EQ(Now(), State::Finished);
    Frames(30);
    EXPECT_TRUE(CaptionHidden());

    // Finished or not, every start of the first level teaches the lesson again.
    StartFirstLevel();
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
    Tap();
    ASSERT_TRUE(RunUntilState(State::WaitForLongTap));
    Press();
    ASSERT_TRUE(RunUntilState(State::WaitForLargeObstacleToDisappear, 2));
    Release();
    ASSERT_TRUE(RunUntilState(State::WaitForTapAfterObstacleDisappearance, 3));
    Tap();
    ASSERT_EQ(Now(), State::Finished);
    mController->StopLevel();
    StartFirstLevel(LevelMode::Retry);
    EXPECT_EQ(Now(), State::WaitAndShowTapMessage);
    ASSERT_TRUE(RunUntilState(State::WaitForTap));
}

TEST_F(InteractiveTutorialTest, EachWindowHoldsBothEndsAndARunnerInTheAirSkipsTheLesson)
{
    StartFirstLevel();
    ASSERT_TRUE(RunUntilState(State::FreezeBeforeObstacle));
    // From here the system is stepped alone, with the runner at angle 0 and the obstacle d ahead.
    auto& positions = S().GetComponent<PositionComponent>();
    auto& physics = S().GetComponent<PhysicsComponent>();
    const Entity obstacle = S().GetComponent<KillComponent>().GetOwner(KillComponent::Index{0});
    struct Case
    {
        State from;
        float distance;
        bool grounded;
        State expected;
    };
    const Case cases[] = {
        {State::FreezeBeforeObstacle, 0.2f, true, State::WaitForTap},
        {State::FreezeBeforeObstacle, 0.15f, true, State::WaitForTap},
        {State::FreezeBeforeObstacle, 0.17f, true, State::WaitForTap},
        {State::FreezeBeforeObstacle, 0.2001f, true, State::FreezeBeforeObstacle},
        {State::FreezeBeforeObstacle, 0.17f, false, State::FreezeBeforeObstacle},
        {State::FreezeBeforeObstacle, 0.1499f, true, State::WaitForObstacleToDisappear},
        {State::FreezeBeforeObstacle, 0.1f, false, State::WaitForObstacleToDisappear},
        {State::FreezeBeforeLargeObstacle, 0.3f, true, State::WaitForLongTap},
        {State::FreezeBeforeLargeObstacle, 0.25f, true, State::WaitForLongTap},
        {State::FreezeBeforeLargeObstacle, 0.3001f, true, State::FreezeBeforeLargeObstacle},
        {State::FreezeBeforeLargeObstacle, 0.27f, false, State::FreezeBeforeLargeObstacle},
        {State::FreezeBeforeLargeObstacle, 0.2499f, true, State::WaitForLargeObstacleToDisappear},
        {State::FreezeBeforeLargeObstacle, 6.2f, true, State::FreezeBeforeLargeObstacle},
    };
    for (const Case& c : cases)
    {
        positions.mPositions[positions.GetComponentIndex(Runner())].x = 0;
        positions.mPositions[positions.GetComponentIndex(obstacle)].x = c.distance;
        physics.mIsGrounded[physics.GetComponentIndex(Runner())] = c.grounded;
        Lesson().SetState(SLOT, c.from);
        mController->OnUserInteractionCompleted();
        Tutorial().RunFrame();
        EXPECT_EQ(Now(), c.expected) << "from " << int(c.from) << " at " << c.distance
                                     << (c.grounded ? " grounded" : " in the air");
        const bool lesson = c.expected == State::WaitForTap || c.expected == State::WaitForLongTap;
        EXPECT_EQ(mController->IsAwaitingUserInteraction(), lesson) << c.distance;
    }

    // A hold lesson skipped after its hint took the touch away gives it back.
    auto& inputs = S().GetComponent<InputComponent>();
    if (inputs.HasComponent(Runner()))
        inputs.DestroyComponent(Runner());
    positions.mPositions[positions.GetComponentIndex(obstacle)].x = 0.1f;
    Lesson().SetState(SLOT, State::FreezeBeforeLargeObstacle);
    Tutorial().RunFrame();
    ASSERT_EQ(Now(), State::WaitForLargeObstacleToDisappear);
    Tutorial().RunFrame();
    EXPECT_TRUE(RunnerHasInput());
}

TEST_F(InteractiveTutorialTest, TheHoldEndsPastItsAngleEvenWhenThatAngleWrappedPastTwoPi)
{
    StartFirstLevel();
    Frame();
    auto& positions = S().GetComponent<PositionComponent>();
    // Finished: no handler acts, only the simulated hold.
    struct Case
    {
        float start;  // the angle the hold began at
        float runner; // where the runner is now
        bool stillHeld;
    };
    const Case cases[] = {
        {1.0f, 1.05f, true},  {1.0f, 1.1f, false},    {1.0f, 1.3f, false},
        {1.0f, 0.99f, true},  {6.25f, 6.25f, true},   {6.25f, 6.28f, true},
        {6.25f, 0.05f, true}, {6.25f, 0.067f, false}, {6.25f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        Lesson().SetState(SLOT, State::Finished);
        Lesson().ActivateInput(SLOT, utils::Math::Wrap(c.start + InteractiveTutorialSystem::TAP_HOLD_DISTANCE,
                                                       utils::Math::TWO_PI));
        positions.mPositions[positions.GetComponentIndex(Runner())].x = c.runner;
        Tutorial().RunFrame();
        EXPECT_EQ(bool(Lesson().mInputActive[SLOT]), c.stillHeld) << c.start << " → " << c.runner;
        EXPECT_TRUE(JumpRequested()) << "the frame that ends the hold still holds";
        Tutorial().RunFrame();
        EXPECT_EQ(JumpRequested(), c.stillHeld) << c.start << " → " << c.runner;
    }
}
