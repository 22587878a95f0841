// The level files shipped in assets/: readable by the game, fair, and exactly what the generator
// makes from the committed curve.

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "game/gld.h"
#include "game/skin.h"
#include "level_generator/generator.h"
#include "platform/headless/headless_backend.h"
#include "simulation/factory.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"

#include "tools/level_generator/level_invariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

using namespace loopway;
namespace fs = std::filesystem;

namespace
{
const fs::path ASSETS = LOOPWAY_SOURCE_ASSETS;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShippedLevels : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto parsed = Gld::ParseLevelsInfo("level_info", ReadText(ASSETS / "level_info.json"));
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        mInfo = std::move(*parsed.value);
    }

    Gld::LevelDefinition Level(int number) const
    {
        std::string name = "level_" + std::to_string(number);
        auto parsed = Gld::ParseLevelDefinition(name, ReadText(ASSETS / (name + ".json")));
        EXPECT_TRUE(parsed.Ok()) << parsed.error;
        return parsed.value.value_or(Gld::LevelDefinition{});
    }

    Gld::LevelsInfo mInfo;
};
} // namespace

namespace
{
// Runs the scene in the behaviour phase, after the input manager, as the level session does.
class SceneDriver : public engine::Cloneable<SceneDriver, engine::Behaviour>
{
  public:
    loopway::Scene* mScene = nullptr;
    void Update() override
    {
        if (mScene)
            mScene->RunFrame();
    }
};

// Peak height of the level's runner for a press held `holdTicks` ticks, measured with the game's own
// input, jump, movement and physics systems at 120 ticks per second.
float MeasuredPeak(const Gld::Player& player, int holdTicks)
{
    constexpr double TICK = 1.0 / 120;
    constexpr float RADIUS = 0.6f;
    engine::Time::Reset(float(TICK));
    engine::World world;
    platform::HeadlessBackend backend(world, platform::HeadlessConfig{TICK});
    GameContext context(world);
    context.Shape().SetRadius(RADIUS);
    world.CreateObject("Driver").AddComponent<SceneDriver>().mScene = &context.GetScene();
    PlayerDefinition d;
    d.velocity = std::fabs(player.speed.a) * 3.14159265f / 180;
    d.scale = player.scale;
    d.jumpVelocity = player.jump.GetJumpVelocity();
    d.raiseGravity = player.jump.GetRaiseGravity();
    d.fallGravity = player.jump.GetFallGravity();
    d.jumpTerminationVelocity = player.jump.terminationVelocity;
    d.jumpSpeedIncreaseFactor = player.jump.jumpSpeedIncreaseFactor;
    context.GetFactory().CreatePlayer(0, d, Skin::Default);
    backend.RunFrames(30); // lands once: allowed to jump
    auto& players = context.GetScene().GetComponent<PlayerComponent>();
    auto& positions = context.GetScene().GetComponent<PositionComponent>();
    float peak = 0;
    for (int f = 0; f < 240; ++f)
    {
        if (f == 0)
            backend.Queue().PushPress(0, {540, 960});
        if (f == holdTicks)
            backend.Queue().PushRelease(0, {540, 960});
        backend.RunFrames(1);
        const auto pos = positions.GetComponentIndex(players.GetOwner(PlayerComponent::Index{0}));
        peak = std::max(peak, RADIUS - positions.mPositions[pos].y);
    }
    return peak;
}
} // namespace

TEST_F(ShippedLevels, EveryLevelsJumpGivesATapAndAHoldTheirOwnHeights)
{
    // Measured as the game plays them: a one-tick press at most 0.55 of a full hold's peak, a 100 ms
    // press at most 0.75, and a full hold (400 ms) within 10 % of the level's maxHeight.
    for (int number = 1; number <= int(mInfo.levels.size()); ++number)
    {
        SCOPED_TRACE(testing::Message() << "level " << number);
        const Gld::Player player = Level(number).player;
        const float full = MeasuredPeak(player, 48);
        EXPECT_LE(MeasuredPeak(player, 1), 0.55f * full);
        EXPECT_LE(MeasuredPeak(player, 12), 0.75f * full);
        EXPECT_GE(full, 0.9f * player.jump.maxHeight);
        EXPECT_LE(full, 1.05f * player.jump.maxHeight);
    }
}

TEST_F(ShippedLevels, EveryLevelParsesAndKeepsTheRules)
{
    ASSERT_GE(mInfo.levels.size(), 120u);
    std::set<std::string> titles;
    int difficult = 0;
    for (size_t i = 0; i < mInfo.levels.size(); ++i)
    {
        const Gld::LevelInfo& info = mInfo.levels[i];
        const std::string at = "level " + std::to_string(i + 1) + ": ";
        // The track is drawn into the square [-1, 1]², shadow and rim line with it.
        EXPECT_GT(info.radius, 0.3f) << at;
        EXPECT_LE(info.radius, 0.85f) << at;
        ASSERT_EQ(info.shapeColor.size(), 2u) << at;
        // An unparsable colour reads as transparent black.
        EXPECT_EQ(info.GetShapeColor(0).a, 1.0f) << at << info.shapeColor[0];
        EXPECT_EQ(info.GetShapeColor(1).a, 1.0f) << at << info.shapeColor[1];
        EXPECT_EQ(info.GetShadowColor().a, 1.0f) << at << info.shapeShadowColor.value_or("(none)");
        ASSERT_TRUE(info.narrative.has_value() && !info.narrative->empty()) << at;
        EXPECT_TRUE(titles.insert(*info.narrative).second) << at << "title used twice: " << *info.narrative;
        difficult += info.GetDifficulty() == Gld::Difficulty::Difficult;

        for (const std::string& fault : test_support::LevelFaults(Level(int(i) + 1)))
            ADD_FAILURE() << at << fault;
    }
    EXPECT_GE(difficult, 12);
    EXPECT_LT(difficult, int(mInfo.levels.size()) / 3);
    EXPECT_FALSE(fs::exists(ASSETS / ("level_" + std::to_string(mInfo.levels.size() + 1) + ".json")))
        << "a level file that level_info does not list";
}

TEST_F(ShippedLevels, FirstLevelSuitsTheTutorial)
{
    const Gld::LevelDefinition level = Level(1);
    ASSERT_EQ(level.gameElements.size(), 1u);
    const Gld::GameElement& first = level.gameElements[0];
    EXPECT_EQ(first.item, "triangle");
    EXPECT_GE(first.reappearance.count.a, 2) << "the tutorial needs the triangle back at least twice";
    EXPECT_GE(first.lifespan.a, 1.0f);
    // The triangle is as tall as it is wide; the lesson's tap (held for 0.1 rad of track) must rise
    // well above its tip.
    const double omega = std::min(level.player.speed.a, level.player.speed.b) * 3.14159265 / 180;
    const int lessonTicks = int(std::ceil(0.1 / omega * 120));
    EXPECT_LE(first.scale.width.b, 0.6 * tools::TapPeakHeight(level.player.jump, 1.0 / 120, lessonTicks))
        << "a tap must clear the first triangle";
    EXPECT_GT(level.player.speed.a, 0.0f) << "the tutorial expects the runner to run counter-clockwise";
    EXPECT_EQ(mInfo.levels[0].GetDifficulty(), Gld::Difficulty::Normal);
    EXPECT_EQ(tools::CheckTutorialLevel(level), "");
}

TEST(ShippedLevelsGenerator, CommittedFilesAreTheGeneratorsOutput)
{
    const fs::path out =
        fs::temp_directory_path() / ("loopway_levels_" + std::to_string(std::random_device{}()));
    const std::string command = std::string("\"") + LOOPWAY_LEVEL_GENERATOR + "\" --curve \"" +
                                LOOPWAY_LEVEL_CURVE + "\" --out \"" + out.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out))
    {
        const fs::path shipped = ASSETS / entry.path().filename();
        ASSERT_TRUE(fs::exists(shipped)) << shipped << " is missing: run loopway_level_generator and commit";
        EXPECT_EQ(ReadText(entry.path()), ReadText(shipped))
            << shipped << " differs from the generator's output: run loopway_level_generator and commit";
        ++compared;
    }
    fs::remove_all(out);
    EXPECT_GE(compared, 121);
}
