#include "tutorial/tutorial_controller.h"

#include "engine/core/assert.h"
#include "engine/render/camera_component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/sequence_host.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "render/level_view.h"
#include "simulation/facing_component.h"
#include "simulation/facing_system.h"
#include "simulation/jump_component.h"
#include "simulation/jump_system.h"
#include "simulation/line_filler_component.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_component.h"
#include "simulation/movement_system.h"
#include "simulation/physics_component.h"
#include "simulation/physics_system.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"
#include "simulation/tutorial_input_component.h"
#include "simulation/tutorial_revolution_component.h"
#include "tutorial/tutorial_script.h"
#include "tutorial/tutorial_system.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace loopway
{
namespace
{
template <typename T> void Store(Scene& scene)
{
    scene.AddComponent<T>(std::make_unique<T>(scene));
}
template <typename T> void System(Scene& scene)
{
    scene.AddSystem<T>(std::make_unique<T>(scene));
}
} // namespace

TutorialController::TutorialController(const TutorialController& other)
    : Cloneable(other), mTutorialScript(other.mTutorialScript), mLevelView(other.mLevelView),
      mElementsCamera(other.mElementsCamera), mLevelShapeCamera(other.mLevelShapeCamera),
      mLevelShapeMesh(other.mLevelShapeMesh), mTargetImage(other.mTargetImage), mCanvas(other.mCanvas),
      mSceneRenderer(other.mSceneRenderer), mSequenceHost(other.mSequenceHost), mWorldRoot(other.mWorldRoot)
{
}

TutorialController::~TutorialController() = default;

void TutorialController::References(engine::ReferenceVisitor& refs)
{
    refs(mTutorialScript, mTargetImage, mCanvas, mSequenceHost, mLevelView, mElementsCamera,
         mLevelShapeCamera, mLevelShapeMesh, mWorldRoot);
}

float TutorialController::ElementsCameraSize(engine::Vec2 panelSize)
{
    return panelSize.x < panelSize.y && panelSize.x > 0 ? panelSize.y / panelSize.x : 1.0f;
}

engine::Vec2 TutorialController::GetRequiredOffscreenTextureSize() const
{
    auto* rect = Owner().GetComponent<engine::RectTransform>();
    LOOPWAY_ASSERT(rect != nullptr, "TutorialController belongs on a UI object (its panel)");
    const float scale = mCanvas ? mCanvas->ScaleFactor() : 1.0f;
    return rect->Size() * scale;
}

engine::RenderTargetHandle TutorialController::CreateOffscreenTexture(engine::Vec2 size) const
{
    // At least one texel: a panel laid out to nothing still gets a valid (tiny) target.
    const int width = std::max(1, int(std::lround(size.x)));
    const int height = std::max(1, int(std::lround(size.y)));
    return mLevelView->Device().CreateRenderTarget(width, height, engine::TextureFilter::Point, true);
}

void TutorialController::Awake()
{
    LOOPWAY_ASSERT(mTutorialScript && mLevelView && mElementsCamera && mLevelShapeMesh && mTargetImage &&
                       mSceneRenderer && mSequenceHost,
                   "TutorialController needs every editor-set reference (see the tutorial popup's layout)");
    LOOPWAY_ASSERT(!mIsSetUp, "TutorialController set up twice");

    // 1. The scene's shared objects; the sequence host is its behaviour object.
    mScene.AddObject<engine::Behaviour>(*mSequenceHost);
    mScene.AddObject<LevelColors>(mLevelColors);
    mScene.AddObject<LevelProgress>(mLevelProgress);
    mScene.AddObject<LevelShape>(mLevelShape);
    mScene.AddObject<LevelView>(*mLevelView);
    mLevelView->Init(mScene);

    // 2. The camera sees at least the square [-1, 1]², whatever the panel's shape.
    const engine::Vec2 size = GetRequiredOffscreenTextureSize();
    mElementsCamera->mCamera.OrthographicSize = ElementsCameraSize(size);

    // 3. The track texture is the largest square that fits; the panel's covers it all.
    const float side = std::min(size.x, size.y);
    mLevelShapeOffscreenTexture = CreateOffscreenTexture({side, side});
    mCompleteOffscreenTexture = CreateOffscreenTexture(size);

    // 4. Image ← panel texture ← elements camera; track quad ← track texture ← level view.
    engine::RenderDevice& device = mLevelView->Device();
    mTargetImage->SetTexture(device.GetRenderTargetTexture(mCompleteOffscreenTexture), {0, 0}, {1, 1},
                             engine::BlendMode::Premultiplied);
    mElementsCamera->mCamera.Target = mCompleteOffscreenTexture;
    mLevelView->SetOffscreenTexture(mLevelShapeOffscreenTexture);

    // 5, 6. Shape and colours (each redraws the track).
    mLevelShape.SetRadius(TRACK_RADIUS);
    mLevelColors.SetColors(TRACK_COLOR, TRACK_COLOR, {0, 0, 0, 0});
    mLevelColors.SetLineColor({0, 0, 0, 1});
    mLevelColors.SetBackgroundColor({1, 1, 1, 0});

    // 7. Stores.
    Store<PositionComponent>(mScene);
    Store<MovementComponent>(mScene);
    Store<PhysicsComponent>(mScene);
    Store<FacingComponent>(mScene);
    Store<JumpComponent>(mScene);
    Store<LineFillerComponent>(mScene);
    Store<TutorialInputComponent>(mScene);
    Store<TutorialRevolutionComponent>(mScene);

    // 8. Systems in frame order.
    System<JumpSystem>(mScene);        // scripted requests → launch, landing
    System<MovementSystem>(mScene);    // angle
    System<PhysicsSystem>(mScene);     // height, grounded
    System<FacingSystem>(mScene);      // rotation from angle
    System<LineFillerSystem>(mScene);  // grounded arcs → painted track
    System<PositioningSystem>(mScene); // state → scene objects
    System<TutorialSystem>(mScene);    // jump ranges, lap and replay
    mIsSetUp = true;

    // 9. The demonstration's first frame.
    mTutorialScript->Init(mScene);
    mScene.RunFrame();
    Render();
}

void TutorialController::OnEnable()
{
    if (!mIsSetUp)
        return;
    mTutorialScript->Restart();
    mScene.RunFrame();
    Render();
}

void TutorialController::OnDisable()
{
    if (!mIsSetUp)
        return;
    // A replay still waiting must not wake up on the next opening.
    mSequenceHost->StopAllSequences();
    mScene.GetEntityManager().DestroyAllEntities();
}

void TutorialController::Update()
{
    mScene.RunFrame();
    Render();
}

void TutorialController::Render()
{
    mSceneRenderer->RenderCamera(Owner().GetWorld(), *mElementsCamera);
}

void TutorialController::OnDestroy()
{
    if (mIsSetUp)
    {
        mScene.GetEntityManager().DestroyAllEntities();
        mScene.Teardown();
        mIsSetUp = false;
    }
    // The level view listens to this controller's colours, progress and shape: it goes first.
    if (engine::SceneObject* root = mWorldRoot.Get())
        Owner().GetWorld().Destroy(root);
    ReleaseTextures();
}

void TutorialController::ReleaseTextures()
{
    if (!mLevelView || !mSceneRenderer)
        return;
    engine::RenderDevice& device = mSceneRenderer->Renderer().Device();
    for (engine::RenderTargetHandle* target : {&mLevelShapeOffscreenTexture, &mCompleteOffscreenTexture})
    {
        if (device.IsLive(*target))
            device.DestroyRenderTarget(*target);
        *target = {};
    }
}
} // namespace loopway
