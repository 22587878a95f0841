/*
 * Builds levels from small JSON texts into a real scene and inspects the components that result.
 * Each test creates a Fixture, calls Build with a level index and optionally a runner angle and
 * direction, then finds entities through component owners and indices. Ground elements are checked
 * through their warning signs, whose spawners point to separate definition entities, while the
 * cannon is checked directly. Angles in the JSON are degrees relative to the runner, whereas scene
 * positions hold radians in x and the radius in y.
 */
#include "level/level_builder.h"

#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "game/level_data.h"
#include "simulation/entity_definition_component.h"
#include "simulation/facing_component.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/kill_system.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_spawner_component.h"
#include "simulation/spawner_component.h"

#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace loopway;

namespace
{
// Three quarters of a turn in radians, 270 degrees, which is the bottom of the circle.
constexpr float START = 4.712389f;

// Level indices start at 0, so Build(0) uses radius 0.7 and Build(1) uses 0.8.
const char* LEVEL_INFO = R"({"levels": [
    {"radius": 0.7, "shapeColor": ["#ff0000", "#00ff00"]},
    {"radius": 0.8, "shapeColor": ["#ff0000", "#00ff00"]}]})";

// Both levels: a backward-capable runner, a triangle at the runner's start angle, a rectangle, a
// circle, a cannon and a perimeter cannon.
const char* LEVEL = R"({
  "player": {"speed": [30, 30], "scale": [0.1, 0.2]},
  "gameElements": [
    {"item": "triangle", "position": [0, 0], "lifespan": [5, 5]},
    {"item": "rectangle", "position": [90, 90], "movementSpeed": [10, 10]},
    {"item": "circle", "position": [180, 180], "scale": {"width": [0.5, 0.5], "height": [0.25, 0.25]}},
    {"item": "cannon", "position": [45, 45], "projectile": {"shootingInterval": [2, 2], "velocity": [1, 1]}},
    {"item": "perimeterCannon", "position": [270, 270]}
  ]})";

// The world is declared before the context that is built on it, so it is also destroyed after it.
struct Fixture
{
    engine::World world;
    std::unique_ptr<GameContext> context;

    Fixture()
    {
        LevelData::ResetInstance(
            [](const std::string& name) -> std::optional<std::string>
            {
                // Any other name gets the same text, so levels 0 and 1 contain identical elements
                // and differ only in radius and in how the builder treats them.
                if (name == "level_info")
                    return LEVEL_INFO;
                return LEVEL;
            });
        context = std::make_unique<GameContext>(world);
        // A fixed seed makes the random draws the same on every run.
        engine::Random::Seed(11);
    }
    ~Fixture()
    {
        // Ends the context while the test's level data is still in place, then resets that data so
        // the next test does not inherit this loader.
        context.reset();
        LevelData::ResetInstance();
    }
    Scene& S() { return context->GetScene(); }
    bool Build(int level, PlayerInfo info = PlayerInfo::CreatePlayerInfo())
    {
        // The shape gets its radius before the build; the expected positions, such as the runner's
        // 0.8 on level 1, follow from it.
        context->Shape().SetRadius(LevelData::Instance().GetLevelInfo(level).radius);
        return LevelBuilder(level, LevelData::Instance(), S()).BuildLevel(info);
    }
    // Takes the owner of the first player component, so a level must have been built before this
    // is called.
    Entity Player() { return S().GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0}); }
    engine::Vec2 PositionOf(Entity e)
    {
        // Positions sit in an array ordered by component index, so the entity has to be translated
        // to its index first.
        auto& p = S().GetComponent<PositionComponent>();
        return p.mPositions[p.GetComponentIndex(e)];
    }
};
} // namespace

TEST(LevelBuilder, BackwardRunnerRunsClockwiseAndIsMirrored)
{
    Fixture f;
    ASSERT_TRUE(f.Build(1, {START, PlayerRunDirection::Backward}));
    auto& movement = f.S().GetComponent<MovementComponent>();
    Entity player = f.Player();
    // 30 degrees per second is 0.5235988 radians, and the minus sign is the clockwise direction.
    EXPECT_NEAR(movement.mPerimeterVelocities[movement.GetComponentIndex(player)], -0.5235988f, 1e-6);
    auto& positions = f.S().GetComponent<PositionComponent>();
    engine::Transform* t = positions.GetTransform(positions.GetComponentIndex(player));
    ASSERT_NE(t, nullptr);
    // Only x changes sign, which mirrors the runner; the height keeps its 0.2.
    EXPECT_FLOAT_EQ(t->LocalScale().x, -0.1f);
    EXPECT_FLOAT_EQ(t->LocalScale().y, 0.2f);
    EXPECT_EQ(f.PositionOf(player), engine::Vec2(START, 0.8f));
}

TEST(LevelBuilder, GroundElementsWaitBehindWarningSignsAndCannonsStandAtOnce)
{
    Fixture f;
    ASSERT_TRUE(f.Build(1));
    auto& spawners = f.S().GetComponent<SpawnerComponent>();
    auto& definitions = f.S().GetComponent<EntityDefinitionComponent>();
    // Triangle, rectangle, circle and the perimeter cannon get signs; the cannon does not.
    ASSERT_EQ(spawners.GetComponentCount().Id, 4);
    std::map<int, engine::Vec2> signAt; // obstacle index → sign position
    for (auto i = SpawnerComponent::Index{0}; i < spawners.GetComponentCount(); ++i)
    {
        // The sign owns the spawner, but what it will spawn is described on another entity, hence
        // the second lookup through the definitions.
        Entity def = spawners.mDefinitionEntities[i];
        const EntityDefinition& d = definitions.mEntityDefinitions[definitions.GetComponentIndex(def)];
        signAt[d.obstacleIndex] = f.PositionOf(spawners.GetOwner(i));
        // Indices count from 1 in the order of the JSON list: triangle 1, rectangle 2, circle 3,
        // cannon 4, perimeter cannon 5.
        if (d.obstacleIndex == 3)
        {
            EXPECT_EQ(d.scale, engine::Vec2(0.25f, 0.5f)); // height → x, width → y
        }
    }
    EXPECT_NEAR(signAt[1].x, START, 1e-5); // position [0, 0]: the runner's start angle
    // 90 degrees past the start angle completes the turn, so the expected angle wraps to about 0.
    EXPECT_NEAR(signAt[2].x, std::fmod(START + 1.5707964f, 6.2831855f), 1e-5);
    // The cannon has no sign, while the perimeter cannon, 5, does.
    EXPECT_EQ(signAt.count(4), 0u);
    EXPECT_EQ(signAt.count(5), 1u);

    auto& cannons = f.S().GetComponent<ProjectileSpawnerComponent>();
    ASSERT_EQ(cannons.GetComponentCount().Id, 1);
    Entity cannon = cannons.GetOwner(ProjectileSpawnerComponent::Index{0});
    // 4 % of the radius, 0.032, puts the cannon almost at the centre, from where it faces
    // outwards.
    EXPECT_NEAR(f.PositionOf(cannon).y, 0.8f * 0.04f, 1e-6);
    auto& facing = f.S().GetComponent<FacingComponent>();
    EXPECT_EQ(facing.mFacings[facing.GetComponentIndex(cannon)], Facing::OUTWARDS);
    EXPECT_FLOAT_EQ(cannons.mSpawnInterval[cannons.GetComponentIndex(cannon)], 2.0f);
    // No tutorial outside the first level.
    EXPECT_EQ(f.S().GetComponent<InteractiveTutorialComponent>().GetComponentCount().Id, 0);
}

TEST(LevelBuilder, FirstLevelMovesItsFirstSignAheadAndStartsTheTutorial)
{
    Fixture f;
    ASSERT_TRUE(f.Build(0));
    auto& spawners = f.S().GetComponent<SpawnerComponent>();
    Entity first = spawners.GetOwner(SpawnerComponent::Index{0});
    // The triangle's own position is 0, which would put the sign right at the runner. On the first
    // level it is moved 80 degrees ahead, to about 6.1087.
    EXPECT_NEAR(f.PositionOf(first).x, START + 1.3962634f, 1e-5); // not wrapped
    EXPECT_EQ(f.S().GetComponent<InteractiveTutorialComponent>().GetComponentCount().Id, 1);
}

TEST(LevelBuilder, LevelsPastTheLastBuildOnlyTheRunner)
{
    Fixture f;
    // The data lists two levels, so index 7 has no entry; building still succeeds, but without
    // obstacles.
    ASSERT_TRUE(f.Build(7));
    EXPECT_EQ(f.S().GetComponent<PlayerComponent>().GetComponentCount().Id, 1);
    EXPECT_EQ(f.S().GetComponent<SpawnerComponent>().GetComponentCount().Id, 0);
    EXPECT_EQ(f.S().GetComponent<ProjectileSpawnerComponent>().GetComponentCount().Id, 0);
}

TEST(LevelBuilder, RevivesPlaceElementsRelativeToTheRunnersAngle)
{
    Fixture f;
    // The runner comes back at angle 1 instead of the start angle, so an element at 0 degrees must
    // have its sign at 1 as well.
    ASSERT_TRUE(f.Build(1, {1.0f, PlayerRunDirection::Forward}));
    auto& spawners = f.S().GetComponent<SpawnerComponent>();
    auto& definitions = f.S().GetComponent<EntityDefinitionComponent>();
    for (auto i = SpawnerComponent::Index{0}; i < spawners.GetComponentCount(); ++i)
    {
        Entity def = spawners.mDefinitionEntities[i];
        // Picks out the triangle, whose offset of 0 makes its expected angle equal to the
        // runner's.
        if (definitions.mEntityDefinitions[definitions.GetComponentIndex(def)].obstacleIndex == 1)
        {
            EXPECT_NEAR(f.PositionOf(spawners.GetOwner(i)).x, 1.0f, 1e-6);
        }
    }
    EXPECT_EQ(f.PositionOf(f.Player()).x, 1.0f);
}

TEST(LevelBuilder, ObjectsStartOnTheTrackSoNothingTouchesBeforeTheFirstFrame)
{
    // Built outside a frame, every object would otherwise wait at one off-screen point until the
    // first positioning pass, and the trigger physics (first in the frame) would see them overlap.
    Fixture f;
    ASSERT_TRUE(f.Build(1));
    int kills = 0;
    // Subscribed after the build and before the first frame, so a kill during that frame is
    // counted.
    f.S().GetSystem<KillSystem>().OnPlayerKilled.Add([&](const PlayerDeathInfo&) { ++kills; });
    // The world's frame runs before the scene's, so objects must already be in place when Build
    // returns.
    f.world.RunFrame(1.0f / 120.0f);
    f.S().RunFrame();
    EXPECT_EQ(kills, 0);
    auto& positions = f.S().GetComponent<PositionComponent>();
    engine::Transform* t = positions.GetTransform(positions.GetComponentIndex(f.Player()));
    // The polar position, angle 4.712389 and radius 0.8, becomes y = 0.8 · sin(4.712389) = -0.8.
    EXPECT_NEAR(t->LocalPosition().y, -0.8f, 1e-5); // bottom of the circle, r = 0.8
}
