// Creating and destroying entities and components must not touch the heap once the scene is set
// up. The counting allocation functions live in allocation_counter.cpp (one for the whole binary).

#include "allocation_counter.h"
#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "simulation/component_factories.h"
#include "simulation/facing_component.h"
#include "simulation/index_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/movement_component.h"
#include "simulation/physics_component.h"

#include <gtest/gtest.h>

#include <array>

using namespace loopway;
using loopway::test_support::AllocationCounter;

TEST(Allocation, CounterSeesAnAllocation)
{
    // Guards the test below: a counter that never counts would pass it trivially.
    AllocationCounter counter;
    void* probe = ::operator new(16); // a direct call, which the compiler may not elide
    const long counted = counter.Stop();
    ::operator delete(probe);
    EXPECT_EQ(counted, 1);
}

TEST(Allocation, EntityAndComponentChurnAllocatesNothingAfterSetUp)
{
    RegisterAllComponentFactories();
    Scene scene;
    scene.AddComponent(std::make_unique<MovementComponent>(scene));
    scene.AddComponent(std::make_unique<PhysicsComponent>(scene));
    scene.AddComponent(std::make_unique<FacingComponent>(scene));
    scene.AddComponent(std::make_unique<JumpComponent>(scene));
    scene.AddComponent(std::make_unique<KillComponent>(scene));
    scene.AddComponent(std::make_unique<IndexComponent>(scene));
    const std::array<TypeId, 6> recipe = {TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(),
                                          TypeId::Of<FacingComponent>(),   TypeId::Of<JumpComponent>(),
                                          TypeId::Of<KillComponent>(),     TypeId::Of<IndexComponent>()};
    EntityManager& entities = scene.GetEntityManager();
    auto& movement = scene.GetComponent<MovementComponent>();

    AllocationCounter counter;
    int created = 0;
    for (int round = 0; round < 20; ++round)
    {
        // Fill the manager, free every other entity out of order, refill, then empty it all.
        while (EntityUtils::CreateEntityWithComponents(scene, recipe).IsValid())
            ++created;
        for (int id = round % 2; id < Config::MAX_ENTITIES; id += 2)
            entities.DestroyEntity(Entity{id});
        while (EntityUtils::CreateEntityWithComponents(scene, recipe).IsValid())
            ++created;
        for (MovementComponent::Index i{0}; i < movement.GetComponentCount(); ++i)
            movement.mPerimeterVelocities[i] += 1.0f;
        entities.DestroyAllEntities();
    }
    const long allocations = counter.Stop();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(created, 20 * (Config::MAX_ENTITIES + Config::MAX_ENTITIES / 2));
    EXPECT_EQ(movement.GetCount(), 0);
}
