#include "app/headless_run.h"

#include "app/environment.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "platform/headless/headless_backend.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace loopway::app
{
int RunHeadless(const Options& options)
{
    if (!options.Frames)
    {
        std::fputs("loopway: --headless needs --frames N (nothing else to run yet)\n", stderr);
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
    backend.RunFrames(*options.Frames);

    nlohmann::json report = {{"frames", backend.FramesRun()}, {"seconds", backend.SecondsRun()}};
    std::printf("%s\n", report.dump().c_str());
    return 0;
}
} // namespace loopway::app
