// The cost of one covered arc on the null device: the outline upload and the render of its rectangle.

#include "ecs/scene.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "render/level_view.h"
#include "render/level_view_rig.h"
#include "simulation/level_progress.h"

#include <benchmark/benchmark.h>

using namespace loopway;

static void BM_LevelViewProgressEvent(benchmark::State& state)
{
    engine::NullRenderDevice device{1080, 1920};
    engine::Renderer2D renderer{device};
    engine::SceneRenderer sceneRenderer{renderer};
    LevelShape shape{0.8f};
    LevelColors colors;
    Scene scene;
    scene.AddObject(shape);
    scene.AddObject(colors);
    LevelProgress progress;
    scene.AddObject(progress);
    engine::World world;
    world.Input().SetScreen({1080, 1920}, 480);
    auto& main = world.CreateObject("MainCamera").AddComponent<engine::CameraComponent>();
    main.mCamera.OrthographicSize = 1.6f;
    LevelViewRig rig = BuildLevelViewRig(world, sceneRenderer, main);
    rig.Init(scene);
    shape.SetRadius(0.8f);

    // One frame of running at 120 Hz covers about 0.02 rad.
    float angle = 0;
    for (auto _ : state)
    {
        const float next = angle + 0.02f;
        rig.View->OnLevelProgress(angle, next);
        angle = next < 6.2f ? next : 0.0f;
        device.BeginFrame(); // keeps the null device's draw records from growing
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelViewProgressEvent);
