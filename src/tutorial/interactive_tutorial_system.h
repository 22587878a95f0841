#pragma once
// InteractiveTutorialSystem: the lessons of the first level (run order 20). A state machine of 13
// states (InteractiveTutorialComponent::State) walked once per frame while the level holds a tutorial
// component; it acts only through the game's own means:
//   - it removes the runner's InputComponent during a lesson, so the player's touches do nothing, and
//     creates it again afterwards;
//   - it sets the runner's JumpInfo::IsRequested to simulate a held touch (JumpSystem sees it in the
//     next frame, since this system runs after it);
//   - it shortens the remaining life of the reappearing obstacle, moves its next warning sign a quarter
//     turn ahead of the runner and enlarges its later appearances;
//   - it freezes and releases the run through the InteractionPointNotifier (the run controller then
//     runs only the footsteps, input and tutorial systems).
//
// Normal path: WaitAndShowTapMessage → FreezeBeforeObstacle → WaitForTap → WaitForObstacleToDisappear
// → WaitAndShowLongTapMessage → FreezeBeforeLargeObstacle → WaitForLongTap → WaitForHighJumpCompletion
// → WaitForLargeObstacleToDisappear → WaitForTouchRelease → WaitForTapAfterObstacleDisappearance →
// Finished. A runner in the air when it reaches a lesson's window skips that lesson. A level start
// begins again at WaitAndShowTapMessage; a death or a cancelled run ends it (Finished). The lesson plays
// at every start of the first level: nothing stored suppresses it.
//
// Every store is addressed at slot 0: the tutorial component, the runner (PlayerComponent), the
// obstacle (KillComponent), the reappearing obstacle (ReappearanceComponent) and its warning sign
// (SpawnerComponent). The runner is assumed to move toward increasing angles.

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "engine/core/event.h"
#include "engine/scene/object_ref.h"
#include "game/run_outcome_handler.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/player_death_info.h"

#include <array>
#include <optional>
#include <string>

namespace loopway
{
namespace engine
{
class Animator;
class SceneObject;
class Text;
} // namespace engine
class Scene;
class GameRun;
class InteractionPointNotifier;
class LevelProgress;
class PositionComponent;
class PhysicsComponent;
class PlayerComponent;
class KillComponent;
class ReappearanceComponent;
class SpawnerComponent;
class EntityDefinitionComponent;
class InputComponent;
class JumpComponent;
class KillSystem;

/// What OnTutorialStepReached reports.
struct TutorialStepInfo
{
    /// The StepId value plus 1 (1, 2, 3).
    int stepId = 0;
    /// STEP_NAMES[StepId].
    std::string stepName;
    /// Painted share of the circle so far, whole percent, truncated.
    int score = 0;
};

class InteractiveTutorialSystem : public Processor
{
  public:
    using State = InteractiveTutorialComponent::State;

    enum class StepId : int
    {
        TapToJump = 0,
        TapLongerToJumpHigher = 1,
        CompleteTheCircle = 2,
    };
    static constexpr int STEP_COUNT = 3;
    static constexpr int STATE_COUNT = 13;

    /// Analytics names of the steps, indexed by StepId.
    static constexpr std::array<const char*, STEP_COUNT> STEP_NAMES = {
        "tap_to_jump", "tap_longer_to_jump_higher", "complete_the_circle"};
    static constexpr const char* TAP_TO_JUMP_MESSAGE = "TAP TO JUMP";
    static constexpr const char* TAP_AND_HOLD_MESSAGE = "TAP AND HOLD TO JUMP HIGHER";
    static constexpr const char* COMPLETE_THE_CIRCLE_MESSAGE = "COMPLETE THE CIRCLE";
    /// Triggers of the tap animation's Animator.
    static constexpr const char* TAP_TRIGGER = "Tap";
    static constexpr const char* LONG_TAP_TRIGGER = "LongTap";

    /// The tap lesson freezes while the obstacle is this far ahead (radians, both ends inclusive).
    static constexpr float TAP_WINDOW_NEAR = 0.15f;
    static constexpr float TAP_WINDOW_FAR = 0.2f;
    /// The hold lesson's window (radians, both ends inclusive).
    static constexpr float LONG_TAP_WINDOW_NEAR = 0.25f;
    static constexpr float LONG_TAP_WINDOW_FAR = 0.3f;
    /// Seconds the obstacle stays once its lesson's window is reached.
    static constexpr float OBSTACLE_LIFETIME_AFTER_TAP = 0.6f;
    static constexpr float OBSTACLE_LIFETIME_AFTER_LONG_TAP = 1.0f;
    /// Later appearances of the obstacle are this much larger.
    static constexpr float LARGE_OBSTACLE_SCALE = 2.5f;
    /// How far past the touch angle the simulated hold lasts (radians).
    static constexpr float TAP_HOLD_DISTANCE = 0.1f;
    static constexpr float LONG_TAP_HOLD_DISTANCE = 0.22f;
    /// The obstacle's next warning sign goes this far ahead of the runner (a quarter turn).
    static constexpr float SPAWNER_OFFSET = 1.5707964f;
    /// A deactivation angle more than this behind the runner has wrapped past 2π and is still ahead.
    static constexpr float DEACTIVATION_RANGE = 3.1415927f;

    /// label and tapAnimation may be null (headless): the lessons run the same, only unseen. The tap
    /// animation's Animator (on it or below it) needs the triggers "Tap" and "LongTap". Subscribes to
    /// KillSystem::OnPlayerKilled; the run controller's events follow in Init.
    InteractiveTutorialSystem(Scene& scene, engine::Text* label, engine::SceneObject* tapAnimation);

    /// Subscribes OnLevelStarted and OnGameCancelled to the controller's events. Called by the run
    /// controller's Init: the controller joins the scene after the systems are built. Once only.
    void Init(GameRun& gameRunController);

    void RunFrame() override;
    /// Removes the subscriptions (the run controller's only while it lives).
    void Teardown() override;

    /// Raised when a lesson is reached. Listeners may unsubscribe during the raise.
    engine::Event<const TutorialStepInfo&> OnTutorialStepReached;

    /// Hides the hints and ends the tutorial.
    void StopTutorial();

    void OnLevelStarted(LevelMode levelMode, ChallengeType challengeType);
    void OnGameCancelled();
    void OnPlayerKilled(const PlayerDeathInfo& info);

    /// The tutorial's state; Finished when the level has no tutorial.
    State CurrentState() const;

  private:
    using Handler = void (InteractiveTutorialSystem::*)();

    // State handlers, in State order.
    void WaitAndShowTapMessage();
    void FreezeBeforeObstacle();
    void WaitForTap();
    void WaitForObstacleToDisappear();
    void FreezeBeforeLargeObstacle();
    void WaitAndShowLongTapMessage();
    void WaitForLongTap();
    void WaitForHighJumpCompletion();
    void InterruptedHighJump();
    void WaitForLargeObstacleToDisappear();
    void WaitForTouchRelease();
    void WaitForTapAfterObstacleDisappearance();
    void Finished() {}

    void SetState(State state);
    Entity GetPlayerEntity() const;
    float GetPlayerPosition() const;
    /// How far ahead the obstacle (the first killing element) is, in radians [0, 2π); nullopt when
    /// there is none with a position (gone already, or a level 1 without one).
    std::optional<float> DistanceToObstacle() const;
    bool IsPlayerGrounded() const;
    bool PlayerHasInput() const;
    void RemoveInput();
    void RecreateInput();
    void ShowMessage(const char* text);
    void ShowTapAnimation();
    void ShowLongTapAnimation();
    void HideHints();
    void SetObstacleRemainingLifeTime(float seconds);
    void ScaleEntityDefinition(float factor);
    void NotifyTutorialStepReached(StepId stepId);
    void Freeze();
    void Unfreeze();

    InteractionPointNotifier& mInteractionPointNotifier;
    LevelProgress& mLevelProgress;
    InteractiveTutorialComponent& mTutorials;
    PositionComponent& mPositions;
    PhysicsComponent& mPhysics;
    PlayerComponent& mPlayers;
    KillComponent& mKills;
    ReappearanceComponent& mReappearances;
    SpawnerComponent& mSpawners;
    EntityDefinitionComponent& mDefinitions;
    InputComponent& mInputs;
    JumpComponent& mJumps;
    KillSystem& mKillSystem;

    engine::Text* mLabel;
    engine::SceneObject* mTapAnimation;
    engine::Animator* mTapAnimator = nullptr;

    std::array<Handler, STATE_COUNT> mStateHandlers;

    GameRun* mGameRunController = nullptr;
    // Scoped: they end with this system, and are safe if the controller went first.
    engine::EventConnection mLevelStartedConnection, mGameCancelledConnection;
    engine::EventHandle mPlayerKilledHandle;
    bool mIsTornDown = false;
};
} // namespace loopway
