#pragma once
// Pictures of the runner dressed in each skin, for the selection grid and the unlock popup: a small
// world of its own holds the runner template, the skins and a camera, dresses a clone through the
// factory exactly as a run does, poses it mid-stride and draws it into an offscreen target.

#include "content/runner/runner_preview.h"
#include "engine/render/render_types.h"
#include "game/skin.h"

#include <memory>
#include <span>
#include <vector>

namespace loopway
{
namespace engine
{
class Renderer2D;
class RenderDevice;
class SceneObject;
} // namespace engine

/// Render targets holding every skin's picture (indexed by Skin value) and the one shown for every
/// locked skin; a target's texture is the picture (RenderDevice::GetRenderTargetTexture).
struct SkinThumbnails
{
    std::vector<engine::RenderTargetHandle> UnlockedThumbnails;
    engine::RenderTargetHandle LockedThumbnail;
    /// Destroys every target on the device that made them.
    void Release(engine::RenderDevice& device);
};

class SkinThumbnailStage
{
  public:
    explicit SkinThumbnailStage(engine::Renderer2D& renderer);
    ~SkinThumbnailStage();
    SkinThumbnailStage(const SkinThumbnailStage&) = delete;
    SkinThumbnailStage& operator=(const SkinThumbnailStage&) = delete;

    /// Draws the runner in skin into target (cleared first).
    void Draw(Skin skin, engine::RenderTargetHandle target);
    /// Draws the locked picture: the plain figure in grey behind a padlock.
    void DrawLocked(engine::RenderTargetHandle target);
    /// A square picture read back; empty when the device keeps no pixels. Null skin: the locked one.
    runner::PreviewImage Image(const Skin* skin, int size);

  private:
    struct World;
    void DrawDressed(const engine::SceneObject& skinTemplate, engine::RenderTargetHandle target);
    engine::Renderer2D& mRenderer;
    std::unique_ptr<World> mStage;
};

/// A new size × size target holding skin's picture; the caller destroys it.
engine::RenderTargetHandle RenderSkinThumbnail(engine::Renderer2D& renderer, Skin skin, int size);
/// Every skin's picture and the locked one, size × size each.
SkinThumbnails RenderSkinThumbnails(engine::Renderer2D& renderer, int size);
/// The targets of RenderSkinThumbnails, still transparent: the pictures can be drawn later
/// (DrawSkinThumbnails), after the first frame, while the handles are already given out.
SkinThumbnails CreateSkinThumbnailTargets(engine::RenderDevice& device, int size);
void DrawSkinThumbnails(engine::Renderer2D& renderer, const SkinThumbnails& thumbnails);
/// The pictures of skins side by side, `columns` to a row (first skin top left); a last cell with the
/// locked picture when withLocked. Empty when the device keeps no pixels.
runner::PreviewImage RenderSkinSheet(engine::Renderer2D& renderer, std::span<const Skin> skins, int cellSize,
                                     int columns, bool withLocked);
} // namespace loopway
