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
namespace
{
using namespace loopway::engine;

constexpr float RING_RADIUS = 0.42f; // inside the width of a 9:16 screen (half-width 0.5625)

// Runs the dot round the ring; a held touch lifts it off, back asks the shell to quit.
class ShellRunner : public Cloneable<ShellRunner, Behaviour>
{
public:
    platform::SdlApp* App = nullptr;

    void Update() override
    {
        const InputState& input = GetWorld().Input();
        if (input.BackPressed() && App)
            App->RequestQuit();
        mAngle -= 1.6f * Time::DeltaTime(); // clockwise, about one lap in four seconds
        float target = input.TouchCount() > 0 ? 0.12f : 0.0f;
        mLift += (target - mLift) * std::min(1.0f, 12 * Time::DeltaTime());
        float r = RING_RADIUS + 0.035f + mLift;
        GetTransform().SetLocalPosition({r * std::cos(mAngle), r * std::sin(mAngle), 0});
    }

private:
    float mAngle = 1.5f * PI;
    float mLift = 0;
};
} // namespace

platform::GameHooks ShellSceneHooks()
{
    platform::GameHooks hooks;
    hooks.Build = [](platform::SdlApp& app)
    {
        World& world = app.GetWorld();
        auto& camera = world.CreateObject("Main Camera").AddComponent<CameraComponent>();
        camera.mCamera.OrthographicSize = 1;
        camera.mCamera.BackgroundColor = Color{0.16f, 0.2f, 0.3f, 1};

        auto track = std::make_shared<VectorSprite>();
        track->FillRing({0, 0}, RING_RADIUS - 0.01f, RING_RADIUS + 0.01f, Color::White());
        track->FillCircle({0, 0}, 0.2f, Color{0.95f, 0.45f, 0.35f, 1});
        world.CreateObject("Track").AddComponent<SpriteRenderer>(track);

        auto dot = std::make_shared<VectorSprite>();
        dot->FillCircle({0, 0}, 0.035f, Color::White());
        SceneObject& runner = world.CreateObject("Runner");
        runner.AddComponent<SpriteRenderer>(dot);
        runner.AddComponent<ShellRunner>().App = &app;
        return true;
    };
    return hooks;
}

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
