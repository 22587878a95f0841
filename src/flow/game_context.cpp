#include "flow/game_context.h"

#include "content/entity_templates_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/sequence_host.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "flow/game_scene.h"
#include "render/level_view.h"
#include "simulation/component_factories.h"
#include "simulation/input_manager.h"

#include <algorithm>

namespace loopway
{
float GameContext::CameraSize(float screenWidth, float screenHeight)
{
    return std::max(1.0f, screenWidth > 0 ? screenHeight / screenWidth : 1.0f);
}

void GameContext::FitView(engine::Vec2 screen)
{
    engine::Camera& camera = mMainCamera->mCamera;
    camera.OrthographicSize = CameraSize(screen.x, screen.y);
    // The canvases are 1080 units wide (they match the width): this screen is that many units tall.
    const float height = screen.x > 0 ? 1080.0f * screen.y / screen.x : 0.0f;
    // Zoomed out a little more than the room alone asks, so a 3:4 screen's title keeps even gaps
    // between its bars, name, track and play row.
    float zoom = 1;
    if (mBottomRoom > 0 && height > mBottomRoom * 3)
        zoom = height / (height - 1.5f * mBottomRoom);
    camera.OrthographicSize *= zoom;
    // Up by half the room: world units per canvas unit are the view's height over the canvas's.
    const float worldPerUnit = height > 0 ? 2 * camera.OrthographicSize / height : 0.0f;
    engine::Transform& transform = mMainCamera->Owner().GetTransform();
    const engine::Vec3 at = transform.LocalPosition();
    transform.SetLocalPosition({at.x, -mBottomRoom * 0.5f * worldPerUnit, at.z});
    camera.Position = {camera.Position.x, -mBottomRoom * 0.5f * worldPerUnit};
}

GameContext::GameContext(engine::World& world, GameContextOptions options) : mWorld(world)
{
    RegisterAllComponentFactories();
    // Input first: behaviours update in creation order and everything after reads the touch.
    mInputManager = &world.CreateObject("InputManager").AddComponent<InputManager>();
    mPhysics = std::make_unique<engine::PhysicsWorld>(world);

    auto& cameraObject = world.CreateObject("Main Camera");
    mMainCamera = &cameraObject.AddComponent<engine::CameraComponent>();
    FitView(world.Input().ScreenSize());
    mMainCamera->mCamera.BackgroundColor = engine::Color{0.07f, 0.08f, 0.12f, 1};
    mLevelRoot = &world.CreateObject("Level");

    EntityTemplates templates = BuildEntityTemplates(world);
    mFactory = std::make_unique<Factory>(world, templates, BuildSkinsHolder(world), mLevelRoot);

    // Shared objects, then the stores in table order, then the systems in run order. The sequence
    // host comes first: systems take it as the scene's behaviour to run their timed steps on.
    mSequenceHost = &world.CreateObject("SceneSequences").AddComponent<engine::SequenceHost>();
    mScene.AddObject<engine::Behaviour>(*mSequenceHost);
    mScene.AddObject<LevelColors>(mLevelColors);
    mScene.AddObject<LevelProgress>(mLevelProgress);
    mScene.AddObject<Factory>(*mFactory);
    mScene.AddObject<LevelShape>(mLevelShape);
    if (options.SceneRenderer)
    {
        mView = BuildLevelViewRig(world, *options.SceneRenderer, *mMainCamera, mLevelRoot);
        mScene.AddObject<LevelView>(*mView->View);
        BuildRunInterface();
    }
    mScene.AddObject<Narrative>(mNarrative);
    mScene.AddObject<InteractionPointNotifier>(mInteractionPointNotifier);
    AddGameStores(mScene);
    AddGameSystems(mScene, GameSystemsOptions{mTutorialHint.Label, mTutorialHint.TapAnimation});
    mFactory->Init(mScene);
    if (mView)
        mView->Init(mScene);
}

void GameContext::BuildRunInterface()
{
    int uiLayer = mWorld.Layers().IdOf(UI_LAYER);
    if (uiLayer == engine::LayerRegistry::INVALID_LAYER)
        uiLayer = mWorld.Layers().Add(UI_LAYER, 100);
    // The interface has its own camera; the track's camera leaves its layer alone.
    mMainCamera->mCullingMask &= ~(std::uint64_t(1) << uiLayer);
    mEventSystem = &mWorld.CreateObject("EventSystem");
    mEventSystem->AddComponent<engine::EventSystem>();
    mRunCanvas = &engine::CreateCanvas(mWorld, "GameRunView", uiLayer);

    engine::RectTransform& levelUp = engine::CreateUiObject(mRunCanvas->Owner(), "LevelUp");
    levelUp.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    levelUp.SetSize({1000, 220});
    auto& text = levelUp.Owner().AddComponent<engine::Text>();
    text.SetText("LEVEL UP!");
    text.SetFontSize(120);
    text.SetBold(true);
    text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    levelUp.Owner().SetActive(false);
    mLevelUpObject = &levelUp.Owner();
    engine::Text* label = &text;
    mLevelUpLabel = std::make_unique<SceneObjectLevelUpLabel>(levelUp.Owner(), [label](engine::Color c)
                                                              { label->SetColor(c); });
    mView->Transition->mLevelUp = mLevelUpLabel.get();

    mTutorialHint = BuildTutorialHint(mRunCanvas->Owner());
}

GameContext::~GameContext()
{
    mScene.GetEntityManager().DestroyAllEntities();
    mWorld.Destroy(mLevelRoot);
    if (mView)
        mWorld.Destroy(mView->Root);
    if (mRunCanvas)
        mWorld.Destroy(&mRunCanvas->Owner());
    if (mEventSystem)
        mWorld.Destroy(mEventSystem);
    mWorld.Destroy(&mMainCamera->Owner());
    // The factory's templates are the World's roots too.
    const EntityTemplates& templates = mFactory->Templates();
    mWorld.Destroy(templates.Player);
    for (engine::SceneObject* object : templates.WarningSigns)
        mWorld.Destroy(object);
    for (engine::SceneObject* object : templates.Entities)
        mWorld.Destroy(object);
    for (engine::SceneObject* object : mFactory->Skins().Skins)
        mWorld.Destroy(object);
    mFactory->DestroySkinnedRunners();
    mWorld.Destroy(&mInputManager->Owner());
    if (!mWorld.IsInFrame())
        mWorld.FreeDestroyed();
    mScene.Teardown();
    // After the teardown: until then a system may still hold the host.
    mWorld.Destroy(&mSequenceHost->Owner());
    if (!mWorld.IsInFrame())
        mWorld.FreeDestroyed();
}
} // namespace loopway
