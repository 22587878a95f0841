#pragma once
// TutorialController: one live panel of the tutorial popup. It owns a private Scene with its own
// LevelColors, LevelProgress and LevelShape, runs the same movement, jump and line-filling systems as
// the game on a tiny runner driven by its TutorialScript, and draws it through two offscreen textures
// sized in screen pixels: the track (the largest square that fits the panel) and the whole panel,
// which the panel's image shows.
//
// It lives on the panel's UI object. Entities exist only while the panel is enabled: enabling restarts
// the script, disabling destroys them (and the object's deactivation drops a pending replay on the
// sequence host). Every frame it advances its scene by one frame of the engine's frame time and
// re-renders, whatever the main game is doing.

#include "ecs/scene.h"
#include "engine/core/math.h"
#include "engine/render/render_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "simulation/level_progress.h"

namespace loopway
{
namespace engine
{
class CameraComponent;
class Canvas;
class Image;
class MeshRenderer;
class SceneObject;
class SceneRenderer;
class SequenceHost;
} // namespace engine
class LevelView;
class TutorialScript;

class TutorialController final : public engine::Cloneable<TutorialController, engine::Behaviour>
{
  public:
    /// The panel's track radius (plane units; the elements camera sees at least [-1, 1]²).
    static constexpr float TRACK_RADIUS = 0.95f;
    /// The track's colour (both gradient ends).
    static constexpr engine::Color TRACK_COLOR{1, 0.4f, 0.611f, 1};

    // --- Editor-set (none is owned; all must outlive the controller) ----------------------------
    TutorialScript* mTutorialScript = nullptr;
    LevelView* mLevelView = nullptr;
    /// Renders the runner, the obstacles and the track quad into the panel's texture, on request.
    engine::CameraComponent* mElementsCamera = nullptr;
    /// The level view's offscreen camera (the level view drives it).
    engine::CameraComponent* mLevelShapeCamera = nullptr;
    /// The quad that shows the track texture among the elements.
    engine::MeshRenderer* mLevelShapeMesh = nullptr;
    /// The UI image that shows the finished panel.
    engine::Image* mTargetImage = nullptr;
    engine::Canvas* mCanvas = nullptr;
    /// Draws the elements camera (its device holds the textures).
    engine::SceneRenderer* mSceneRenderer = nullptr;
    /// The scene's behaviour object: the tutorial system runs its replays on it.
    engine::SequenceHost* mSequenceHost = nullptr;
    /// The object holding the panel's world-space objects (cameras, quads, figures); destroyed with
    /// the controller. May be null.
    engine::ObjectRef mWorldRoot;

    TutorialController() = default;
    /// A clone copies the references only; it builds its own scene when it awakes.
    TutorialController(const TutorialController& other);
    ~TutorialController() override;

    /// The set-up: scene objects, cameras, textures, colours, stores, systems, script.
    void Awake() override;
    /// Restarts the script, runs one frame and renders.
    void OnEnable() override;
    /// Destroys every entity of the panel's scene.
    void OnDisable() override;
    /// Runs one frame and renders.
    void Update() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// The panel's rectangle in screen pixels (its size times the canvas scale factor).
    engine::Vec2 GetRequiredOffscreenTextureSize() const;
    /// A render target of size + 0.5 truncated per axis, 32-bit colour, depth, point filtering.
    engine::RenderTargetHandle CreateOffscreenTexture(engine::Vec2 size) const;
    /// The elements camera's orthographic size for a panel of w × h pixels: h / w when taller than
    /// wide, else 1, so the track square always fits.
    static float ElementsCameraSize(engine::Vec2 panelSize);

    Scene& GetScene() { return mScene; }
    LevelProgress& Progress() { return mLevelProgress; }
    LevelColors& Colors() { return mLevelColors; }
    LevelShape& Shape() { return mLevelShape; }
    engine::RenderTargetHandle LevelShapeTexture() const { return mLevelShapeOffscreenTexture; }
    engine::RenderTargetHandle CompleteTexture() const { return mCompleteOffscreenTexture; }
    bool IsSetUp() const { return mIsSetUp; }

  private:
    void Render();
    void ReleaseTextures();

    Scene mScene;
    LevelColors mLevelColors;
    LevelProgress mLevelProgress;
    LevelShape mLevelShape;
    engine::RenderTargetHandle mLevelShapeOffscreenTexture;
    engine::RenderTargetHandle mCompleteOffscreenTexture;
    bool mIsSetUp = false;
};
} // namespace loopway
