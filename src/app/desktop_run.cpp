#include "app/desktop_run.h"

#include "app/desktop_game.h"
#include "app/environment.h"
#include "app/screenshot_director.h"
#include "platform/sdl/sdl_app.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "services/analytics_service.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace loopway::app
{
using namespace loopway::engine;

int RunDesktop(const Options& options, DesktopGame& game)
{
    const bool series = !options.ScreenshotsDir.empty();
    const bool screenshot = !options.ScreenshotPath.empty();
    std::vector<const ShotScreen*> shots;
    if (series)
    {
        std::error_code ec;
        std::filesystem::create_directories(options.ScreenshotsDir, ec);
        if (ec)
        {
            std::fprintf(stderr, "loopway: --screenshots %s: %s\n", options.ScreenshotsDir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        for (const ShotScreen& shot : ShotScreens())
            shots.push_back(&shot);
    }
    else if (!options.ShowScreen.empty())
        shots.push_back(FindShotScreen(options.ShowScreen)); // main checked the name

    ApplyEnvironment(options);
    if (shots.empty())
        ApplyLevelSession(options); // a scripted run applies it to each game's own store
    if (options.Seed)
        Random::Seed(*options.Seed);

    platform::SdlAppConfig config;
    config.Window.Width = options.WindowWidth;
    config.Window.Height = options.WindowHeight;
    config.Fullscreen = options.Fullscreen;
    config.TickSeconds = 1.0 / options.TickRate;
    config.ShowFps = options.ShowFps;
    config.Audio = !screenshot && !series; // a scripted picture needs no sound device
    if (!screenshot && !series)
        config.TickLimit = options.Frames;
    config.Shaders = GameShaders();

    int code = 0;
    {
        auto app = platform::SdlApp::Create(config);
        platform::GameHooks hooks = game.Hooks();
        if (!app)
            code = 3; // no window or no GLES 2 context; logged
        else if (series)
        {
            // One fresh game per screen; a screen that is not reached costs its picture, not the rest.
            for (const ShotScreen* shot : shots)
            {
                game.SetShot(shot);
                auto path =
                    std::filesystem::path(options.ScreenshotsDir) / (std::string(shot->Name) + ".png");
                if (!app->RunScreenshot(hooks, 1, path.string()))
                {
                    Log::Error("Screenshots", Format("no picture of '{0}'", shot->Name));
                    code = 1;
                }
            }
        }
        else if (screenshot)
        {
            game.SetShot(shots.empty() ? nullptr : shots.front());
            // A named screen is reached by the director; one more tick is drawn.
            const std::uint64_t ticks = shots.empty() ? options.Frames.value_or(1) : 1;
            code = app->RunScreenshot(hooks, ticks, options.ScreenshotPath) ? 0 : 1;
        }
        else
            code = app->Run(hooks);
        if (app && hooks.Teardown)
            hooks.Teardown(app->Loop());
    }
    if (code == 0 && FileAnalyticsService::AnyWriteFailed())
    {
        std::fprintf(stderr, "loopway: --analytics-log %s: an event could not be written\n",
                     options.AnalyticsLog.c_str());
        code = 1;
    }
    // No SDL_Quit: it would unload the GL driver the shell keeps loaded (see SdlApp::Create), and
    // the process ends here anyway.
    return code;
}
} // namespace loopway::app
