// Headless frames per second of a whole shipped level played by the bot: the cost of one verifier run.

#include "bot/bot.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "game/level_data.h"
#include "platform/headless/headless_backend.h"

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
        engine::Random::Seed(3);
        platform::HeadlessConfig config;
        engine::Time::Reset(float(config.TickSeconds));
        engine::World world;
        platform::HeadlessBackend backend(world, config);
        GameContext context(world);
        auto& session = world.CreateObject("LevelSession").AddComponent<LevelSession>();
        session.Init(context);
        if (!LevelData::Instance().IsValid() || !session.StartLevel(level - 1))
        {
            state.SkipWithError("the level could not be built");
            return;
        }
        session.OnEnded.Add([&](SessionOutcome) { backend.RequestStop(); });
        bot::BotConfig botConfig;
        botConfig.Seed = 3;
        bot::Bot bot(context.GetScene(), backend.Queue(), botConfig);
        while (backend.FramesRun() < 120 * 120)
        {
            bot.Tick();
            backend.RunFrames(1);
            if (backend.IsStopRequested())
                break;
        }
        frames += backend.FramesRun();
        world.Destroy(&session.Owner());
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
} // namespace

// A spike level, a cannon level and one of the last.
BENCHMARK(BM_HeadlessLevelWithBot)->Arg(5)->Arg(60)->Arg(114)->Unit(benchmark::kMillisecond);
