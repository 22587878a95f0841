#include "app/desktop_run.h"

#include "app/environment.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <cmath>
#include <cstdio>

namespace loopway::app
{
using namespace loopway::engine;

int RunDesktop(const Options& options, const platform::GameHooks& hooks)
{
    ApplyEnvironment(options);
    if (options.Seed)
        Random::Seed(*options.Seed);

    platform::SdlAppConfig config;
    config.Window.Width = options.WindowWidth;
    config.Window.Height = options.WindowHeight;
    config.Fullscreen = options.Fullscreen;
    config.TickSeconds = 1.0 / options.TickRate;
    config.ShowFps = options.ShowFps;
    const bool screenshot = !options.ScreenshotPath.empty();
    config.Audio = !screenshot; // a scripted picture needs no sound device
    if (!screenshot)
        config.TickLimit = options.Frames;

    int code = 0;
    {
        auto app = platform::SdlApp::Create(config);
        if (!app)
            code = 3; // no window or no GLES 2 context; logged
        else if (screenshot)
            code = app->RunScreenshot(hooks, options.Frames.value_or(1), options.ScreenshotPath) ? 0 : 1;
        else
            code = app->Run(hooks);
        if (app && hooks.Teardown)
            hooks.Teardown(*app);
    }
    // No SDL_Quit: it would unload the GL driver the shell keeps loaded (see SdlApp::Create), and
    // the process ends here anyway.
    return code;
}
} // namespace loopway::app
