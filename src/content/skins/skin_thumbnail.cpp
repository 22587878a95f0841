/*
 * Draws the dressed runner into offscreen targets from a private world. A stage builds the runner
 * template, the factory, the skins, a grey locked skin and a camera once; each picture then clones
 * a runner, dresses and poses it, renders it and frees it again. The functions at the end that
 * draw make a stage for the length of one call, while the targets they hand out outlive it and
 * stay the caller's to release. Targets and skins are matched by Skin value, so their order must
 * agree.
 */
#include "content/skins/skin_thumbnail.h"

#include "content/runner/runner_rig.h"
#include "content/runner/runner_template.h"
#include "content/skins/skin_parts.h"
#include "content/skins/skins_builder.h"
#include "engine/anim/animator.h"
#include "engine/render/camera_component.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "simulation/factory.h"

#include <algorithm>

namespace loopway
{
namespace
{
using engine::Color;
using engine::Vec2;

constexpr Color BACKDROP{0.6f, 0.65f, 0.75f,
                         1}; // the skin selection's cards: dark ink and grey both read on it
// Mid-stride in the run cycle: both legs apart and the arms swinging, more alive than the rest pose.
constexpr const char* POSE_STATE = "Run";
constexpr float POSE_TIME = 0.12f;

engine::VectorSpritePtr Shadow()
{
    auto s = std::make_shared<engine::VectorSprite>();
    // An ellipse 0.6 wide and 0.08 high about the origin. The loop stops before 28 because that
    // point would repeat the first.
    std::vector<Vec2> p;
    for (int i = 0; i < 28; ++i)
    {
        float t = float(i) * 2 * engine::PI / 28;
        p.push_back({std::cos(t) * 0.3f, std::sin(t) * 0.04f});
    }
    s->FillPolygon(p, {0.2f, 0.25f, 0.35f, 0.18f});
    return s;
}
} // namespace

// Members are destroyed in reverse order, so the factory goes before the templates and the world
// it was built from; keep it declared after them.
struct SkinThumbnailStage::World
{
    engine::World world;
    EntityTemplates templates;
    std::unique_ptr<Factory> factory;
    engine::SceneObject* locked = nullptr;
    engine::CameraComponent* camera = nullptr;

    World()
    {
        templates.Player = &runner::BuildRunnerTemplate(world);
        factory = std::make_unique<Factory>(world, templates, BuildSkinsHolder(world), nullptr);

        // The locked look is a skin of its own: a grey figure (the selection's card carries the one lock).
        locked = &world.CreateTemplate("LockedSkin");
        const Color grey{0.36f, 0.38f, 0.46f, 1};
        // The far limbs are a fifth of the way to white: red goes from 0.36 to 0.36 + 0.2 * 0.64 =
        // 0.488.
        world.CreateObject(SKIN_TINT_CHILD, locked)
            .AddComponent<SkinTint>(grey, engine::Lerp(grey, Color::White(), 0.2f), grey);

        world.CreateObject("Shadow").AddComponent<engine::SpriteRenderer>(Shadow()).SetSortingOrder(-10);
        engine::SceneObject& cam = world.CreateObject("Camera");
        cam.GetTransform().SetLocalPosition({0, 0.63f, 0});
        camera = &cam.AddComponent<engine::CameraComponent>();
        camera->mCamera.OrthographicSize = 0.68f;
        camera->mCamera.BackgroundColor = BACKDROP;
    }
};

SkinThumbnailStage::SkinThumbnailStage(engine::Renderer2D& renderer)
    : mRenderer(renderer), mStage(std::make_unique<World>())
{
}

// Defined here because the header only declares World, and unique_ptr needs the whole type to
// delete it.
SkinThumbnailStage::~SkinThumbnailStage() = default;

void SkinThumbnailStage::DrawDressed(const engine::SceneObject& skinTemplate,
                                     engine::RenderTargetHandle target)
{
    Factory& factory = *mStage->factory;
    // Made as the default figure and dressed afterwards, because the locked look is a template
    // with no Skin value; this way both kinds of picture share one path.
    engine::SceneObject& runner = factory.CreatePlayerSceneObject({0, 0, 0}, nullptr, Skin::Default);
    factory.ApplySkin(runner, skinTemplate);
    if (auto* animator = runner.GetComponent<engine::Animator>())
        animator->Play(POSE_STATE, POSE_TIME);
    mStage->camera->mCamera.Target = target;
    engine::SceneRenderer scene(mRenderer);
    scene.RenderCamera(mStage->world, *mStage->camera);
    // The runner must be gone before the next picture, or two figures would stand in the one
    // world.
    mStage->world.Destroy(&runner);
    mStage->world.FreeDestroyed();
}

void SkinThumbnailStage::Draw(Skin skin, engine::RenderTargetHandle target)
{
    const SkinsHolder& skins = mStage->factory->Skins();
    std::size_t index = std::size_t(skin);
    // A negative value turns into a huge index in the cast, so the one comparison covers both
    // ends.
    LOOPWAY_ASSERT(index < skins.Skins.size() && skins.Skins[index], "Draw: not a skin value");
    DrawDressed(*skins.Skins[index], target);
}

void SkinThumbnailStage::DrawLocked(engine::RenderTargetHandle target)
{
    DrawDressed(*mStage->locked, target);
}

runner::PreviewImage SkinThumbnailStage::Image(const Skin* skin, int size)
{
    engine::RenderDevice& device = mRenderer.Device();
    engine::RenderTargetHandle target = device.CreateRenderTarget(size, size);
    if (skin)
        Draw(*skin, target);
    else
        DrawLocked(target);
    runner::PreviewImage image{size, size,
                               std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4)};
    device.SetRenderTarget(target);
    bool read = device.ReadPixels({0, 0, size, size}, image.Pixels);
    // Unbound before it is destroyed, and destroyed before the result is checked, so a failed read
    // leaves no target behind.
    device.SetRenderTarget({});
    device.DestroyRenderTarget(target);
    if (!read)
        return {};
    return image;
}

void SkinThumbnails::Release(engine::RenderDevice& device)
{
    for (engine::RenderTargetHandle target : UnlockedThumbnails)
        device.DestroyRenderTarget(target);
    UnlockedThumbnails.clear();
    device.DestroyRenderTarget(LockedThumbnail);
    LockedThumbnail = {};
}

engine::RenderTargetHandle RenderSkinThumbnail(engine::Renderer2D& renderer, Skin skin, int size)
{
    SkinThumbnailStage stage(renderer);
    engine::RenderTargetHandle target = renderer.Device().CreateRenderTarget(size, size);
    stage.Draw(skin, target);
    return target;
}

SkinThumbnails CreateSkinThumbnailTargets(engine::RenderDevice& device, int size)
{
    SkinThumbnails thumbnails;
    // Handle i belongs to Skin value i; DrawSkinThumbnails casts the index back.
    for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
        thumbnails.UnlockedThumbnails.push_back(device.CreateRenderTarget(size, size));
    thumbnails.LockedThumbnail = device.CreateRenderTarget(size, size);
    return thumbnails;
}

void DrawSkinThumbnails(engine::Renderer2D& renderer, const SkinThumbnails& thumbnails)
{
    SkinThumbnailStage stage(renderer);
    for (std::size_t i = 0; i < thumbnails.UnlockedThumbnails.size(); ++i)
        stage.Draw(Skin(int(i)), thumbnails.UnlockedThumbnails[i]);
    stage.DrawLocked(thumbnails.LockedThumbnail);
}

SkinThumbnails RenderSkinThumbnails(engine::Renderer2D& renderer, int size)
{
    SkinThumbnails thumbnails = CreateSkinThumbnailTargets(renderer.Device(), size);
    DrawSkinThumbnails(renderer, thumbnails);
    return thumbnails;
}

runner::PreviewImage RenderSkinSheet(engine::Renderer2D& renderer, std::span<const Skin> skins, int cellSize,
                                     int columns, bool withLocked)
{
    LOOPWAY_ASSERT(columns > 0 && cellSize > 0, "RenderSkinSheet: columns and cell size must be positive");
    SkinThumbnailStage stage(renderer);
    const int cells = int(skins.size()) + (withLocked ? 1 : 0);
    // Rounds up: 9 cells in 4 columns give (9 + 3) / 4 = 3 rows. With no cells there are 0 rows
    // and the sheet comes back without pixels.
    const int rows = (cells + columns - 1) / columns;
    runner::PreviewImage sheet{cellSize * columns, cellSize * rows, {}};
    // Zero filled, so unused cells of the last row stay transparent.
    sheet.Pixels.assign(std::size_t(sheet.Width) * std::size_t(sheet.Height) * 4, 0);
    for (int c = 0; c < cells; ++c)
    {
        // Past the last skin the pointer is null, which Image takes as the locked picture.
        runner::PreviewImage cell =
            stage.Image(c < int(skins.size()) ? &skins[std::size_t(c)] : nullptr, cellSize);
        if (cell.Pixels.empty())
            return {};
        // Rows go bottom-up: the first row of cells is the top of the sheet.
        int x0 = (c % columns) * cellSize;
        // With 64-pixel cells, 4 columns and 2 rows, cell 5 lands at x0 = 64, y0 = 128 - 2 * 64 =
        // 0, the lower row.
        int y0 = sheet.Height - (c / columns + 1) * cellSize;
        // Cell and sheet are both bottom-up, so no flip is needed.
        for (int y = 0; y < cellSize; ++y)
            std::copy_n(
                &cell.Pixels[std::size_t(y * cellSize) * 4], std::size_t(cellSize) * 4,
                &sheet.Pixels[(std::size_t(y0 + y) * std::size_t(sheet.Width) + std::size_t(x0)) * 4]);
    }
    return sheet;
}
} // namespace loopway
