// Creating and destroying entities and components must not touch the heap once the scene is set
// up. This file replaces the global allocation functions with counting ones (for the whole test
// binary; counting only matters while a test switches it on).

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
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* CountedAllocate(std::size_t size)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Counts allocations made between construction and Stop().
class AllocationCounter
{
  public:
    AllocationCounter()
    {
        gAllocations = 0;
        gCounting = true;
    }
    ~AllocationCounter() { gCounting = false; }
    long Stop()
    {
        gCounting = false;
        return gAllocations.load();
    }
};
} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return CountedAllocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

using namespace loopway;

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
