// Each simulation system's RunFrame on a built level, against a dense pass over plain structs of
// the same number of entities (BM_DensePass/N: a timer, a fmod and a flag each, what a blink or a
// lifetime costs at the least). Two levels of 16 entries: "signs" (16 warning signs blinking for
// the whole run) and "elements" (16 elements out on the track, 4 of them cannons firing). The
// frame time is tiny, so timers barely move and each iteration sees the same state.

#include "ecs/scene.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/level_data.h"
#include "simulation/blink_system.h"
#include "simulation/entity_lifetime_system.h"
#include "simulation/facing_system.h"
#include "simulation/jump_system.h"
#include "simulation/kill_system.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_system.h"
#include "simulation/physics_system.h"
#include "simulation/positioning_system.h"
#include "simulation/projectile_spawner_system.h"
#include "simulation/projectile_system.h"
#include "simulation/reappearance_system.h"
#include "simulation/rebound_system.h"
#include "simulation/spawner_system.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

using namespace loopway;

namespace
{
std::string Level(bool signs)
{
    std::string elements;
    const char* kinds[] = {"triangle", "rectangle", "circle", "rebound"};
    for (int i = 0; i < 16; ++i)
    {
        const std::string kind = !signs && i < 4 ? "cannon" : kinds[i % 4];
        const std::string indicator =
            signs ? R"("indicator": {"delay": 0, "lifespan": [1000, 1000], "blinkSpeed": [0.1, 0.05]},)"
                  : R"("indicator": {"delay": 0, "lifespan": [0, 0], "blinkSpeed": [0.1, 0.05]},)";
        elements += std::string(i ? "," : "") + R"({"item": ")" + kind + R"(", "position": [)" +
                    std::to_string(20 + i * 21) + ", " + std::to_string(20 + i * 21) + "], " + indicator +
                    R"("movementSpeed": [30, 30], "lifespan": [1000, 1000],
            "scale": {"width": [0.05, 0.05]},
            "projectile": {"scale": {"width": [0.03, 0.03]}, "shootingInterval": [0.5, 0.5], "velocity": [0.5, 0.5]}})";
    }
    return R"({"player": {"speed": [80, 80], "scale": [0.09, 0.09]}, "gameElements": [)" + elements + "]}";
}

// A built level, its first seconds played, kept for every benchmark of the process.
struct BuiltLevel
{
    explicit BuiltLevel(bool signs) : text(Level(signs))
    {
        LevelData::ResetInstance(
            [this](const std::string& name) -> std::optional<std::string>
            {
                if (name == "level_info")
                    return R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]},
                                      {"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]}]})";
                return text;
            });
        engine::Random::Seed(3);
        engine::Time::Reset(1.0f / 120.0f);
        world = std::make_unique<engine::World>();
        context = std::make_unique<GameContext>(*world);
        auto& session = world->CreateObject("Session").AddComponent<LevelSession>();
        session.Init(*context);
        session.StartLevel(1);
        for (int i = 0; i < 120; ++i)
            world->RunFrame(1.0f / 120.0f);
    }
    std::string text;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<GameContext> context;
};

BuiltLevel& Signs()
{
    static BuiltLevel level(true);
    return level;
}
BuiltLevel& Elements()
{
    static BuiltLevel level(false);
    return level;
}

template <typename System> void BM_System(benchmark::State& state)
{
    BuiltLevel& level = state.range(0) ? Elements() : Signs();
    Scene& scene = level.context->GetScene();
    System& system = scene.GetSystem<System>();
    for (auto _ : state)
    {
        engine::Time::BeginFrame(1e-6f);
        system.RunFrame();
        benchmark::ClobberMemory();
    }
    state.counters["entities"] = double(scene.GetEntityManager().GetActiveEntities().size());
}

#define SYSTEM_BENCHMARK(T) BENCHMARK_TEMPLATE(BM_System, T)->Arg(0)->Arg(1)->ArgName("elements")
SYSTEM_BENCHMARK(BlinkSystem);
SYSTEM_BENCHMARK(EntityLifetimeSystem);
SYSTEM_BENCHMARK(SpawnerSystem);
SYSTEM_BENCHMARK(ProjectileSpawnerSystem);
SYSTEM_BENCHMARK(ProjectileSystem);
SYSTEM_BENCHMARK(JumpSystem);
SYSTEM_BENCHMARK(MovementSystem);
SYSTEM_BENCHMARK(PhysicsSystem);
SYSTEM_BENCHMARK(FacingSystem);
SYSTEM_BENCHMARK(LineFillerSystem);
SYSTEM_BENCHMARK(PositioningSystem);
SYSTEM_BENCHMARK(ReappearanceSystem);
SYSTEM_BENCHMARK(KillSystem);
SYSTEM_BENCHMARK(ReboundSystem);

// The yardstick: N plain structs, each a timer advanced, a fmod and a flag written.
void BM_DensePass(benchmark::State& state)
{
    struct Item
    {
        float time;
        float on, off;
        bool visible;
    };
    std::array<Item, 64> items{};
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = {float(i) * 0.01f, 0.1f, 0.05f, false};
    int count = int(state.range(0));
    benchmark::DoNotOptimize(count);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            Item& item = items[std::size_t(i)];
            item.time += 1e-6f;
            item.visible = std::fmod(item.time, item.on + item.off) < item.on;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DensePass)->Arg(16)->Arg(32)->Arg(64);
} // namespace
