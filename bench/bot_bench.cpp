// The bot's own cost per tick on shipped levels, perfect and human: only Bot::Tick is timed (the
// game's frames around it are not), which is what the level verifier pays beside the game.

#include "bot/bot.h"
#include "engine/core/log.h"
#include "headless_level_run.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace loopway;

namespace
{
void BM_BotTick(benchmark::State& state)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const auto skill = state.range(0) == 0 ? bot::BotSkill::Perfect : bot::BotSkill::Human;
    const int level = int(state.range(1));
    std::uint64_t ticks = 0;
    double botSeconds = 0;
    for (auto _ : state)
    {
        bench::HeadlessLevelRun run(level);
        if (!run.Started())
        {
            state.SkipWithError("the level could not be built");
            return;
        }
        platform::HeadlessBackend& backend = run.Backend();
        bot::Bot bot(run.Context().GetScene(), backend.Queue(),
                     bot::MakeBotConfig(skill, 3, run.TickSeconds()));
        double spent = 0;
        while (backend.FramesRun() < 60 * 120)
        {
            const auto start = std::chrono::steady_clock::now();
            bot.Tick();
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            backend.RunFrames(1);
            if (backend.IsStopRequested())
                break;
        }
        ticks += backend.FramesRun();
        botSeconds += spent;
        state.SetIterationTime(spent);
    }
    state.counters["us/tick"] = ticks > 0 ? botSeconds * 1e6 / double(ticks) : 0.0;
    state.counters["ticks"] = double(ticks) / double(state.iterations());
}
} // namespace

// Perfect (0) and human (1) on a spike level, a cannon level and two of the last.
BENCHMARK(BM_BotTick)
    ->ArgsProduct({{0, 1}, {5, 60, 110, 120}})
    ->ArgNames({"human", "level"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
