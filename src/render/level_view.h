#pragma once
// LevelView: the circle on screen (gradient disc, drop shadow, rim line over the covered arcs).
//
// The circle is not drawn every frame. An offscreen camera draws a quad carrying the level shader into
// a render texture, and an on-screen quad shows that texture. The whole square is redrawn only when the
// shape, the colours or the covered arcs are reset; each newly covered arc re-renders only the small
// rectangle around it (the camera clears only for a whole redraw, so the rest stays). Around the disc
// and its shadow the drawing is transparent (unless the background colour is not): a whole redraw is
// a clear and a polygon round the disc, and the on-screen mesh is such a polygon too. Which angles are
// covered reaches the shader as a 128 × 128 single-channel texture, one byte per slice of 2π / 16384.
// Inside the rim, where the drawing is the opaque gradient alone, the screen shows it from vertex
// colours (the core quad) and the textured mesh is only the band round it: a software renderer
// shades a plain colour several times faster than it samples a texture. The level shader then
// shades only that band too, and the texture's inside stays transparent: whoever shows a copy of the
// texture shows a copy of the core with it (the transition does).
//
// Screen facts: WorldSpaceToInches and "_PixelsToInches" use the screen height and dots per inch of the
// World's InputState (the backend keeps them current) and the main camera's orthographic size.
//
// Editor-set references (filled by the level-view rig or a prefab builder) must outlive the view; the
// render device behind mSceneRenderer must outlive the World.

#include "engine/core/event.h"
#include "engine/render/camera_component.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/behaviour.h"
#include "geometry/bounding_box.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace loopway
{
class Scene;
class LevelColors;
class LevelShape;
class LevelProgress;

class LevelView : public engine::Cloneable<LevelView, engine::Behaviour>
{
  public:
    static constexpr int TEXTURE_AXIS_SIZE = 128;
    static constexpr int TEXTURE_SIZE = TEXTURE_AXIS_SIZE * TEXTURE_AXIS_SIZE;
    /// Margin around a redrawn arc, in inches (covers the rim line and its soft edge).
    static constexpr float SEGMENT_MARGIN_INCHES = 0.06f;

    // --- Editor-set ---------------------------------------------------------------------------
    /// Draws the offscreen camera on request (its device holds the textures).
    engine::SceneRenderer* mSceneRenderer = nullptr;
    /// The camera that shows the level on screen.
    const engine::CameraComponent* mMainCamera = nullptr;
    /// The offscreen camera: renders on request only and never clears.
    engine::CameraComponent* mLevelShapeCamera = nullptr;
    /// The on-screen quad that shows the offscreen texture.
    engine::MeshRenderer* mLevelShapeMesh = nullptr;
    /// The quad the offscreen camera renders; its material carries the level shader.
    engine::MeshRenderer* mLevelShapeOffscreenMeshFilter = nullptr;
    /// Optional: a child of the on-screen quad with a vertex-colour material, where the gradient inside
    /// the rim is drawn. Without it the textured quad shows the whole disc.
    engine::MeshRenderer* mLevelShapeCore = nullptr;

    LevelView() = default;
    /// A clone copies the editor-set references only; it starts uninitialised.
    LevelView(const LevelView& other);

    /// Fetches LevelColors, LevelProgress and LevelShape, subscribes to them, creates the outline
    /// texture (all zero) and the offscreen mesh, scales the on-screen quad to (2, 2). Draws nothing yet.
    void Init(Scene& scene);
    /// The offscreen camera renders into target and the on-screen quad shows it.
    void SetOffscreenTexture(engine::RenderTargetHandle target);

    /// Subscribes OnShapeChanged to LevelShape.OnShapeChanged unless already tracking.
    void StartTrackingLevelShapeChanges();
    /// Unsubscribes: the drawing stays as it is while the radius changes (level transitions).
    void StopTrackingLevelShapeChanges();
    bool IsTrackingLevelShapeChanges() const { return mIsTrackingLevelShapeChanged; }

    /// Shape or colours changed: sets every shader parameter and redraws the whole square.
    void OnShapeChanged();
    /// Colours changed: same as OnShapeChanged.
    void OnLevelColorsChanged() { OnShapeChanged(); }
    /// An arc was covered: marks its slices, uploads the outline, redraws the arc's rectangle.
    void OnLevelProgress(float startAngle, float endAngle);
    /// Covered arcs cleared: zeroes the outline, uploads it, redraws the whole square.
    void OnLevelReset();

    /// Inches per plane unit on screen.
    float WorldSpaceToInches() const;
    /// Plane radius round the origin past which the level drawn now is transparent: the disc, its
    /// shadow, its rim line.
    float DrawingRadius() const;
    /// Plane radius past which the offscreen texture shown now is transparent (WHOLE_SQUARE or more:
    /// anywhere in the square), and which the on-screen mesh covers.
    float DrawnRadius() const { return mDrawnRadius; }
    static constexpr float WHOLE_SQUARE = 2.0f;
    /// Plane radius inside which the screen shows the drawing from the core quad's vertex colours
    /// (0: none, the textured quad shows everything).
    float CoreRadius() const { return mCoreRadius; }
    /// Plane radius where the textured band (and the level shader's drawing) starts: a little inside
    /// the core's edge, so that the core overlaps it (0 without a core).
    float BandInnerRadius() const { return mBandInnerRadius; }
    /// The core quad's mesh (empty when there is no core), for a copy of the drawing to show too.
    const engine::Mesh* CoreMesh() const
    {
        return mLevelShapeCore ? mLevelShapeCore->GetMesh().get() : nullptr;
    }

    /// The outline bytes (255 covered, 0 not), byte i for the angles [i, i + 1) · 2π / 16384.
    std::span<const std::uint8_t> Pixels() const { return mPixels; }
    engine::TextureHandle OutlineTexture() const { return mOutlineTexture; }
    /// The rectangle (plane coordinates) the offscreen quad covers now.
    const BoundingBox& LastRenderedBounds() const { return mLastBounds; }

    /// The device that holds the view's textures.
    engine::RenderDevice& Device() const { return mSceneRenderer->Renderer().Device(); }

    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

  private:
    void UpdateOutlineTexture(float startAngle, float endAngle);
    void RenderOutlineSegment(float startAngle, float endAngle);
    void RenderFullShape();
    void RenderBounds(const BoundingBox& bounds);
    void SetDrawnRadius(float radius);
    void SetCore(bool show);
    void UploadOutline();
    engine::Material& OffscreenMaterial() const;

    std::shared_ptr<engine::Mesh> mLevelShapeOffscreenMesh;
    engine::TextureHandle mOutlineTexture;
    std::array<std::uint8_t, TEXTURE_SIZE> mPixels{};
    LevelColors* mLevelColors = nullptr;
    LevelShape* mLevelShape = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    engine::EventConnections mSubscriptions;
    engine::EventConnection mShapeConnection;
    BoundingBox mLastBounds = BoundingBox::Create();
    bool mIsTrackingLevelShapeChanged = false;
    float mDrawnRadius = WHOLE_SQUARE;
    float mCoreRadius = 0;
    float mBandInnerRadius = 0;
};
} // namespace loopway
