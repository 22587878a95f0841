// Cost of the runner's per-frame animation work: one animator step over the rig, and the dust
// emitter's simulation with a full pool.

#include "content/runner/runner_animations.h"
#include "content/runner/runner_template.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>

using namespace loopway;
using namespace loopway::engine;

static void BM_RunnerAnimatorStep(benchmark::State& state)
{
    World world;
    SceneObject& runner = world.Instantiate(runner::BuildRunnerTemplate(world));
    auto& animator = *runner.GetComponent<Animator>();
    for (auto _ : state)
    {
        animator.SetTrigger(runner::TRIGGER_GROUNDED);
        animator.Step(1.0f / 120.0f);
        benchmark::DoNotOptimize(runner.FindChild("Body")->GetTransform().LocalRotation());
    }
}
BENCHMARK(BM_RunnerAnimatorStep);

static void BM_DustSimulateFullPool(benchmark::State& state)
{
    World world;
    SceneObject& runner = world.Instantiate(runner::BuildRunnerTemplate(world));
    auto& dust = *runner.GetComponentInChildren<ParticleEmitter>();
    for (int i = 0; i < 240; ++i)
        dust.Simulate(1.0f / 120.0f);
    for (auto _ : state)
    {
        dust.Simulate(1.0f / 120.0f);
        benchmark::DoNotOptimize(dust.AliveCount());
    }
}
BENCHMARK(BM_DustSimulateFullPool);
