// The whole game playing a level (tests/fixtures/cannon_levels/level_2.json) with three cannons, a hopping
// ball and springs that keep coming back: after the level is built, ten thousand frames (cannons firing,
// shots ending at the rim, warning signs blinking, springs appearing, turning the runner and returning) touch
// the heap not once. Scene objects come from the pools the level builder filled.

#include "app_fixture.h"

#include "allocation_counter.h"

#include "engine/core/log.h"

#include "game/level_data.h"
#include "game/popup_manager.h"
#include "level/level_builder.h"
#include "progression/profile_state.h"
#include "progression/revive_state.h"
#include "simulation/factory.h"
#include "simulation/projectile_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"
#include "ui/post_game_run_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace loopway::test
{
namespace
{
std::optional<std::string> ReadCannonLevel(const std::string& name)
{
    std::ifstream in(std::string(LOOPWAY_TEST_FIXTURES) + "/cannon_levels/" + name + ".json");
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SteadyPlayTest : public AppFixture
{
  protected:
    SteadyPlayTest() : AppFixture(&ReadCannonLevel) {}
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        ProfileState::SetCurrentLevel(1); // the cannon level (the first level would run the tutorial)
    }
};
} // namespace

TEST_F(SteadyPlayTest, TenThousandFramesOfCannonsAndComebacksAllocateNothing)
{
    Play();
    Frames(120); // the level built, the first signs up, every view settled
    Scene& scene = mApp->Context().GetScene();
    auto& projectiles = scene.GetComponent<ProjectileComponent>();
    auto& spawners = scene.GetComponent<SpawnerComponent>();
    auto& rebounds = scene.GetComponent<ReboundComponent>();
    const Factory& factory = scene.GetObject<Factory>();
    const engine::SceneObject& shotTemplate =
        *factory.Templates().Entities[std::size_t(EntityType::Projectile)];
    const int shotsMade = factory.Pool().MadeCount(shotTemplate);

    int shots = 0, signs = 0, springs = 0;
    int lastShots = projectiles.GetCount(), lastSigns = spawners.GetCount(),
        lastSprings = rebounds.GetCount();
    test_support::AllocationCounter counter;
    for (int frame = 0; frame < 10000; ++frame)
    {
        Frames(1);
        shots += std::max(0, projectiles.GetCount() - lastShots);
        signs += std::max(0, spawners.GetCount() - lastSigns);
        springs += std::max(0, rebounds.GetCount() - lastSprings);
        lastShots = projectiles.GetCount();
        lastSigns = spawners.GetCount();
        lastSprings = rebounds.GetCount();
    }
    EXPECT_EQ(counter.Stop(), 0) << "a frame of steady play (simulation, HUD, audio) allocates";

    EXPECT_EQ(Top(), GameState::InGame) << "the frames counted were frames of the run";
    // 83 seconds of three cannons firing every 0.3 to 0.6 s; the springs came and went.
    EXPECT_GT(shots, 400);
    EXPECT_GT(signs, 50);
    EXPECT_GT(springs, 50);
    EXPECT_EQ(factory.Pool().MadeCount(shotTemplate), shotsMade) << "every shot came from the pool";
}
} // namespace loopway::test

namespace loopway::test
{
namespace
{
// The second level: a runner fast enough to cover the share a revive needs within a second, and a
// triangle that keeps coming back behind it (its sign and itself are taken from the pools again at
// every revive and retry). The runner dies only where the test puts a triangle.
std::optional<std::string> ReadReviveLevel(const std::string& name)
{
    if (name != "level_2")
        return ReadCannonLevel(name);
    return std::string(R"({
  "player": {
    "speed": [150, 150],
    "scale": [0.09, 0.09],
    "jump": {"timeToApex": 0.32, "timeToGround": 0.28, "maxHeight": 0.18, "terminationVelocity": 0.6}
  },
  "gameElements": [
    {"item": "triangle", "position": [350, 350], "lifespan": [0.6, 0.6],
     "indicator": {"delay": 0.2, "lifespan": [0.3, 0.3], "blinkSpeed": [0.1, 0.05]},
     "scale": {"width": [0.07, 0.07], "height": [0.06, 0.06]},
     "reappearance": {"count": [1000, 1000], "delay": [0.2, 0.2]}}
  ],
  "music": "fast"
})");
}

class DeathAndReviveTest : public AppFixture
{
  protected:
    DeathAndReviveTest() : AppFixture(&ReadReviveLevel) {}
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        ProfileState::SetCurrentLevel(1);
    }

    PopupManager& Popups() { return *mApp->Popups().manager; }
    float Painted() { return mApp->Context().Progress().TotalFillPercentage(); }

    // Steady play between the taps (a countdown, running, the failure screen waiting) is counted
    // when asked; the taps, deaths and offers around it are not.
    template <typename F> void Quiet(const F& phase)
    {
        if (!mCountQuiet)
        {
            phase();
            return;
        }
        test_support::AllocationCounter counter;
        phase();
        mQuietAllocations += counter.Stop();
    }

    // Runs until enough is painted for a revive, then puts a triangle in the runner's way and runs to
    // the offer.
    void DieWithAReviveOffered()
    {
        bool painted = false;
        Quiet([&] { painted = RunUntil([&] { return Painted() >= 0.45f; }, 10); });
        ASSERT_TRUE(painted);
        PlaceTriangleAhead(0.3f);
        ASSERT_TRUE(RunUntil([&] { return Popups().IsOpen(Popup::Revive); }, 5))
            << "painted " << Painted() << ", state " << int(Top());
    }

    // Back on every popup until none is open or `done` holds.
    void CloseAnnouncements(const std::function<bool()>& done)
    {
        for (int shown = 0; shown < 4 && !done(); ++shown)
        {
            if (!RunUntil([&] { return Popups().IsAnyPopupOpen() || done(); }, 10) || done())
                return;
            Frames(30);
            PressBack();
        }
    }

    // One whole run: a death, a revive with coins, the countdown, a second death, the offer declined,
    // the failure screen, and its start button retrying the level.
    void DieReviveDieAndRetry()
    {
        DieWithAReviveOffered();
        Frames(30);
        TapPopupButton(*mApp->RevivePopupView().CoinButton);
        ASSERT_FALSE(Popups().IsAnyPopupOpen());
        bool resumed = false;
        Quiet([&] { resumed = RunUntil([&] { return mApp->Controller().IsSimulationRunning(); }, 5); });
        ASSERT_TRUE(resumed) << "the countdown ends";
        Quiet([&] { Frames(30); });
        DieWithAReviveOffered();
        Frames(30);
        PressBack(); // no thanks
        // A skin won by the deaths is announced before the failure screen.
        CloseAnnouncements([] { return Top() == GameState::LevelFailed; });
        ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 10))
            << "state " << int(Top()) << ", popup "
            << (Popups().IsAnyPopupOpen() ? PopupName(Popups().Top()) : "none");
        Frames(30);
        // The third failure on the newest level offers the skip; it is turned down.
        CloseAnnouncements([&] { return !Popups().IsAnyPopupOpen(); });
        // Long enough for the figure to replay its fall.
        Quiet([&] { Frames(int(PostGameRunScreen::PLAYER_REPLAY_SECONDS * 120) + 60); });
        TapScreenButton(*mApp->PostRun().StartButton);
        ASSERT_EQ(Top(), GameState::InGame);
        Quiet([&] { Frames(30); });
    }

    bool mCountQuiet = false;
    long mQuietAllocations = 0;
};
} // namespace

// Three runs first: they fill the pools, make the runner in its skin and the failure screen's figure,
// and show the announcements that come once (a skin won by deaths, the offer to skip the level).
TEST_F(DeathAndReviveTest, DeathsRevivesAndRetriesCloneNothingAndPlayBetweenThemAllocatesNothing)
{
    mApp->Coins().SetTotalCoins(10000);
    Play();
    for (int run = 0; run < 3; ++run)
        DieReviveDieAndRetry();
    const int coins = mApp->Coins().TotalCoins();
    const std::uint64_t objectsMade = mWorld->ObjectsMade();

    // The game's log lines (analytics events at the information level among them) are counted,
    // not kept: the fixture's recording of them would allocate.
    long analyticsLines = 0;
    engine::Log::Sink recording =
        engine::Log::SetSink([&analyticsLines](engine::LogLevel, std::string_view source, std::string_view)
                             { analyticsLines += source == "AnalyticsService"; });
    test_support::AllocationCounter whole;
    DieReviveDieAndRetry();
    const long wholeRun = whole.Stop();
    engine::Log::SetSink(std::move(recording));
    mCountQuiet = true;
    DieReviveDieAndRetry();

    EXPECT_EQ(mWorld->ObjectsMade(), objectsMade)
        << "a death, a revive, the failure screen or a retry made a scene object";
    EXPECT_EQ(mQuietAllocations, 0) << "the countdown, the runs after a revive and a retry, or the failure "
                                       "screen allocate";
    EXPECT_EQ(mApp->Coins().TotalCoins(), coins - 2 * ReviveState::REQUIRED_COINS[0]) << "two paid revives";
    // The taps, the deaths, the offers, their analytics events and log lines, the callbacks of the
    // run controller, the outcome handler and the notification queue: none allocates once seen.
    EXPECT_EQ(wholeRun, 0) << "a whole run of death, revive, death, failure and retry allocates";
    // Two deaths ("missionFailed"), a revive and a retry ("missionStarted"), the taps and popups.
    EXPECT_GE(analyticsLines, 4) << "the run's analytics events were formatted for the log";
}

TEST_F(DeathAndReviveTest, RebuildingTheLevelForAReviveOrARetryAllocatesNothing)
{
    Play();
    Frames(60);
    GameContext& context = mApp->Context();
    Scene& scene = context.GetScene();
    LevelData& levels = LevelData::Instance();
    const std::uint64_t objectsMade = mWorld->ObjectsMade();
    // What the run controller does at a revive (from where the runner was) and at a retry.
    const PlayerInfo from[] = {mApp->Controller().GetPlayerInfo(), PlayerInfo::CreatePlayerInfo()};
    for (const PlayerInfo& playerInfo : from)
    {
        test_support::AllocationCounter counter;
        scene.GetEntityManager().DestroyAllEntities();
        const Gld::LevelInfo& info = levels.GetLevelInfo(1);
        context.Shape().SetRadius(info.radius);
        context.Colors().SetColors(info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor());
        LevelBuilder builder(1, levels, scene);
        ASSERT_TRUE(builder.BuildLevel(playerInfo));
        Frames(1);
        EXPECT_EQ(counter.Stop(), 0);
    }
    EXPECT_EQ(mWorld->ObjectsMade(), objectsMade) << "the runner and the elements come from the pools";
    EXPECT_EQ(scene.GetComponent<PlayerComponent>().GetCount(), 1);
}
} // namespace loopway::test
