/*
 * Tests the helpers that translate entity type names and build an entity from a list of component
 * types. Building works through a process-wide map from type id to factory, which the fixture
 * fills before each test, and through the stores registered in the scene. Creation is all or
 * nothing: if one component cannot be made, the entity and its earlier components are removed
 * again.
 */
#include "ecs/entity_utils.h"

#include "ecs/component_manager.h"
#include "simulation/component_factories.h"
#include "simulation/facing_component.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;

namespace
{
// A store that is deliberately never entered into the factory map.
class UnlistedComponent : public ComponentManager<UnlistedComponent>
{
  public:
    explicit UnlistedComponent(Scene& scene) : ComponentManager(scene, 4) {}
};

// Serves only as a function that differs from the registered factory. Registration is expected to
// abort, so its result does not matter.
bool AlwaysFails(Scene&, Entity)
{
    return false;
}

class EntityUtilsTest : public ::testing::Test
{
  protected:
    // Runs before every test while the factory map outlives them, so registration has to tolerate
    // being repeated.
    void SetUp() override { RegisterAllComponentFactories(); }

    Scene scene;
    // Members initialise in declaration order, so scene must stay above the stores that take it.
    // The scene owns the stores and these are just references into it.
    MovementComponent& movement = scene.AddComponent(std::make_unique<MovementComponent>(scene));
    PlayerComponent& players = scene.AddComponent(std::make_unique<PlayerComponent>(scene));
    FacingComponent& facings = scene.AddComponent(std::make_unique<FacingComponent>(scene));
};
} // namespace

TEST(EntityUtilsNames, LevelFileNamesMapToTypesExactly)
{
    // Matching is exact: a different case, a trailing space or an empty name gives -1 and not a
    // near match.
    const struct
    {
        const char* name;
        int expected;
    } cases[] = {
        {"triangle", 0},         {"circle", 1},          {"rectangle", 2}, {"cannon", 3},
        {"projectile", 4},       {"perimeterCannon", 5}, {"rebound", 6},   {"Triangle", -1},
        {"perimetercannon", -1}, {"rebound ", -1},       {"", -1},         {"square", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntityUtils::GetEntityTypeFromString(c.name), c.expected) << c.name;

    // The round trip covers each value below the count, so a type added without a matching name in
    // both directions fails here.
    for (int type = 0; type < ENTITY_TYPE_COUNT; ++type)
    {
        const std::string_view name = EntityUtils::GetEntityTypeString(EntityType(type));
        EXPECT_EQ(EntityUtils::GetEntityTypeFromString(name), type) << name;
    }
    EXPECT_EQ(EntityUtils::GetEntityTypeString(EntityType::PerimeterCannon), "perimeterCannon");
}

TEST_F(EntityUtilsTest, CreatesOneComponentPerListedStore)
{
    const Entity e = EntityUtils::CreateEntityWithComponents(
        scene,
        {TypeId::Of<PlayerComponent>(), TypeId::Of<MovementComponent>(), TypeId::Of<FacingComponent>()});
    ASSERT_TRUE(e.IsValid());
    EXPECT_TRUE(players.HasComponent(e));
    EXPECT_TRUE(movement.HasComponent(e));
    EXPECT_TRUE(facings.HasComponent(e));
    // The single-component helper works on an entity that already exists and reports success as a
    // bool.
    EXPECT_TRUE(
        EntityUtils::CreateComponent<MovementComponent>(scene, scene.GetEntityManager().CreateEntity()));
}

TEST_F(EntityUtilsTest, FullStoreRollsTheWholeEntityBack)
{
    const Entity runner = EntityUtils::CreateEntityWithComponents(scene, {TypeId::Of<PlayerComponent>()});
    ASSERT_TRUE(runner.IsValid());
    // Taken after the runner exists, so the later comparison shows that the failed attempt
    // returned its id.
    const int freeBefore = scene.GetEntityManager().GetAvailableEntityCount();

    // Movement succeeds, then the player store (capacity 1) is full: movement must be undone.
    const Entity second = EntityUtils::CreateEntityWithComponents(
        scene,
        {TypeId::Of<MovementComponent>(), TypeId::Of<PlayerComponent>(), TypeId::Of<FacingComponent>()});
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(movement.GetCount(), 0);
    EXPECT_EQ(facings.GetCount(), 0);
    EXPECT_EQ(players.GetCount(), 1);
    // The count alone would not show whose component survived; the rollback must leave the
    // runner's in place.
    EXPECT_EQ(players.GetOwner(PlayerComponent::Index{0}), runner);
    EXPECT_EQ(scene.GetEntityManager().GetAvailableEntityCount(), freeBefore);
    EXPECT_EQ(scene.GetEntityManager().GetActiveEntities().size(), 1u);
}

TEST_F(EntityUtilsTest, FullEntityManagerYieldsInvalidWithoutComponents)
{
    // Uses up all ids, so the call below fails before there is an entity to attach anything to.
    while (scene.GetEntityManager().CreateEntity().IsValid())
    {
    }
    EXPECT_FALSE(EntityUtils::CreateEntityWithComponents(scene, {TypeId::Of<MovementComponent>()}).IsValid());
    EXPECT_EQ(movement.GetCount(), 0);
}

TEST_F(EntityUtilsTest, RegisteringAgainIsHarmless)
{
    // SetUp has already registered everything, so both calls repeat an entry with the same
    // factory, which is accepted.
    RegisterAllComponentFactories();
    EntityUtils::RegisterComponentFactory<MovementComponent>();
    EXPECT_TRUE(EntityUtils::HasComponentFactory(TypeId::Of<MovementComponent>()));
    EXPECT_FALSE(EntityUtils::HasComponentFactory(TypeId::Of<UnlistedComponent>()));
}

using EntityUtilsDeathTest = EntityUtilsTest;

TEST_F(EntityUtilsDeathTest, MisuseFailsLoudly)
{
    scene.AddComponent(std::make_unique<UnlistedComponent>(scene));
    // The store is registered in the scene, so the missing factory is the only reason left to
    // fail.
    EXPECT_DEATH(EntityUtils::CreateEntityWithComponents(scene, {TypeId::Of<UnlistedComponent>()}),
                 "has no factory");
    EXPECT_DEATH(EntityUtils::RegisterComponentFactory(TypeId::Of<MovementComponent>(), &AlwaysFails),
                 "already has a different factory");
    // Named types run from 0 to 6, so 7 is the first value past them.
    EXPECT_DEATH(EntityUtils::GetEntityTypeString(EntityType(7)), "not an EntityType value");
}
