#include "app/headless_run.h"

#include "app/environment.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "flow/game_context.h"
#include "flow/level_session.h"
#include "ecs/entity_utils.h"
#include "level/level_data.h"
#include "simulation/kill_system.h"
#include "platform/headless/bot.h"
#include "platform/headless/headless_backend.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>

namespace loopway::app
{
namespace
{
// A level nobody wins or loses in ten minutes of game time ends as a timeout.
constexpr double DEFAULT_LEVEL_SECONDS = 600;

int RunLevel(const Options& options, platform::HeadlessBackend& backend, engine::World& world)
{
    LevelData& levels = LevelData::Instance();
    if (!levels.IsValid())
        return 1; // level_info's fault is already reported
    int number = *options.Level;
    if (number > levels.LevelCount())
    {
        std::fprintf(stderr, "loopway: --level %d: there are %d levels\n", number, levels.LevelCount());
        return 2;
    }
    GameContext context(world);
    auto& session = world.CreateObject("LevelSession").AddComponent<LevelSession>();
    session.Init(context);
    if (!session.StartLevel(number - 1))
        return 1; // the level file's fault is already reported
    session.OnEnded.Add([&](SessionOutcome) { backend.RequestStop(); });
    // What killed the runner, for the report: the first kill ends the session.
    std::optional<EntityType> killer;
    auto& kills = context.GetScene().GetSystem<KillSystem>();
    auto killHandle = kills.OnPlayerKilled.Add([&](const PlayerDeathInfo& info) {
        if (!killer)
            killer = info.obstacleType;
    });

    std::uint64_t limit = options.Frames.value_or(std::uint64_t(DEFAULT_LEVEL_SECONDS / backend.Config().TickSeconds));
    std::optional<platform::Bot> bot;
    if (options.Autoplay)
    {
        platform::BotConfig botConfig;
        botConfig.TickSeconds = backend.Config().TickSeconds;
        botConfig.Seed = options.Seed.value_or(1);
        botConfig.TouchPosition = backend.Config().ScreenSize * 0.5f;
        bot.emplace(context.GetScene(), backend.Queue(), botConfig);
        // The bot looks at the track before every tick and queues that tick's touch.
        while (backend.FramesRun() < limit)
        {
            bot->Tick();
            backend.RunFrames(1);
            if (backend.IsStopRequested())
                break;
        }
    }
    else
        backend.RunFrames(limit);

    SessionOutcome outcome = session.Outcome();
    nlohmann::json report = {
        {"level", number},
        {"outcome", outcome == SessionOutcome::Running ? "timeout" : SessionOutcomeName(outcome)},
        {"frames", backend.FramesRun()},
        {"painted", session.Painted()},
        {"seconds", session.Seconds()},
    };
    if (bot)
        report["presses"] = bot->Presses();
    if (outcome == SessionOutcome::Died && killer)
        report["killer"] = std::string(EntityUtils::GetEntityTypeString(*killer));
    kills.OnPlayerKilled.Remove(killHandle);
    std::printf("%s\n", report.dump().c_str());
    // The session listens to the context's events: it goes first.
    world.Destroy(&session.Owner());
    return 0;
}
} // namespace

int RunHeadless(const Options& options)
{
    if (!options.Frames && !options.Level)
    {
        std::fputs("loopway: --headless needs --level N or --frames N\n", stderr);
        return 2;
    }
    if (options.Autoplay && !options.Level)
    {
        std::fputs("loopway: --autoplay needs --level N\n", stderr);
        return 2;
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    ApplyEnvironment(options);
    if (options.Seed)
        engine::Random::Seed(*options.Seed);

    platform::HeadlessConfig config;
    config.TickSeconds = 1.0 / options.TickRate;
    engine::Time::Reset(static_cast<float>(config.TickSeconds));
    engine::World world;
    platform::HeadlessBackend backend(world, config);
    if (!options.ScriptPath.empty())
    {
        auto script = platform::LoadInputScript(options.ScriptPath);
        if (!script)
            return 1; // the loader logged the file and the fault
        backend.SetScript(std::move(*script));
    }
    if (options.Level)
        return RunLevel(options, backend, world);

    backend.RunFrames(*options.Frames);
    nlohmann::json report = {{"frames", backend.FramesRun()}, {"seconds", backend.SecondsRun()}};
    std::printf("%s\n", report.dump().c_str());
    return 0;
}
} // namespace loopway::app
