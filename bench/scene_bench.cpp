// Scene.RunFrame on a built level of 16 elements, and the heap allocations it makes per frame.

#include "ecs/scene.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/level_data.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
using namespace loopway;

std::string SixteenElementLevel(int cannons)
{
    std::string elements;
    const char* kinds[] = {"triangle", "rectangle", "circle", "rebound"};
    for (int i = 0; i < 16; ++i)
    {
        std::string kind = i < cannons ? "cannon" : kinds[i % 4];
        elements += std::string(i ? "," : "") + R"({"item": ")" + kind + R"(", "position": [)" +
                    std::to_string(20 + i * 21) + ", " + std::to_string(20 + i * 21) +
                    R"(], "movementSpeed": [30, 30], "lifespan": [30, 30],
            "scale": {"width": [0.05, 0.05]},
            "projectile": {"scale": {"width": [0.03, 0.03]}, "shootingInterval": [1, 1], "velocity": [0.5, 0.5]}})";
    }
    return R"({"player": {"speed": [80, 80], "scale": [0.09, 0.09]}, "gameElements": [)" + elements + "]}";
}

void BM_SceneRunFrame(benchmark::State& state)
{
    std::string level = SixteenElementLevel(int(state.range(0)));
    LevelData::ResetInstance(
        [&](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]},
                                  {"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]}]})";
            return level;
        });
    engine::Random::Seed(3);
    engine::Time::Reset(1.0f / 120.0f);
    engine::World world;
    {
        GameContext context(world);
        auto& session = world.CreateObject("Session").AddComponent<LevelSession>();
        session.Init(context);
        session.StartLevel(1);
        // Let every element come out from behind its sign before measuring the steady state.
        for (int i = 0; i < 240; ++i)
            world.RunFrame(1.0f / 120.0f);
        Scene& scene = context.GetScene();
        long before = gAllocations.load();
        long frames = 0;
        for (auto _ : state)
        {
            engine::Time::BeginFrame(1.0f / 120.0f);
            scene.RunFrame();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            double(gAllocations.load() - before) / double(frames ? frames : 1);
        world.Destroy(&session.Owner());
    }
    LevelData::ResetInstance();
}
// 0: sixteen elements on the track, nothing being created; 2 and 4: that many of them cannons firing
// every second (shots come from the pool the level builder filled: no allocation either).
BENCHMARK(BM_SceneRunFrame)->Arg(0)->Arg(2)->Arg(4);

// The allocation counter of a long run: 10,000 frames (83 s) of the sixteen-element level with four
// cannons, counted as one figure (allocations in all, and per frame).
void BM_SceneTenThousandFramesAllocations(benchmark::State& state)
{
    std::string level = SixteenElementLevel(4);
    LevelData::ResetInstance(
        [&](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]},
                                  {"radius": 0.7, "shapeColor": ["#ff8800", "#ff0088"]}]})";
            return level;
        });
    for (auto _ : state)
    {
        engine::Random::Seed(3);
        engine::Time::Reset(1.0f / 120.0f);
        engine::World world;
        GameContext context(world);
        auto& session = world.CreateObject("Session").AddComponent<LevelSession>();
        session.Init(context);
        session.StartLevel(1);
        for (int i = 0; i < 240; ++i)
            world.RunFrame(1.0f / 120.0f);
        Scene& scene = context.GetScene();
        const long before = gAllocations.load();
        for (int frame = 0; frame < 10000; ++frame)
        {
            engine::Time::BeginFrame(1.0f / 120.0f);
            scene.RunFrame();
        }
        const long allocations = gAllocations.load() - before;
        state.counters["allocations"] = double(allocations);
        state.counters["allocs_per_frame"] = double(allocations) / 10000.0;
        world.Destroy(&session.Owner());
    }
    LevelData::ResetInstance();
}
BENCHMARK(BM_SceneTenThousandFramesAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
