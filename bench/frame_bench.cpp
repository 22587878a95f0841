// One whole desktop frame at phone resolution (1080×1920) on the GLES 2 device through SDL's
// offscreen driver: a tick of the World (100 behaviours moving 100 vector sprites round a ring),
// its capture, the interpolated draw and the swap. Reports draw calls and texture uploads per frame.
// Skips where no GLES 2 context can be made.

#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "platform/sdl/sdl_app.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace loopway::engine;
using namespace loopway::platform;

namespace
{
constexpr int SPRITES = 100;

class Orbiter : public Cloneable<Orbiter, Behaviour>
{
  public:
    float Angle = 0, Radius = 0.6f;
    void Update() override
    {
        Angle += 1.5f * Time::DeltaTime();
        GetTransform().SetLocalPosition({Radius * std::cos(Angle), Radius * std::sin(Angle), 0});
        GetTransform().SetLocalRotation(Angle * RAD_TO_DEG);
    }
};

GameHooks BusyScene()
{
    GameHooks hooks;
    hooks.Build = [](AppLoop& app)
    {
        World& world = app.GetWorld();
        auto& camera = world.CreateObject("Camera").AddComponent<CameraComponent>();
        camera.mCamera.OrthographicSize = 1;
        camera.mCamera.BackgroundColor = Color{0.2f, 0.25f, 0.35f, 1};

        auto ring = std::make_shared<VectorSprite>();
        ring->FillRing({0, 0}, 0.59f, 0.61f, Color::White());
        ring->FillCircle({0, 0}, 0.3f, Color{0.9f, 0.4f, 0.3f, 1});
        world.CreateObject("Track").AddComponent<SpriteRenderer>(ring);

        auto triangle = std::make_shared<VectorSprite>();
        triangle->FillPolygon({{-0.03f, 0}, {0.03f, 0}, {0, 0.05f}}, Color::Black());
        auto disc = std::make_shared<VectorSprite>();
        disc->FillCircle({0, 0.03f}, 0.03f, Color::Black());
        disc->StrokeCircle({0, 0.03f}, 0.03f, {0.004f, LineJoin::Round, LineCap::Round, 4}, Color::White());
        auto block = std::make_shared<VectorSprite>();
        block->FillRoundedRect({-0.02f, 0}, {0.02f, 0.06f}, 0.005f, Color::Black());
        const VectorSpritePtr shapes[] = {triangle, disc, block};
        for (int i = 0; i < SPRITES; ++i)
        {
            SceneObject& obj = world.CreateObject("Obstacle");
            obj.AddComponent<SpriteRenderer>(shapes[i % 3]);
            auto& orbit = obj.AddComponent<Orbiter>();
            orbit.Angle = float(i) * 2 * PI / SPRITES;
            orbit.Radius = 0.63f + 0.05f * float(i % 4);
        }
        return true;
    };
    return hooks;
}

void BM_DesktopFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlAppConfig config;
    config.Window = {"loopway bench", 1080, 1920, false, true, false};
    config.Audio = false;
    auto app = SdlApp::Create(config);
    if (!app)
    {
        state.SkipWithError("no GLES 2 context");
        return;
    }
    GameHooks hooks = BusyScene();
    if (!app->Build(hooks))
    {
        state.SkipWithError("the scene did not build");
        return;
    }
    app->RunRefresh(hooks, 2); // warm the buffers and the glyph cache
    for (auto _ : state)
        app->RunRefresh(hooks, 1, 0.5f);
    const RenderStats& frame = app->Device().FrameStats();
    state.counters["draws"] = double(frame.DrawCalls);
    state.counters["uploads"] = double(frame.TextureUploads);
    state.counters["vertices"] = double(frame.Vertices);
}
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
