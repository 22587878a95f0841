#pragma once
// Everything a level needs in one World: the ECS scene with its shared objects, stores and systems,
// the templates and the factory, the level's parent node, touch input, trigger physics and (with a
// render device) the level view. The headless runner, the window and the tests all build it the same
// way, so a level runs identically everywhere.

#include "content/ui/tutorial_hint_layout.h"
#include "ecs/scene.h"
#include "game/interaction_point_notifier.h"
#include "game/narrative.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "render/level_transition.h"
#include "render/level_view_rig.h"
#include "simulation/factory.h"
#include "simulation/level_progress.h"

#include <memory>
#include <optional>

namespace loopway
{
namespace engine
{
class Canvas;
class CameraComponent;
class PhysicsWorld;
class SceneObject;
class SequenceHost;
class SceneRenderer;
class World;
} // namespace engine
class InputManager;

struct GameContextOptions
{
    /// With a scene renderer the level view (offscreen textures, level shader) is built too.
    engine::SceneRenderer* SceneRenderer = nullptr;
};

class GameContext
{
  public:
    GameContext(engine::World& world, GameContextOptions options = {});
    /// Empties the level first, so trigger exits still find the stores alive.
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    engine::World& World() { return mWorld; }
    Scene& GetScene() { return mScene; }
    LevelShape& Shape() { return mLevelShape; }
    LevelProgress& Progress() { return mLevelProgress; }
    LevelColors& Colors() { return mLevelColors; }
    Factory& GetFactory() { return *mFactory; }
    Narrative& GetNarrative() { return mNarrative; }
    InteractionPointNotifier& GetInteractionPointNotifier() { return mInteractionPointNotifier; }
    /// The node whose origin is the circle's centre: parent of every level object.
    engine::SceneObject& LevelRoot() { return *mLevelRoot; }
    engine::CameraComponent& MainCamera() { return *mMainCamera; }
    /// Null when built without a renderer.
    LevelViewRig* View() { return mView ? &*mView : nullptr; }
    /// The in-run interface canvas; null when built without a renderer.
    engine::Canvas* RunCanvas() { return mRunCanvas; }
    /// The first-run lesson's caption and tap animation on the run canvas; all null without a renderer.
    const TutorialHintLayout& TutorialHint() const { return mTutorialHint; }
    /// The "LEVEL UP!" label's object on the run canvas; null without a renderer.
    engine::SceneObject* LevelUpObject() const { return mLevelUpObject; }

    /// The main camera's half height: the larger of the screen's aspect (height / width) and 1, so
    /// the whole square around the track stays in view on tall and on wide screens.
    static float CameraSize(float screenWidth, float screenHeight);
    /// Room kept free along the bottom edge (a banner), in canvas units of the 1080-wide reference;
    /// FitView frames the track in what is left. 0 (the default): none.
    void SetBottomRoom(float units) { mBottomRoom = units > 0 ? units : 0.0f; }
    float BottomRoom() const { return mBottomRoom; }
    /// Frames the track for a screen of this size (pixels; call again when it changes): the camera's
    /// half height is CameraSize, and with room kept at the bottom the view zooms out (by one and a half
    /// times the share of the screen the room takes) and moves down so the track sits in the middle
    /// of what is left.
    void FitView(engine::Vec2 screen);

    static constexpr const char* UI_LAYER = "UI";

  private:
    void BuildRunInterface();

    engine::World& mWorld;
    float mBottomRoom = 0;
    Scene mScene;
    LevelShape mLevelShape;
    LevelProgress mLevelProgress;
    LevelColors mLevelColors;
    Narrative mNarrative;
    InteractionPointNotifier mInteractionPointNotifier;
    std::unique_ptr<Factory> mFactory;
    std::unique_ptr<engine::PhysicsWorld> mPhysics;
    engine::SceneObject* mLevelRoot = nullptr;
    engine::CameraComponent* mMainCamera = nullptr;
    InputManager* mInputManager = nullptr;
    engine::SceneObject* mEventSystem = nullptr;
    engine::SequenceHost* mSequenceHost = nullptr;
    std::optional<LevelViewRig> mView;
    engine::Canvas* mRunCanvas = nullptr;
    TutorialHintLayout mTutorialHint;
    std::unique_ptr<LevelUpLabel> mLevelUpLabel;
    engine::SceneObject* mLevelUpObject = nullptr;
};
} // namespace loopway
