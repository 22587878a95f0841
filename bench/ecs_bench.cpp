// Costs of the ECS core: building and destroying entities from a six-store recipe, a bare
// component create/destroy with swap-remove, and a dense pass over 64 positions.

#include "ecs/component_manager.h"
#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/core/math.h"
#include "geometry/math.h"
#include "simulation/component_factories.h"
#include "simulation/facing_component.h"
#include "simulation/index_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/movement_component.h"
#include "simulation/physics_component.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace loopway;

namespace
{
// Stands in for the position store, which holds scene-object handles and is not part of this layer.
class BenchPositionComponent : public ComponentManager<BenchPositionComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_POSITION_COMPONENTS;
    explicit BenchPositionComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    Array<engine::Vec2, CAPACITY> mPositions;
    Array<float, CAPACITY> mRotations;

  protected:
    void OnComponentCreated(Index index) override { mPositions[index] = {0.0f, 0.2f}; }
    void MoveComponent(Index source, Index target) override
    {
        mPositions[target] = mPositions[source];
        mRotations[target] = mRotations[source];
    }
};

void AddSixStores(Scene& scene)
{
    scene.AddComponent(std::make_unique<MovementComponent>(scene));
    scene.AddComponent(std::make_unique<PhysicsComponent>(scene));
    scene.AddComponent(std::make_unique<FacingComponent>(scene));
    scene.AddComponent(std::make_unique<JumpComponent>(scene));
    scene.AddComponent(std::make_unique<KillComponent>(scene));
    scene.AddComponent(std::make_unique<IndexComponent>(scene));
}

constexpr std::array<TypeId, 6> SIX_STORE_RECIPE = {
    TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(), TypeId::Of<FacingComponent>(),
    TypeId::Of<JumpComponent>(),     TypeId::Of<KillComponent>(),    TypeId::Of<IndexComponent>()};
} // namespace

// One entity with six components made and destroyed, among N others that stay live: the cost per
// entity must not grow with N (a nearly empty store to a full one).
static void BM_EntityCreateDestroySixComponents(benchmark::State& state)
{
    RegisterAllComponentFactories();
    Scene scene;
    AddSixStores(scene);
    for (int i = 0; i < int(state.range(0)); ++i)
        EntityUtils::CreateEntityWithComponents(scene, SIX_STORE_RECIPE);
    EntityManager& entities = scene.GetEntityManager();
    for (auto _ : state)
    {
        const Entity e = EntityUtils::CreateEntityWithComponents(scene, SIX_STORE_RECIPE);
        benchmark::DoNotOptimize(e);
        entities.DestroyEntity(e);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EntityCreateDestroySixComponents)
    ->Arg(1)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Arg(Config::MAX_ENTITIES - 1);

// Destroying the oldest of N live entities (the worst place for a list kept in creation order),
// then making a new one at the end.
static void BM_DestroyOldestOfLiveEntities(benchmark::State& state)
{
    RegisterAllComponentFactories();
    Scene scene;
    AddSixStores(scene);
    EntityManager& entities = scene.GetEntityManager();
    std::array<Entity, Config::MAX_ENTITIES> live{};
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        live[std::size_t(i)] = EntityUtils::CreateEntityWithComponents(scene, SIX_STORE_RECIPE);
    int oldest = 0;
    for (auto _ : state)
    {
        entities.DestroyEntity(live[std::size_t(oldest)]);
        live[std::size_t(oldest)] = EntityUtils::CreateEntityWithComponents(scene, SIX_STORE_RECIPE);
        oldest = (oldest + 1) % count;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DestroyOldestOfLiveEntities)->Arg(2)->Arg(16)->Arg(32)->Arg(Config::MAX_ENTITIES);

// A full level's worth of entities built and emptied with DestroyAllEntities.
static void BM_FillAndDestroyAllEntities(benchmark::State& state)
{
    RegisterAllComponentFactories();
    Scene scene;
    AddSixStores(scene);
    for (auto _ : state)
    {
        while (EntityUtils::CreateEntityWithComponents(scene, SIX_STORE_RECIPE).IsValid())
        {
        }
        scene.GetEntityManager().DestroyAllEntities();
    }
    state.SetItemsProcessed(state.iterations() * Config::MAX_ENTITIES);
}
BENCHMARK(BM_FillAndDestroyAllEntities);

// Create at the end, destroy from the front: every destroy is a swap-remove that moves the last component.
static void BM_ComponentCreateDestroySwapRemove(benchmark::State& state)
{
    Scene scene;
    auto& positions = scene.AddComponent(std::make_unique<BenchPositionComponent>(scene));
    std::array<Entity, Config::MAX_ENTITIES> owners{};
    for (auto& e : owners)
        e = scene.GetEntityManager().CreateEntity();
    for (int i = 0; i < 48; ++i)
        positions.CreateComponent(owners[std::size_t(i)]);
    int next = 48;
    int front = 0;
    for (auto _ : state)
    {
        positions.CreateComponent(owners[std::size_t(next)]);
        positions.DestroyComponent(owners[std::size_t(front)]);
        next = (next + 1) % Config::MAX_ENTITIES;
        front = (front + 1) % Config::MAX_ENTITIES;
    }
    benchmark::DoNotOptimize(positions.GetCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComponentCreateDestroySwapRemove);

// The idiom of every system: walk 64 components densely, read the owner's other store by lookup.
static void BM_DenseIteration64Positions(benchmark::State& state)
{
    Scene scene;
    auto& positions = scene.AddComponent(std::make_unique<BenchPositionComponent>(scene));
    auto& movement = scene.AddComponent(std::make_unique<MovementComponent>(scene));
    for (int i = 0; i < Config::MAX_ENTITIES; ++i)
    {
        const Entity e = scene.GetEntityManager().CreateEntity();
        positions.mPositions[positions.CreateComponent(e)] = {float(i) * 0.1f, 1.0f};
        movement.mPerimeterVelocities[movement.CreateComponent(e)] = 0.5f + float(i) * 0.01f;
    }
    constexpr float DT = 1.0f / 120.0f;
    for (auto _ : state)
    {
        for (BenchPositionComponent::Index i{0}; i < positions.GetComponentCount(); ++i)
        {
            const auto m = movement.GetComponentIndex(positions.GetOwner(i));
            engine::Vec2& p = positions.mPositions[i];
            p.x = utils::Math::Wrap(p.x + movement.mPerimeterVelocities[m] * DT, utils::Math::TWO_PI);
            positions.mRotations[i] = p.x - engine::PI;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Config::MAX_ENTITIES);
}
BENCHMARK(BM_DenseIteration64Positions);

// The same pass as BM_DenseIteration64Positions over a plain array of structs: what a store's dense
// loop is measured against.
static void BM_PlainArrayPass64(benchmark::State& state)
{
    struct Plain
    {
        engine::Vec2 position;
        float rotation;
        float velocity;
    };
    std::array<Plain, Config::MAX_ENTITIES> items{};
    for (int i = 0; i < Config::MAX_ENTITIES; ++i)
        items[std::size_t(i)] = {{float(i) * 0.1f, 1.0f}, 0.0f, 0.5f + float(i) * 0.01f};
    constexpr float DT = 1.0f / 120.0f;
    int count = Config::MAX_ENTITIES;
    benchmark::DoNotOptimize(count);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            Plain& p = items[std::size_t(i)];
            p.position.x = utils::Math::Wrap(p.position.x + p.velocity * DT, utils::Math::TWO_PI);
            p.rotation = p.position.x - engine::PI;
        }
        benchmark::DoNotOptimize(items.data()); // the array escapes: its writes are kept
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Config::MAX_ENTITIES);
}
BENCHMARK(BM_PlainArrayPass64);

// A store's own fields only (no lookup into another store), against the plain array above.
static void BM_StoreDensePass64(benchmark::State& state)
{
    Scene scene;
    auto& positions = scene.AddComponent(std::make_unique<BenchPositionComponent>(scene));
    for (int i = 0; i < Config::MAX_ENTITIES; ++i)
        positions.mPositions[positions.CreateComponent(scene.GetEntityManager().CreateEntity())] = {
            float(i) * 0.1f, 1.0f};
    constexpr float DT = 1.0f / 120.0f;
    for (auto _ : state)
    {
        for (BenchPositionComponent::Index i{0}; i < positions.GetComponentCount(); ++i)
        {
            engine::Vec2& p = positions.mPositions[i];
            p.x = utils::Math::Wrap(p.x + 0.5f * DT, utils::Math::TWO_PI);
            positions.mRotations[i] = p.x - engine::PI;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Config::MAX_ENTITIES);
}
BENCHMARK(BM_StoreDensePass64);
