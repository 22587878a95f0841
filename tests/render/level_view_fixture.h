#pragma once
// A level view on the null device: a scene with its shape, colours and progress, and the rig. Members
// are declared so the World goes first and the device last.

#include "ecs/scene.h"
#include "engine/core/event.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "render/level_view.h"
#include "render/level_view_rig.h"
#include "render/offscreen_texture_manager.h"
#include "simulation/level_progress.h"

namespace loopway::test_support
{
struct LevelViewFixture
{
    static constexpr float SCREEN_HEIGHT = 1920;
    static constexpr float DPI = 480;
    static constexpr float CAMERA_HALF_HEIGHT = 1.6f;

    engine::NullRenderDevice device{1080, 1920};
    engine::Renderer2D renderer{device};
    engine::SceneRenderer sceneRenderer{renderer};
    LevelShape shape{0.8f};
    LevelColors colors;
    Scene scene;
    LevelProgress progress;
    engine::World world;
    engine::CameraComponent* mainCamera = nullptr;
    LevelViewRig rig;

    LevelViewFixture()
    {
        world.Input().SetScreen({1080, SCREEN_HEIGHT}, DPI);
        mainCamera = &world.CreateObject("MainCamera").AddComponent<engine::CameraComponent>();
        mainCamera->mCamera.OrthographicSize = CAMERA_HALF_HEIGHT;
        scene.AddObject(shape);
        scene.AddObject(colors);
        scene.AddObject(progress);
        rig = BuildLevelViewRig(world, sceneRenderer, *mainCamera);
        rig.Init(scene);
        device.ResetStats();
        device.BeginFrame();
    }

    LevelView& View() { return *rig.View; }
    /// Draws since the last BeginFrame into the view's active texture.
    int OffscreenDraws() const
    {
        int n = 0;
        for (const auto& d : device.Draws())
            n += d.Target == rig.Textures->GetActiveTexture() ? 1 : 0;
        return n;
    }
};
} // namespace loopway::test_support
