// Headless frames per second of a whole shipped level played by the bot: the cost of one verifier run.

#include "bot/bot.h"
#include "engine/core/log.h"
#include "headless_level_run.h"

#include <benchmark/benchmark.h>

using namespace loopway;

namespace
{
void BM_HeadlessLevelWithBot(benchmark::State& state)
{
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const int level = int(state.range(0));
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        bench::HeadlessLevelRun run(level);
        if (!run.Started())
        {
            state.SkipWithError("the level could not be built");
            return;
        }
        platform::HeadlessBackend& backend = run.Backend();
        bot::BotConfig botConfig;
        botConfig.Seed = 3;
        bot::Bot bot(run.Context().GetScene(), backend.Queue(), botConfig);
        while (backend.FramesRun() < 120 * 120)
        {
            bot.Tick();
            backend.RunFrames(1);
            if (backend.IsStopRequested())
                break;
        }
        frames += backend.FramesRun();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
} // namespace

// A spike level, a cannon level and one of the last.
BENCHMARK(BM_HeadlessLevelWithBot)->Arg(5)->Arg(60)->Arg(114)->Unit(benchmark::kMillisecond);
