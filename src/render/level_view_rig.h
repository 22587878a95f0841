#pragma once
// The scene objects behind the level view, built in code as an editor would hold them:
//
//   LevelView (root)            LevelView, OffscreenTextureManager, LevelTransition behaviours
//     LevelShapeCamera          offscreen camera: on request only, never clears, sees only its layer
//     LevelShapeOffscreenQuad   the quad it renders, level shader, scale (2, 2), Opaque blend
//   <levelParent>/LevelShape    on-screen quad showing the active offscreen texture (Premultiplied)
//     LevelShapeCore            the gradient inside the rim, from vertex colours
//   <levelParent>/LevelShapeAux the transition's quad (in front, scale 0 when idle)
//     LevelShapeAuxCore         the old drawing's core
//
// The camera and its quad live on the "LevelOffscreen" layer, which the main camera stops seeing, so
// neither camera draws the other's quads. LevelViewResizer (on the root) follows the screen: when its
// height, density or the main camera's size change, the textures are made anew at the new density
// and the level is redrawn with the new inch scale.

#include "engine/render/camera_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"

#include <string_view>

namespace loopway
{
class Scene;
class LevelView;
class LevelTransition;
class OffscreenTextureManager;

class LevelViewResizer : public engine::Cloneable<LevelViewResizer, engine::Behaviour>
{
  public:
    LevelView* mView = nullptr;
    OffscreenTextureManager* mTextures = nullptr;
    engine::MeshRenderer* mAuxQuad = nullptr;
    engine::MeshRenderer* mAuxCore = nullptr; // optional
    const engine::CameraComponent* mMainCamera = nullptr;

    /// Checks the screen once per frame, before drawing.
    void LateUpdate() override;
    /// Times the textures were made anew (for tests).
    int Rebuilds() const { return mRebuilds; }

    void References(engine::ReferenceVisitor& refs);

  private:
    engine::Vec2 mScreen{};
    float mDpi = 0, mCameraSize = 0;
    bool mSeen = false;
    int mRebuilds = 0;
};

struct LevelViewRig
{
    static constexpr std::string_view OFFSCREEN_LAYER = "LevelOffscreen";

    engine::SceneObject* Root = nullptr;
    LevelView* View = nullptr;
    OffscreenTextureManager* Textures = nullptr;
    LevelTransition* Transition = nullptr;
    LevelViewResizer* Resizer = nullptr;
    engine::CameraComponent* OffscreenCamera = nullptr;
    engine::MeshRenderer* OffscreenQuad = nullptr;
    engine::MeshRenderer* ScreenQuad = nullptr;
    /// Child of ScreenQuad's object: the gradient inside the rim, from vertex colours.
    engine::MeshRenderer* CoreQuad = nullptr;
    engine::MeshRenderer* AuxQuad = nullptr;
    /// Child of AuxQuad's object: the old drawing's core during a transition.
    engine::MeshRenderer* AuxCoreQuad = nullptr;
    /// The level program (invalid when it failed to compile; the device logged why). Released with the
    /// device.
    engine::ShaderHandle LevelShader;
    int OffscreenLayer = engine::LayerRegistry::INVALID_LAYER;

    /// The bootstrap's part for these objects: textures, then the view (drawing into the active
    /// texture), then the transition.
    void Init(Scene& scene);
};

/// Builds the objects above. levelParent is the node whose origin is the circle's centre (null: a
/// root). The transition's label, current-level source and sound are left for the caller to set.
LevelViewRig BuildLevelViewRig(engine::World& world, engine::SceneRenderer& sceneRenderer,
                               engine::CameraComponent& mainCamera,
                               engine::SceneObject* levelParent = nullptr);
} // namespace loopway
