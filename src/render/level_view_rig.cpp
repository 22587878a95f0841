#include "render/level_view_rig.h"

#include "render/level_shader.h"
#include "render/level_transition.h"
#include "render/level_view.h"
#include "render/offscreen_texture_manager.h"
#include "render/quad.h"

#include <memory>

namespace loopway
{
namespace
{
constexpr int OFFSCREEN_LAYER_DRAW_ORDER = 1000;
constexpr int AUX_SORTING_ORDER = 1; // the old drawing stays in front until it has shrunk away

std::shared_ptr<engine::Mesh> UnitQuad()
{
    auto mesh = std::make_shared<engine::Mesh>();
    Quad::UpdateMeshWithBounds(*mesh, {{-1, -1}, {1, 1}});
    return mesh;
}

std::shared_ptr<engine::Material> DisplayMaterial(engine::SceneRenderer& sceneRenderer)
{
    auto material = std::make_shared<engine::Material>(sceneRenderer.Renderer().ShapeMaterial());
    material->SetBlend(engine::BlendMode::Premultiplied); // the level shader leaves premultiplied colour
    return material;
}
// A child with no transform of its own, drawn with the vertex colours alone: its corners come out
// exactly where the inner ones of its parent's ring do.
engine::MeshRenderer* AddCore(engine::World& world, engine::SceneRenderer& sceneRenderer,
                              std::string_view name, engine::SceneObject& parent)
{
    engine::SceneObject& object = world.CreateObject(std::string(name), &parent);
    // The core is made only of an opaque gradient: drawn without blending, a software renderer
    // neither reads what lies beneath nor mixes it in, over most of the level's pixels.
    auto material = std::make_shared<engine::Material>(sceneRenderer.Renderer().ColorMaterial());
    material->SetBlend(engine::BlendMode::Opaque);
    return &object.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), std::move(material));
}
} // namespace

LevelViewRig BuildLevelViewRig(engine::World& world, engine::SceneRenderer& sceneRenderer,
                               engine::CameraComponent& mainCamera, engine::SceneObject* levelParent)
{
    LevelViewRig rig;
    engine::LayerRegistry& layers = world.Layers();
    rig.OffscreenLayer = layers.IdOf(LevelViewRig::OFFSCREEN_LAYER);
    if (rig.OffscreenLayer == engine::LayerRegistry::INVALID_LAYER)
        rig.OffscreenLayer = layers.Add(LevelViewRig::OFFSCREEN_LAYER, OFFSCREEN_LAYER_DRAW_ORDER);
    mainCamera.mCullingMask &= ~(std::uint64_t(1) << rig.OffscreenLayer);

    rig.Root = &world.CreateObject("LevelView");

    engine::SceneObject& cameraObject = world.CreateObject("LevelShapeCamera", rig.Root);
    cameraObject.SetLayer(rig.OffscreenLayer);
    rig.OffscreenCamera = &cameraObject.AddComponent<engine::CameraComponent>();
    engine::Camera& camera = rig.OffscreenCamera->mCamera;
    camera.OrthographicSize = 1; // the square [-1, 1]² fills the square texture
    camera.RenderOnRequest = true;
    camera.ClearMode = engine::CameraClearMode::None;
    camera.Depth = -100;
    rig.OffscreenCamera->SetLayers({rig.OffscreenLayer});

    rig.LevelShader = LevelShader::Create(sceneRenderer.Renderer().Device());
    engine::SceneObject& quadObject = world.CreateObject("LevelShapeOffscreenQuad", rig.Root);
    quadObject.SetLayer(rig.OffscreenLayer);
    quadObject.GetTransform().SetLocalScale({2, 2});
    rig.OffscreenQuad = &quadObject.AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(),
        std::make_shared<engine::Material>(rig.LevelShader, engine::BlendMode::Opaque));

    engine::SceneObject& screenObject = world.CreateObject("LevelShape", levelParent);
    rig.ScreenQuad =
        &screenObject.AddComponent<engine::MeshRenderer>(UnitQuad(), DisplayMaterial(sceneRenderer));

    // A child with no transform of its own: its corners come out exactly where the ring's inner ones do.
    rig.CoreQuad = AddCore(world, sceneRenderer, "LevelShapeCore", screenObject);

    engine::SceneObject& auxObject = world.CreateObject("LevelShapeAux", levelParent);
    auxObject.GetTransform().SetLocalScale({0, 0});
    rig.AuxQuad = &auxObject.AddComponent<engine::MeshRenderer>(UnitQuad(), DisplayMaterial(sceneRenderer));
    rig.AuxQuad->SetSortingOrder(AUX_SORTING_ORDER);
    rig.AuxCoreQuad = AddCore(world, sceneRenderer, "LevelShapeAuxCore", auxObject);
    rig.AuxCoreQuad->SetSortingOrder(AUX_SORTING_ORDER);

    rig.Textures = &rig.Root->AddComponent<OffscreenTextureManager>();
    rig.Textures->mDevice = &sceneRenderer.Renderer().Device();
    rig.Textures->mMainCamera = &mainCamera;

    rig.View = &rig.Root->AddComponent<LevelView>();
    rig.View->mSceneRenderer = &sceneRenderer;
    rig.View->mMainCamera = &mainCamera;
    rig.View->mLevelShapeCamera = rig.OffscreenCamera;
    rig.View->mLevelShapeMesh = rig.ScreenQuad;
    rig.View->mLevelShapeOffscreenMeshFilter = rig.OffscreenQuad;
    rig.View->mLevelShapeCore = rig.CoreQuad;

    rig.Resizer = &rig.Root->AddComponent<LevelViewResizer>();
    rig.Resizer->mView = rig.View;
    rig.Resizer->mTextures = rig.Textures;
    rig.Resizer->mAuxQuad = rig.AuxQuad;
    rig.Resizer->mAuxCore = rig.AuxCoreQuad;
    rig.Resizer->mMainCamera = &mainCamera;

    rig.Transition = &rig.Root->AddComponent<LevelTransition>();
    rig.Transition->mLevelView = rig.View;
    rig.Transition->mOffscreenTextureManager = rig.Textures;
    rig.Transition->mLevelMeshRendererAux = rig.AuxQuad;
    rig.Transition->mLevelMeshRendererAuxCore = rig.AuxCoreQuad;
    return rig;
}

void LevelViewResizer::LateUpdate()
{
    if (!mView || !mTextures || !mMainCamera)
        return;
    const engine::InputState& input = GetWorld().Input();
    const engine::Vec2 screen = input.ScreenSize();
    const float dpi = input.Dpi();
    const float cameraSize = mMainCamera->mCamera.OrthographicSize;
    const bool changed = !mSeen || screen != mScreen || dpi != mDpi || cameraSize != mCameraSize;
    const bool first = !mSeen;
    mSeen = true;
    mScreen = screen;
    mDpi = dpi;
    mCameraSize = cameraSize;
    if (!changed || first || mTextures->TextureSize() == 0)
        return;
    if (mTextures->Resize())
    {
        ++mRebuilds;
        mView->SetOffscreenTexture(mTextures->GetActiveTexture());
        // A running transition's old drawing is gone with its texture; the blank aux texture hides it.
        if (mAuxQuad && mAuxQuad->GetMaterial())
            mAuxQuad->GetMaterial()->SetMainTexture(
                mView->Device().GetRenderTargetTexture(mTextures->GetAuxTexture()));
        if (mAuxCore && mAuxCore->GetMesh())
            mAuxCore->GetMesh()->Clear();
    }
    // The rim and shadow sizes are in inches: redraw at the new scale (a transition redraws at its end).
    if (mView->IsTrackingLevelShapeChanges())
        mView->OnShapeChanged();
}

void LevelViewRig::Init(Scene& scene)
{
    Textures->Init();
    View->Init(scene);
    View->SetOffscreenTexture(Textures->GetActiveTexture());
    Transition->Init(scene);
}

void LevelViewResizer::References(engine::ReferenceVisitor& refs)
{
    refs(mView, mTextures, mAuxQuad, mAuxCore, mMainCamera);
}
} // namespace loopway
