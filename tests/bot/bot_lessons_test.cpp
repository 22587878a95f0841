// The bot on the shipped first level, whose lesson takes the runner's touch away and waits for the
// player: in the whole game it freezes the world meanwhile; the plain level session runs on through it.

#include "bot/bot.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/level_session.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "geometry/level_shape.h"
#include "platform/headless/headless_backend.h"
#include "progression/mission_config.h"
#include "progression/prefs_fixture.h"
#include "progression/revive_config.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "simulation/kill_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/back_button_handler.h"
#include "ui/presentation/animation_event_relays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace loopway;

namespace
{
// Lets the bot play the first level twice over, through the whole app and through a bare level
// session, and checks the lesson steps and the win. In both loops the bot ticks first and the
// backend then runs one frame, so a press the bot queues is there for that same frame. The engine
// clock, the backend and the bot must share this tick length, or the bot would plan for a
// different speed than the game runs at.
constexpr double TICK = 1.0 / 120.0;

// Level data, configs, services and the state stack are reached through statics, so they are reset
// both before and after each test to keep one game's state out of the next.
class BotOnTheFirstLevel : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(float(TICK));
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        // A fatal failure here skips the test body, so no bot is run on a level that did not load;
        // TearDown still runs.
        ASSERT_TRUE(LevelData::Instance().IsValid());
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
    }
    void TearDown() override
    {
        // The event is static and would otherwise keep handlers that belong to a world already
        // gone.
        AnimationCompletionEvent::OnAnimationComplete.Clear();
        GameStateManager::ClearStateStack();
        BackButtonHandler::SetExternalBackButtonHandler(nullptr);
        LevelData::ResetInstance();
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
};
} // namespace

TEST_F(BotOnTheFirstLevel, TakesEveryLessonAndWinsTheWholeGamesFirstLevel)
{
    for (std::uint64_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The game's random numbers and the bot's own are seeded alike, so a failing seed can be
        // played again.
        engine::Random::Seed(seed);
        engine::World world;
        platform::HeadlessBackend backend(world, platform::HeadlessConfig{TICK});
        auto app = std::make_unique<AppInit>(world);
        Scene& scene = app->Context().GetScene();
        std::vector<int> steps;
        // Added before StartLevel, so that no step can be missed.
        scene.GetSystem<InteractiveTutorialSystem>().OnTutorialStepReached.Add(
            [&](const TutorialStepInfo& info) { steps.push_back(info.stepId); });
        bool won = false, killed = false;
        app->Controller().OnLevelSuccessful.Add([&](ChallengeType, int) { won = true; });
        scene.GetSystem<KillSystem>().OnPlayerKilled.Add([&](const PlayerDeathInfo&) { killed = true; });
        app->Controller().StartLevel(0, LevelMode::New, ChallengeType::Regular, nullptr);
        bot::BotConfig config;
        config.TickSeconds = TICK;
        config.Seed = seed;
        bot::Bot bot(scene, backend.Queue(), config);
        int frozenFrames = 0;
        // The runner's highest point in the tap lesson and in the hold lesson.
        float peaks[2] = {0, 0};
        auto& players = scene.GetComponent<PlayerComponent>();
        auto& positions = scene.GetComponent<PositionComponent>();
        const float rim = scene.GetObject<LevelShape>().Radius();
        // At most 60 s of game time, which is 7200 frames of 1/120 s; a win or a death ends the
        // loop sooner.
        for (int i = 0; i < int(60 / TICK) && !won && !killed; ++i)
        {
            // Read before the tick, so a frame counts as frozen when the wait was already on as
            // the bot got its turn.
            frozenFrames += app->Controller().IsAwaitingUserInteraction() ? 1 : 0;
            bot.Tick();
            backend.RunFrames(1);
            // One step reached means the tap lesson is on, two the hold lesson. Frames before the
            // first step and after the third are left out, and the count check guards the lookup
            // of player 0.
            if (players.GetCount() > 0 && (steps.size() == 1 || steps.size() == 2))
            {
                const auto pos = positions.GetComponentIndex(players.GetOwner(PlayerComponent::Index{0}));
                float& peak = peaks[steps.size() - 1];
                // The y of a position is the distance from the centre and the runner jumps inward,
                // so height is rim minus y: with a rim of 0.6, a y of 0.51 is a jump of 0.09.
                peak = std::max(peak, rim - positions.mPositions[pos].y);
            }
        }
        // Holding is felt: the hold lesson's jump clearly tops the tap lesson's.
        EXPECT_GT(peaks[0], 0.05f);
        // If the tap peaked at 0.09, the hold would have to pass 0.117.
        EXPECT_GT(peaks[1], 1.3f * peaks[0]) << "tap " << peaks[0] << ", hold " << peaks[1];
        EXPECT_TRUE(won);
        EXPECT_FALSE(killed);
        EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(scene.GetSystem<InteractiveTutorialSystem>().CurrentState(),
                  InteractiveTutorialComponent::State::Finished);
        // Three freezes, each released on the tick after it began.
        EXPECT_GE(frozenFrames, 3);
        EXPECT_LE(frozenFrames, 12);
        // The app was built on the world, so it goes first, while the world is still there to take
        // its objects back.
        app.reset();
        world.FreeDestroyed();
    }
}

TEST_F(BotOnTheFirstLevel, WinsThePlainSessionWhereNothingFreezes)
{
    engine::Random::Seed(4);
    engine::World world;
    platform::HeadlessBackend backend(world, platform::HeadlessConfig{TICK});
    GameContext context(world);
    auto& session = world.CreateObject("LevelSession").AddComponent<LevelSession>();
    session.Init(context);
    ASSERT_TRUE(session.StartLevel(0));
    std::vector<int> steps;
    // Added only after StartLevel, yet the list must still begin with 1: the first step has to be
    // reported by a running frame and not by the start itself.
    context.GetScene().GetSystem<InteractiveTutorialSystem>().OnTutorialStepReached.Add(
        [&](const TutorialStepInfo& info) { steps.push_back(info.stepId); });
    bot::BotConfig config;
    config.TickSeconds = TICK;
    bot::Bot bot(context.GetScene(), backend.Queue(), config);
    // Any outcome other than Running ends the loop, so a loss shows up at once in the check below
    // instead of after 60 s.
    for (int i = 0; i < int(60 / TICK) && session.Outcome() == SessionOutcome::Running; ++i)
    {
        bot.Tick();
        backend.RunFrames(1);
    }
    EXPECT_EQ(session.Outcome(), SessionOutcome::Won);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    // The context is declared after the world and so dies before it; the session, which was
    // initialised with that context, is destroyed first.
    world.Destroy(&session.Owner());
}
