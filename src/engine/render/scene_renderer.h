#pragma once
// SceneRenderer: draws a World's renderers through its cameras.
//
// - Every-frame cameras are drawn by Render (once per display refresh on the desktop, as the render
//   stage of a frame in the headless runner), in ascending camera depth.
// - On-request cameras (RenderOnRequest) are drawn at once by RenderCamera: incremental redraws ask for
//   several renders within one tick and each must reach the target.
// Positions are interpolated between the last two ticks captured by CaptureTick (alpha 0: previous
// tick, 1: the latest). Objects that appeared since the previous capture are not interpolated.
// Clipping: renderers under an object with a ClipRegion component draw only inside its rectangle
// (nested regions intersect); the rectangle is taken when the renderers are collected. A renderer
// whose bounds lie wholly outside its region is not drawn at all (scrolled-away rows cost nothing).
// Own-tree cameras (canvases) draw only the renderers of their own subtree, so UI trees that share a
// layer are each drawn once per frame.
// Dimming layers (a popup's mask: Renderer::DimmingLayer) that cover a window camera's whole view
// are not drawn: everything drawn to the window before them, clears included, is drawn dimmed
// instead (Renderer2D::SetDimming), which gives the same picture without a full-screen pass. When
// something beneath cannot be dimmed that way (Renderer::CanBeDimmed), the layer is drawn. An
// opaque layer hides everything beneath: the window is cleared to its colour and nothing beneath
// is drawn at all, whatever it is.

#include "engine/render/camera_component.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_2d.h"
#include "engine/scene/frame_stage.h"

#include <functional>
#include <vector>

namespace loopway::engine
{
class World;

class SceneRenderer final : public FrameStage
{
  public:
    explicit SceneRenderer(Renderer2D& renderer) : mRenderer(renderer) {}

    /// The render stage of a frame: Render with alpha 1.
    void Run(World& world) override { Render(world, 1.0f); }

    /// Records every renderer's world transform after a tick (for interpolation).
    void CaptureTick(World& world);
    /// Draws every active every-frame camera. alpha blends between the last two captured ticks.
    void Render(World& world, float alpha);
    /// Draws one camera now (on-request cameras, thumbnails).
    void RenderCamera(World& world, CameraComponent& camera, float alpha = 1.0f);

    /// Drawn after the cameras of each Render, over everything (frame-rate overlay, debug).
    void SetOverlay(std::function<void(Renderer2D&)> overlay) { mOverlay = std::move(overlay); }

    Renderer2D& Renderer() { return mRenderer; }

  private:
    struct Item
    {
        engine::Renderer* renderer;
        int layerOrder;
        int sortingOrder;
        std::uint32_t sequence;
        int clip;                    // index into mClipRects, -1: none
        const CameraComponent* tree; // the nearest own-tree camera above the renderer, or null
    };
    struct ClipRect
    {
        Vec2 min, max;
    };
    void Collect(World& world);
    void Collect(Transform& transform, int clip, const CameraComponent* tree);
    /// hideBeneath: the items before foldedLayer are not drawn (an opaque layer covers them).
    void DrawItems(World& world, const CameraComponent& camera, float alpha,
                   const engine::Renderer* foldedLayer = nullptr, bool hideBeneath = false);
    /// The first dimming layer of this frame that can be folded into what is beneath it.
    struct FoldedDimming
    {
        const CameraComponent* camera = nullptr;
        const engine::Renderer* layer = nullptr;
        Color color;
    };
    FoldedDimming FindFoldedDimming() const;
    /// The world rectangle a camera sees on its target.
    ClipRect ViewOf(const CameraComponent& camera, const RectInt& viewport) const;
    /// True when the renderer draws into this camera in DrawItems (culling aside).
    static bool Draws(const Item& item, const CameraComponent& camera);
    /// Renderers farther from a camera's centre than this many half-views are not drawn by it.
    static constexpr float VIEW_MARGIN = 1.5f;
    /// True when the renderer's bounds, placed by world, miss the clip rectangle entirely.
    static bool IsOutside(const engine::Renderer& renderer, const Affine2D& world, const ClipRect& clip);

    Renderer2D& mRenderer;
    std::vector<Item> mItems;
    std::vector<CameraComponent*> mCameras;
    std::vector<ClipRect> mClipRects;
    World* mCollecting = nullptr;
    std::uint64_t mTick = 0;
    std::function<void(Renderer2D&)> mOverlay;
};
} // namespace loopway::engine
