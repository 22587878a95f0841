#include "flow/game_context.h"

#include "content/entity_templates_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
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

GameContext::GameContext(engine::World& world, GameContextOptions options) : mWorld(world)
{
    RegisterAllComponentFactories();
    // Input first: behaviours update in creation order and everything after reads the touch.
    mInputManager = &world.CreateObject("InputManager").AddComponent<InputManager>();
    mPhysics = std::make_unique<engine::PhysicsWorld>(world);

    auto& cameraObject = world.CreateObject("Main Camera");
    mMainCamera = &cameraObject.AddComponent<engine::CameraComponent>();
    engine::Vec2 screen = world.Input().ScreenSize();
    mMainCamera->mCamera.OrthographicSize = CameraSize(screen.x, screen.y);
    mMainCamera->mCamera.BackgroundColor = engine::Color{0.07f, 0.08f, 0.12f, 1};
    mLevelRoot = &world.CreateObject("Level");

    EntityTemplates templates = BuildEntityTemplates(world);
    mFactory = std::make_unique<Factory>(world, templates, BuildSkinsHolder(world), mLevelRoot);

    // Shared objects, then the stores in table order, then the systems in run order.
    mScene.AddObject<LevelColors>(mLevelColors);
    mScene.AddObject<LevelProgress>(mLevelProgress);
    mScene.AddObject<Factory>(*mFactory);
    mScene.AddObject<LevelShape>(mLevelShape);
    if (options.SceneRenderer)
    {
        mView = BuildLevelViewRig(world, *options.SceneRenderer, *mMainCamera, mLevelRoot);
        mScene.AddObject<LevelView>(*mView->View);
    }
    mScene.AddObject<Narrative>(mNarrative);
    mScene.AddObject<InteractionPointNotifier>(mInteractionPointNotifier);
    AddGameStores(mScene);
    AddGameSystems(mScene);
    mFactory->Init(mScene);
    if (mView)
        mView->Init(mScene);
}

GameContext::~GameContext()
{
    mScene.GetEntityManager().DestroyAllEntities();
    mWorld.Destroy(mLevelRoot);
    if (mView)
        mWorld.Destroy(mView->Root);
    if (!mWorld.IsInFrame())
        mWorld.FreeDestroyed();
    mScene.Teardown();
}
} // namespace loopway
