/*
 * Poses a cloned runner in a small world of its own, draws it offscreen and copies the pixels into
 * memory. Both entry points build one Stage and hand it to Draw, which jumps the animator to a
 * state and time, renders through the stage's camera and reads the target back. A sheet reuses its
 * Stage for each cell, so Draw sets the pose and the target afresh on every call. A failed read
 * comes out as an image of zero size with no pixels.
 */
#include "content/runner/runner_preview.h"

#include "content/runner/runner_animations.h"
#include "content/runner/runner_template.h"
#include "engine/anim/animator.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <memory>

namespace loopway::runner
{
namespace
{
struct Stage
{
    engine::World world;
    engine::SceneObject* runner = nullptr;
    engine::CameraComponent* camera = nullptr;

    Stage()
    {
        engine::SceneObject& templ = BuildRunnerTemplate(world);
        engine::SceneObject& ground = world.CreateObject("Ground");
        // The stroke is 0.02 wide and centred on y = -0.01, so its top edge lies at y = 0, the
        // height of the runner's feet. Order -10 keeps it behind the rig, whose lowest order is
        // -2.
        auto line = std::make_shared<engine::VectorSprite>();
        engine::StrokeStyle style;
        style.Width = 0.02f;
        line->StrokePolyline({{-2, -0.01f}, {2, -0.01f}}, false, style, {0.55f, 0.55f, 0.6f, 1});
        ground.AddComponent<engine::SpriteRenderer>(line).SetSortingOrder(-10);
        runner = &world.Instantiate(templ);
        engine::SceneObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetLocalPosition({0, 0.6f, 0});
        camera = &cam.AddComponent<engine::CameraComponent>();
        camera->mCamera.OrthographicSize = 0.85f;
        camera->mCamera.BackgroundColor = {0.96f, 0.95f, 0.92f, 1};
    }
};

PreviewImage Draw(engine::Renderer2D& renderer, Stage& stage, const std::string& state, float time, int size)
{
    engine::RenderDevice& device = renderer.Device();
    auto* animator = stage.runner->GetComponent<engine::Animator>();
    animator->Play(state, time);
    engine::RenderTargetHandle target = device.CreateRenderTarget(size, size);
    stage.camera->mCamera.Target = target;
    engine::SceneRenderer scene(renderer);
    scene.RenderCamera(stage.world, *stage.camera);
    PreviewImage image{size, size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4)};
    device.SetRenderTarget(target);
    bool read = device.ReadPixels({0, 0, size, size}, image.Pixels);
    // The target is unbound and destroyed before the result is checked, so a failed read releases
    // it too.
    device.SetRenderTarget({});
    device.DestroyRenderTarget(target);
    if (!read)
        return {};
    return image;
}
} // namespace

PreviewImage RenderRunnerPose(engine::Renderer2D& renderer, const std::string& state, float time, int size)
{
    Stage stage;
    return Draw(renderer, stage, state, time, size);
}

PreviewImage RenderRunnerSheet(engine::Renderer2D& renderer, std::span<const std::string> states, int frames,
                               int cellSize)
{
    Stage stage;
    const engine::AnimatorController& controller = *RunnerAnimatorController();
    PreviewImage sheet{cellSize * frames, cellSize * int(states.size()), {}};
    sheet.Pixels.assign(std::size_t(sheet.Width) * std::size_t(sheet.Height) * 4, 0);
    for (std::size_t row = 0; row < states.size(); ++row)
    {
        int index = controller.FindState(states[row]);
        float length = index >= 0 ? controller.States()[std::size_t(index)].Clip->Length : 1.0f;
        for (int f = 0; f < frames; ++f)
        {
            // The first and last frames land on the clip's ends: a length of 1.2 with 5 frames
            // gives 0, 0.3, 0.6, 0.9 and 1.2. A single frame takes time 0, which avoids dividing
            // by zero.
            float time = frames > 1 ? length * float(f) / float(frames - 1) : 0.0f;
            PreviewImage cell = Draw(renderer, stage, states[row], time, cellSize);
            if (cell.Pixels.empty())
                return {};
            // Rows go bottom-up: the first state is the top row of the sheet.
            int y0 = sheet.Height - int(row + 1) * cellSize;
            // Copied line by line because a sheet row spans all frames: with 64-pixel cells, frame
            // 2 starts 128 pixels, or 512 bytes, into its row.
            for (int y = 0; y < cellSize; ++y)
                std::copy_n(&cell.Pixels[std::size_t(y * cellSize) * 4], std::size_t(cellSize) * 4,
                            &sheet.Pixels[(std::size_t(y0 + y) * std::size_t(sheet.Width) +
                                           std::size_t(f * cellSize)) *
                                          4]);
        }
    }
    return sheet;
}
} // namespace loopway::runner
