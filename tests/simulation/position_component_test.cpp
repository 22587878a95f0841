/*
 * Checks the store that keeps an entity's polar position, its rotation and its link to a scene
 * object. The tests act through entities: creating one fills a slot, and destroying one frees the
 * slot together with the linked object. Freeing a slot can move another component into it, so
 * indices are looked up again after a removal. The last test checks that the component type can be
 * created through the factory map.
 */
#include "simulation/position_component.h"

#include "engine/scene/world.h"
#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

TEST(PositionComponent, NewComponentStartsNearTheCentreWithNoObject)
{
    SimulationTestScene sim;
    const Entity first =
        EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>()});
    const auto index = sim.positions->GetComponentIndex(first);
    // Dirties the slot, so the defaults checked after its reuse must have been written at creation
    // and cannot be left over from a fresh array.
    sim.positions->mPositions[index] = {3.0f, 4.0f};
    sim.positions->mRotations[index] = 1.5f;
    sim.scene.GetEntityManager().DestroyEntity(first);

    const Entity reused =
        EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>()});
    const auto again = sim.positions->GetComponentIndex(reused);
    // The test proves something only if the dirtied slot is the one handed out again, so it stops
    // here otherwise.
    ASSERT_EQ(again, index);
    EXPECT_EQ(sim.positions->mPositions[again], engine::Vec2(0.0f, 0.2f));
    EXPECT_EQ(sim.positions->mRotations[again], 0.0f);
    EXPECT_EQ(sim.positions->GetTransform(again), nullptr);
    EXPECT_EQ(sim.positions->GetCapacity(), Config::MAX_POSITION_COMPONENTS);
}

TEST(PositionComponent, OwnsItsSceneObjectAcrossSwapRemoves)
{
    SimulationTestScene sim;
    engine::World world;
    engine::SceneObject& a = world.CreateObject("A");
    engine::SceneObject& b = world.CreateObject("B");
    engine::SceneObject& c = world.CreateObject("C");
    // Refs can still be asked about an object after its destruction, which the plain references a,
    // b and c do not allow.
    const engine::ObjectRef refA = a.Ref(), refB = b.Ref(), refC = c.Ref();
    Entity entities[3];
    engine::SceneObject* objects[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
    {
        entities[i] = EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>()});
        const auto index = sim.positions->GetComponentIndex(entities[i]);
        sim.positions->SetSceneObject(index, *objects[i]);
        sim.positions->mPositions[index] = {float(i), 1.0f};
    }

    // a's component goes; c's moves into its slot and must still own c.
    sim.scene.GetEntityManager().DestroyEntity(entities[0]);
    EXPECT_FALSE(refA.IsAlive());
    EXPECT_TRUE(refB.IsAlive());
    const auto moved = sim.positions->GetComponentIndex(entities[2]);
    // The last slot fills the gap: the third entity goes from index 2 to 0, while the second stays
    // at 1. Position and object link must move together, hence x = 2 and c's transform in slot 0.
    EXPECT_EQ(moved.Id, 0);
    EXPECT_EQ(sim.positions->GetTransform(moved), &c.GetTransform());
    EXPECT_EQ(sim.positions->mPositions[moved].x, 2.0f);

    // An object destroyed elsewhere first (its parent went) is simply gone when the entity goes.
    world.Destroy(&b);
    // This component's link is already dead, so removing the entity must not destroy b a second
    // time.
    sim.scene.GetEntityManager().DestroyEntity(entities[1]);
    sim.scene.GetEntityManager().DestroyEntity(entities[2]);
    EXPECT_FALSE(refC.IsAlive());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(PositionComponent, IsInTheFactoryMap)
{
    SimulationTestScene sim;
    EXPECT_TRUE(EntityUtils::HasComponentFactory(TypeId::Of<PositionComponent>()));
}
