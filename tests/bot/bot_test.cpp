// The bot's decisions on small hand-built tracks: one runner and a few elements, no level file.

#include "bot/bot.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "platform/headless/headless_backend.h"
#include "simulation/facing_system.h"
#include "simulation/factory.h"
#include "simulation/input_manager.h"
#include "simulation/kill_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"
#include "simulation/reappearance_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace loopway;

namespace
{
constexpr float START = 4.712389f;
constexpr float RADIUS = 0.6f;
constexpr double TICK = 1.0 / 120.0;
constexpr float DEG = 0.017453292f;

// Runs the scene in the behaviour phase, after the input manager, as the level session does.
class SceneDriver : public engine::Cloneable<SceneDriver, engine::Behaviour>
{
  public:
    Scene* mScene = nullptr;
    void Update() override
    {
        if (mScene)
            mScene->RunFrame();
    }
};

// A runner whose jump is tuned like the shipped levels': a tap rises about 0.09, a full hold 0.17.
PlayerDefinition Runner()
{
    const float apex = 0.34f, ground = 0.30f, height = 0.19f;
    PlayerDefinition d;
    d.velocity = 70 * DEG;
    d.scale = {0.09f, 0.09f};
    d.raiseGravity = 2 * height / (apex * apex);
    d.fallGravity = 2 * height / (ground * ground);
    d.jumpVelocity = 2 * height / apex;
    d.jumpTerminationVelocity = 0.85f;
    d.jumpSpeedIncreaseFactor = 1;
    return d;
}

struct Track
{
    engine::World world;
    platform::HeadlessBackend backend;
    std::unique_ptr<GameContext> context;
    std::unique_ptr<bot::Bot> bot;
    bool killed = false;
    std::vector<std::uint64_t> pressTicks;

    Track() : backend(world, platform::HeadlessConfig{TICK})
    {
        engine::Time::Reset(float(TICK));
        context = std::make_unique<GameContext>(world);
        context->Shape().SetRadius(RADIUS);
        world.CreateObject("Driver").AddComponent<SceneDriver>().mScene = &S();
        S().GetSystem<KillSystem>().OnPlayerKilled.Add([this](const PlayerDeathInfo&) { killed = true; });
        context->GetFactory().CreatePlayer(START, Runner(), Skin::Default);
    }
    ~Track()
    {
        bot.reset();
        context.reset();
    }
    Scene& S() { return context->GetScene(); }

    void Add(EntityType type, float degreesAhead, engine::Vec2 scale, float velocity = 0)
    {
        EntityDefinition d;
        d.entityType = type;
        d.scale = scale;
        d.velocity = velocity;
        if (type == EntityType::Circle)
        {
            // Hops 0.07 high with a 0.3 s rise, resting 0.5 s between hops.
            d.raiseGravity = d.fallGravity = 2 * 0.07f / (0.3f * 0.3f);
            d.jumpVelocity = 2 * 0.07f / 0.3f;
            d.jumpSpeedIncreaseFactor = 1;
            d.jumpDelayInterval = 0.5f;
        }
        Entity e = context->GetFactory().CreateEntity(d, {START + degreesAhead * DEG, RADIUS});
        ASSERT_TRUE(e.IsValid());
        // Elements built by hand have no definition to come back from: let them stay.
        auto& reappearance = S().GetComponent<ReappearanceComponent>();
        if (auto r = reappearance.GetComponentIndexOptional(e); r.IsValid())
            reappearance.mLifetimeRemaining[r] = 1000;
    }

    void Play(double seconds, bool withBot = true, std::uint64_t seed = 1)
    {
        // The factory parks new objects at one spot off screen until the first frame places them,
        // where they would all touch: place them before the first contacts are taken.
        S().GetSystem<FacingSystem>().RunFrame();
        S().GetSystem<PositioningSystem>().RunFrame();
        if (withBot && !bot)
        {
            bot::BotConfig config;
            config.TickSeconds = TICK;
            config.Seed = seed;
            bot = std::make_unique<bot::Bot>(S(), backend.Queue(), config);
        }
        for (int i = 0; i < int(seconds / TICK) && !killed; ++i)
        {
            if (bot)
            {
                int before = bot->Presses();
                bot->Tick();
                if (bot->Presses() != before)
                    pressTicks.push_back(bot->Ticks());
            }
            backend.RunFrames(1);
        }
    }

    /// How far the runner has come since the start, degrees (it runs counter-clockwise).
    float DegreesRun()
    {
        float d = RunnerAngle() - START;
        return (d < 0 ? d + 6.2831855f : d) / DEG;
    }
    float RunnerAngle()
    {
        auto& players = S().GetComponent<PlayerComponent>();
        auto& positions = S().GetComponent<PositionComponent>();
        return positions.mPositions[positions.GetComponentIndex(players.GetOwner(PlayerComponent::Index{0}))]
            .x;
    }
};
} // namespace

TEST(Bot, JumpsOverATriangleInItsPathAndDiesWithoutIt)
{
    for (bool withBot : {false, true})
    {
        Track track;
        track.Add(EntityType::Triangle, 40, {0.06f, 0.06f});
        track.Play(1.5, withBot);
        EXPECT_EQ(track.killed, !withBot) << (withBot ? "with" : "without") << " the bot";
        if (withBot)
        {
            EXPECT_EQ(track.bot->Presses(), 1);
            // 1.5 s at 70 degrees a second, a little more in the air: well past the triangle.
            EXPECT_GT(track.DegreesRun(), 90);
        }
    }
}

TEST(Bot, KeepsRunningWhenNothingIsAhead)
{
    Track track;
    // Behind the runner, and it runs away from it.
    track.Add(EntityType::Triangle, -30, {0.06f, 0.06f});
    track.Play(3.0);
    EXPECT_FALSE(track.killed);
    EXPECT_EQ(track.bot->Presses(), 0);
    EXPECT_GT(track.context->Progress().TotalFillPercentage(), 0.5f);
}

TEST(Bot, TapsOverSmallObstaclesAndHoldsOverTallOnes)
{
    struct Case
    {
        EntityType type;
        engine::Vec2 scale; // along the track, up from the rim
        bool tap;
    };
    const Case cases[] = {
        {EntityType::Triangle, {0.05f, 0.04f}, true},
        {EntityType::Rectangle, {0.03f, 0.035f}, true},
        {EntityType::Rectangle, {0.04f, 0.13f}, false},
        {EntityType::Triangle, {0.06f, 0.14f}, false},
    };
    for (const Case& c : cases)
    {
        Track track;
        track.Add(c.type, 45, c.scale);
        track.Play(1.5);
        SCOPED_TRACE(testing::Message() << "height " << c.scale.y);
        EXPECT_FALSE(track.killed);
        ASSERT_EQ(track.bot->Presses(), 1);
        if (c.tap)
            EXPECT_EQ(track.bot->LastHoldTicks(), 1);
        else
            EXPECT_GE(track.bot->LastHoldTicks(), 5);
    }
}

TEST(Bot, ClearsMovingAndBouncingObstacles)
{
    Track track;
    // A wall sliding toward the runner and a hopping ball further on.
    track.Add(EntityType::Rectangle, 70, {0.04f, 0.07f}, -40 * DEG);
    track.Add(EntityType::Circle, 150, {0.06f, 0.06f}, -25 * DEG);
    track.Add(EntityType::Triangle, 220, {0.06f, 0.06f});
    track.Play(5.0);
    EXPECT_FALSE(track.killed);
    EXPECT_GE(track.bot->Presses(), 3);
}

TEST(Bot, TheSameSeedPlaysTheSameGame)
{
    auto play = [](std::uint64_t seed)
    {
        Track track;
        track.Add(EntityType::Rectangle, 70, {0.04f, 0.07f}, -40 * DEG);
        track.Add(EntityType::Triangle, 160, {0.06f, 0.08f});
        track.Add(EntityType::Circle, 250, {0.06f, 0.06f}, -20 * DEG);
        track.Play(5.0, true, seed);
        return std::make_pair(track.pressTicks, track.killed);
    };
    auto first = play(9);
    EXPECT_FALSE(first.first.empty());
    EXPECT_EQ(play(9), first);
}

TEST(Bot, LiftsItsFingerWhenResetAndHumanPlayIsRepeatable)
{
    // A tall wall ahead: the bot holds its press; dropping the bot mid-press lifts the finger.
    Track track;
    track.Add(EntityType::Rectangle, 45, {0.04f, 0.13f});
    track.Play(0.1, false);
    bot::BotConfig config = bot::MakeBotConfig(bot::BotSkill::Perfect, 1, TICK);
    track.bot = std::make_unique<bot::Bot>(track.S(), track.backend.Queue(), config);
    bool pressed = false;
    for (int i = 0; i < int(2 / TICK) && !pressed; ++i)
    {
        track.bot->Tick();
        track.backend.RunFrames(1);
        pressed = InputManager::Instance()->IsTouch();
    }
    ASSERT_TRUE(pressed) << "the bot presses for the wall; presses " << track.bot->Presses() << ", killed "
                         << track.killed;
    track.bot.reset();
    track.backend.RunFrames(1);
    EXPECT_FALSE(InputManager::Instance()->IsTouch()) << "a reset bot leaves no finger down";

    // The human model: the same seed plays the same presses, another seed other ones.
    auto presses = [](std::uint64_t seed)
    {
        Track t;
        t.Add(EntityType::Triangle, 60, {0.05f, 0.05f});
        t.Add(EntityType::Rectangle, 200, {0.04f, 0.07f});
        t.Play(0.1, false);
        t.bot = std::make_unique<bot::Bot>(t.S(), t.backend.Queue(),
                                           bot::MakeBotConfig(bot::BotSkill::Human, seed, TICK));
        t.Play(5);
        return std::make_pair(t.pressTicks, t.killed);
    };
    const auto first = presses(3);
    EXPECT_EQ(first, presses(3));
    EXPECT_FALSE(first.second) << "two plain obstacles well apart are no trouble for a player";
    EXPECT_GE(first.first.size(), 2u);
    EXPECT_EQ(bot::MakeBotConfig(bot::BotSkill::Human, 1, TICK).HoldSeconds.size(), 3u);
}

TEST(Bot, PredictsTheRunnersPathAsTheGamesOwnSystemsMoveIt)
{
    // The bot plans with its own copy of the input, jump, movement and physics rules: for a table of
    // presses its predicted path must be the path the real systems give, tick by tick.
    const struct
    {
        int pressFrame; // -1: no press
        int holdFrames;
    } presses[] = {{-1, 0}, {0, 1}, {0, 6}, {3, 12}, {5, 24}, {1, 48}, {2, 200}};
    constexpr int FRAMES = 150;
    for (const auto& p : presses)
    {
        SCOPED_TRACE(testing::Message() << "press at " << p.pressFrame << " for " << p.holdFrames);
        Track track;
        track.Play(0.25, false); // on the ground, allowed to jump
        bot::Bot bot(track.S(), track.backend.Queue(), bot::MakeBotConfig(bot::BotSkill::Perfect, 1, TICK));
        const auto predicted = bot.PredictRunnerPath(p.pressFrame, p.holdFrames, FRAMES);
        ASSERT_EQ(predicted.size(), size_t(FRAMES));
        auto& players = track.S().GetComponent<PlayerComponent>();
        auto& positions = track.S().GetComponent<PositionComponent>();
        float highest = 0;
        for (int f = 0; f < FRAMES; ++f)
        {
            if (f == p.pressFrame)
                track.backend.Queue().PushPress(0, {540, 960});
            if (p.pressFrame >= 0 && f == p.pressFrame + p.holdFrames)
                track.backend.Queue().PushRelease(0, {540, 960});
            track.backend.RunFrames(1);
            const auto pos =
                positions
                    .mPositions[positions.GetComponentIndex(players.GetOwner(PlayerComponent::Index{0}))];
            ASSERT_NEAR(predicted[size_t(f)].Angle, pos.x, 1e-4f) << "frame " << f;
            ASSERT_NEAR(predicted[size_t(f)].Radius, pos.y, 1e-5f) << "frame " << f;
            highest = std::max(highest, RADIUS - pos.y);
        }
        if (p.pressFrame >= 0)
        {
            EXPECT_GT(highest, 0.03f) << "the press made a jump";
        }
    }
}
