/*
 * Each frame RunFrame calls the one handler that matches the state stored in the tutorial
 * component, then sets or clears the runner's jump request. Handlers hand work to each other
 * through that stored state and through mInputActive, which marks a simulated hold in progress and
 * is ended by RunFrame, not by the handler that began it. Both lessons follow the same pattern:
 * hint, freeze inside a distance window, wait for a real touch, release with a simulated hold,
 * then wait for the obstacle to go. Events from the run and the kill system rewrite the state from
 * outside, between these steps.
 */
#include "tutorial/interactive_tutorial_system.h"

#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/game_run.h"
#include "game/interaction_point_notifier.h"
#include "geometry/math.h"
#include "simulation/entity_definition_component.h"
#include "simulation/input_component.h"
#include "simulation/input_manager.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
#include "simulation/physics_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/reappearance_component.h"
#include "simulation/spawner_component.h"

#include <cmath>
#include <optional>

namespace loopway
{
namespace
{
// Without an input manager this and the two helpers below answer false. The waiting states then
// stay where they are, and WaitForHighJumpCompletion takes it as a lifted finger.
bool IsTouch()
{
    const InputManager* input = InputManager::Instance();
    return input && input->IsTouch();
}
bool IsTouchBegin()
{
    const InputManager* input = InputManager::Instance();
    return input && input->IsTouchBegin();
}
bool IsClick()
{
    const InputManager* input = InputManager::Instance();
    return input && input->IsClick();
}
} // namespace

// The stores, objects and kill system are looked up once and kept as references, so they must be
// in the scene before this system is built and must outlive it.
InteractiveTutorialSystem::InteractiveTutorialSystem(Scene& scene, engine::Text* label,
                                                     engine::SceneObject* tapAnimation)
    : mInteractionPointNotifier(scene.GetObject<InteractionPointNotifier>()),
      mLevelProgress(scene.GetObject<LevelProgress>()),
      mTutorials(scene.GetComponent<InteractiveTutorialComponent>()),
      mPositions(scene.GetComponent<PositionComponent>()), mPhysics(scene.GetComponent<PhysicsComponent>()),
      mPlayers(scene.GetComponent<PlayerComponent>()), mKills(scene.GetComponent<KillComponent>()),
      mReappearances(scene.GetComponent<ReappearanceComponent>()),
      mSpawners(scene.GetComponent<SpawnerComponent>()),
      mDefinitions(scene.GetComponent<EntityDefinitionComponent>()),
      mInputs(scene.GetComponent<InputComponent>()), mJumps(scene.GetComponent<JumpComponent>()),
      mKillSystem(scene.GetSystem<KillSystem>()), mLabel(label), mTapAnimation(tapAnimation)
{
    // Indexed by the state's value.
    mStateHandlers = {
        &InteractiveTutorialSystem::WaitAndShowTapMessage,
        &InteractiveTutorialSystem::FreezeBeforeObstacle,
        &InteractiveTutorialSystem::WaitForTap,
        &InteractiveTutorialSystem::WaitForObstacleToDisappear,
        &InteractiveTutorialSystem::FreezeBeforeLargeObstacle,
        &InteractiveTutorialSystem::WaitAndShowLongTapMessage,
        &InteractiveTutorialSystem::WaitForLongTap,
        &InteractiveTutorialSystem::WaitForHighJumpCompletion,
        &InteractiveTutorialSystem::InterruptedHighJump,
        &InteractiveTutorialSystem::WaitForLargeObstacleToDisappear,
        &InteractiveTutorialSystem::WaitForTouchRelease,
        &InteractiveTutorialSystem::WaitForTapAfterObstacleDisappearance,
        &InteractiveTutorialSystem::Finished,
    };
    if (mTapAnimation)
    {
        mTapAnimator = mTapAnimation->GetComponentInChildren<engine::Animator>(true);
        // The two animation helpers check only mTapAnimation before they use mTapAnimator, so an
        // object without an Animator has to be caught here.
        LOOPWAY_ASSERT(mTapAnimator != nullptr,
                       "InteractiveTutorialSystem: the tap animation object needs an Animator");
    }
    // The callback captures this, so Teardown has to remove it, and the handle is kept for that.
    mPlayerKilledHandle =
        mKillSystem.OnPlayerKilled.Add([this](const PlayerDeathInfo& info) { OnPlayerKilled(info); });
}

void InteractiveTutorialSystem::Init(GameRun& gameRunController)
{
    LOOPWAY_ASSERT(mGameRunController == nullptr, "InteractiveTutorialSystem::Init called twice");
    mGameRunController = &gameRunController;
    mLevelStartedConnection =
        gameRunController.OnLevelStarted.Connect([this](LevelMode levelMode, ChallengeType challengeType)
                                                 { OnLevelStarted(levelMode, challengeType); });
    mGameCancelledConnection = gameRunController.OnGameCancelled.Connect([this] { OnGameCancelled(); });
}

void InteractiveTutorialSystem::Teardown()
{
    // A second call must not remove the same kill handle again.
    if (mIsTornDown)
        return;
    mIsTornDown = true;
    mKillSystem.OnPlayerKilled.Remove(mPlayerKilledHandle);
    mLevelStartedConnection.Disconnect();
    mGameCancelledConnection.Disconnect();
    mGameRunController = nullptr;
}

// --- Every frame ------------------------------------------------------------------------------------

void InteractiveTutorialSystem::RunFrame()
{
    // Also leaves the jump flag untouched in levels without a tutorial.
    if (mTutorials.GetCount() == 0)
        return;
    // A tutorial component without a runner is left alone (nothing to teach).
    if (mPlayers.GetCount() == 0)
        return;
    const InteractiveTutorialComponent::Index slot{0};
    (this->*mStateHandlers[std::size_t(mTutorials.mStates[slot])])();

    // The handler runs first, so a hold it has just activated sets the request in this same frame.
    const Entity player = GetPlayerEntity();
    const JumpComponent::Index jump = mJumps.GetComponentIndexOptional(player);
    if (!jump.IsValid())
        return;
    // The request is still set in the frame that reaches the deactivation angle. It is cleared by
    // the other branch one frame later.
    if (mTutorials.mInputActive[slot])
    {
        mJumps.mJumpInfo[jump] |= JumpInfo::IsRequested;
        // Not wrapped: a deactivation angle past 2π stays ahead until the runner's angle wraps too.
        const float d = GetPlayerPosition() - mTutorials.mInputDeactivationPosition[slot];
        // A hold begun at 6.2 with a distance of 0.1 ends at 6.3, stored wrapped as about 0.017.
        // At 6.2 the difference is about 6.18, above π, so the hold goes on. Once the runner has
        // wrapped to 0.02 the difference is about 0.003 and the hold ends.
        if (d >= 0 && std::fabs(d) < DEACTIVATION_RANGE)
            mTutorials.mInputActive[slot] = false;
    }
    else
        mJumps.mJumpInfo[jump] &= ~JumpInfo::IsRequested;
}

// --- State handlers ---------------------------------------------------------------------------------

void InteractiveTutorialSystem::WaitAndShowTapMessage()
{
    // The first obstacle has not appeared yet (or, in a first level the lesson was not made for, is
    // waiting to come back and has nothing on the track to measure against).
    if (mReappearances.GetCount() == 0 || mKills.GetCount() == 0)
        return;
    // Runs once per visit, because the state is left at the end of this same call.
    ScaleEntityDefinition(LARGE_OBSTACLE_SCALE);
    // A level 1 of other content may show no obstacle to jump (a rebounder first): the step is
    // passed over without its hint, and the next state sees no obstacle either and moves on.
    const std::optional<float> d = DistanceToObstacle();
    // The early hint needs the obstacle at least 0.2 ahead. Any closer and it is left to the next
    // state, which shows the hint itself when it freezes.
    if (d && *d >= TAP_WINDOW_FAR && IsPlayerGrounded())
    {
        ShowMessage(TAP_TO_JUMP_MESSAGE);
        ShowTapAnimation();
        RemoveInput();
    }
    // Reported even when the hint was passed over, so listeners get the step either way.
    NotifyTutorialStepReached(StepId::TapToJump);
    SetState(State::FreezeBeforeObstacle);
}

void InteractiveTutorialSystem::FreezeBeforeObstacle()
{
    // An obstacle that is gone already cannot be jumped: the lesson is over.
    const float d = DistanceToObstacle().value_or(0.0f);
    // At 0.18 on the ground the run freezes; at 1.0 the state just waits. In the air inside the
    // window it also waits, until the distance falls below 0.15 and the lesson is skipped. The
    // window is only 0.05 wide, so a single step from 0.21 to 0.14 skips it too.
    if (d >= TAP_WINDOW_NEAR && d <= TAP_WINDOW_FAR && IsPlayerGrounded())
    {
        ShowMessage(TAP_TO_JUMP_MESSAGE);
        ShowTapAnimation();
        Freeze();
        RemoveInput();
        SetState(State::WaitForTap);
    }
    else if (d < TAP_WINDOW_NEAR)
        SetState(State::WaitForObstacleToDisappear);
    else
        return;
    // Reached only when the state is being left, frozen or skipped. Setting it while still
    // approaching would restart the obstacle's countdown every frame.
    SetObstacleRemainingLifeTime(OBSTACLE_LIFETIME_AFTER_TAP);
}

void InteractiveTutorialSystem::WaitForTap()
{
    // Asks the input manager directly, since the runner's own input component has been removed by
    // now.
    if (!IsTouchBegin())
        return;
    HideHints();
    Unfreeze();
    mTutorials.ActivateInput(InteractiveTutorialComponent::Index{0},
                             utils::Math::Wrap(GetPlayerPosition() + TAP_HOLD_DISTANCE, utils::Math::TWO_PI));
    SetState(State::WaitForObstacleToDisappear);
}

void InteractiveTutorialSystem::WaitForObstacleToDisappear()
{
    // A skipped lesson arrives here with the hint from the first state still on screen.
    HideHints();
    // The player's input comes back only after the simulated hold has ended, so the two never
    // drive the jump together. After a skipped lesson there is no hold and it returns at once.
    if (!mTutorials.mInputActive[InteractiveTutorialComponent::Index{0}])
        RecreateInput();
    // Counts the whole store, so any other killing element in the level also holds the tutorial
    // here.
    if (mKills.GetCount() > 0)
        return;
    // The obstacle expired and its next warning sign stands at a random angle: it goes a quarter turn
    // ahead of the runner instead.
    if (mSpawners.GetCount() > 0)
    {
        // With no sign in the store, or one without a position, nothing is moved and the lesson
        // still goes on.
        const Entity sign = mSpawners.GetOwner(SpawnerComponent::Index{0});
        const PositionComponent::Index at = mPositions.GetComponentIndexOptional(sign);
        if (at.IsValid())
            mPositions.mPositions[at].x = GetPlayerPosition() + SPAWNER_OFFSET;
    }
    SetState(State::WaitAndShowLongTapMessage);
}

void InteractiveTutorialSystem::WaitAndShowLongTapMessage()
{
    if (mReappearances.GetCount() == 0)
        return; // the obstacle has not reappeared yet
    // No minimum distance is asked for here, unlike in the tap lesson. If the obstacle is already
    // inside the window, the next state shows the same hint again and freezes.
    if (DistanceToObstacle() && IsPlayerGrounded())
    {
        ShowMessage(TAP_AND_HOLD_MESSAGE);
        ShowLongTapAnimation();
        RemoveInput();
    }
    NotifyTutorialStepReached(StepId::TapLongerToJumpHigher);
    SetState(State::FreezeBeforeLargeObstacle);
}

void InteractiveTutorialSystem::FreezeBeforeLargeObstacle()
{
    const float d = DistanceToObstacle().value_or(0.0f);
    // Same choice as in FreezeBeforeObstacle with a window farther out: 0.27 on the ground
    // freezes, 0.2 skips the lesson. A missing obstacle counts as distance 0 and skips it as well.
    if (d >= LONG_TAP_WINDOW_NEAR && d <= LONG_TAP_WINDOW_FAR && IsPlayerGrounded())
    {
        ShowMessage(TAP_AND_HOLD_MESSAGE);
        ShowLongTapAnimation();
        Freeze();
        RemoveInput();
        SetState(State::WaitForLongTap);
    }
    else if (d < LONG_TAP_WINDOW_NEAR)
        SetState(State::WaitForLargeObstacleToDisappear);
    else
        return;
    SetObstacleRemainingLifeTime(OBSTACLE_LIFETIME_AFTER_LONG_TAP);
}

void InteractiveTutorialSystem::WaitForLongTap()
{
    if (!IsTouchBegin())
        return;
    HideHints();
    Unfreeze();
    // If the run froze 0.28 before the obstacle, the hold ends 0.22 farther on, 0.06 short of
    // where the obstacle stood.
    mTutorials.ActivateInput(
        InteractiveTutorialComponent::Index{0},
        utils::Math::Wrap(GetPlayerPosition() + LONG_TAP_HOLD_DISTANCE, utils::Math::TWO_PI));
    SetState(State::WaitForHighJumpCompletion);
}

void InteractiveTutorialSystem::WaitForHighJumpCompletion()
{
    // RunFrame ends the hold after the handler has run, so this state notices it one frame later.
    if (mTutorials.mInputActive[InteractiveTutorialComponent::Index{0}])
    {
        // The simulated hold drives the jump; the real finger is only checked to see that the
        // player is holding along.
        if (IsTouch())
            return;
        // Let go too early: the world stops mid-jump until the finger is back.
        ShowMessage(TAP_AND_HOLD_MESSAGE);
        ShowLongTapAnimation();
        Freeze();
        SetState(State::InterruptedHighJump);
        return;
    }
    // The runner passed the deactivation angle: the player plays on.
    RecreateInput();
    SetState(State::WaitForLargeObstacleToDisappear);
}

void InteractiveTutorialSystem::InterruptedHighJump()
{
    // Any finger that is down counts here, not just a new touch.
    if (!IsTouch())
        return;
    HideHints();
    Unfreeze(); // the simulated hold goes on
    // The hold is not activated again, so its first deactivation angle still stands. The player
    // can let go and resume several times within one jump.
    SetState(State::WaitForHighJumpCompletion);
}

void InteractiveTutorialSystem::WaitForLargeObstacleToDisappear()
{
    // Must come before the closing message below, which would otherwise be hidden in the call that
    // shows it.
    HideHints();
    // A hold lesson skipped after its hint took the input away would leave the runner without it.
    if (!mTutorials.mInputActive[InteractiveTutorialComponent::Index{0}])
        RecreateInput();
    // The closing message waits until no killing element is left in the level.
    if (mKills.GetCount() > 0)
        return;
    ShowMessage(COMPLETE_THE_CIRCLE_MESSAGE);
    Freeze();
    NotifyTutorialStepReached(StepId::CompleteTheCircle);
    SetState(State::WaitForTouchRelease);
}

void InteractiveTutorialSystem::WaitForTouchRelease()
{
    // Without this separate state, the touch that made the jump could go on to dismiss the closing
    // message.
    if (IsTouch())
        return; // a finger still down from the jump is lifted first
    SetState(State::WaitForTapAfterObstacleDisappearance);
}

void InteractiveTutorialSystem::WaitForTapAfterObstacleDisappearance()
{
    if (!IsClick())
        return;
    HideHints();
    Unfreeze();
    // The empty handler ends the lessons, but RunFrame still clears the jump request every frame
    // while the component exists.
    SetState(State::Finished);
}

// --- Outside events ---------------------------------------------------------------------------------

void InteractiveTutorialSystem::StopTutorial()
{
    HideHints();
    SetState(State::Finished);
}

void InteractiveTutorialSystem::OnLevelStarted(LevelMode levelMode, ChallengeType challengeType)
{
    (void)levelMode;
    (void)challengeType;
    HideHints();
    // Applies to every level mode and challenge type. In a level without a tutorial component the
    // call does nothing.
    SetState(State::WaitAndShowTapMessage);
}

void InteractiveTutorialSystem::OnGameCancelled()
{
    HideHints();
    SetState(State::Finished);
}

void InteractiveTutorialSystem::OnPlayerKilled(const PlayerDeathInfo& info)
{
    (void)info;
    HideHints();
    SetState(State::Finished);
}

InteractiveTutorialSystem::State InteractiveTutorialSystem::CurrentState() const
{
    if (mTutorials.GetCount() == 0)
        return State::Finished;
    return mTutorials.mStates[InteractiveTutorialComponent::Index{0}];
}

// --- Helpers ----------------------------------------------------------------------------------------

void InteractiveTutorialSystem::SetState(State state)
{
    // Level starts, deaths and cancelled runs also arrive in levels without a tutorial, so a
    // missing component is ignored.
    if (mTutorials.GetCount() > 0)
        mTutorials.SetState(InteractiveTutorialComponent::Index{0}, state);
}

Entity InteractiveTutorialSystem::GetPlayerEntity() const
{
    // Needs at least one runner in the store. RunFrame checks this before it calls a handler.
    return mPlayers.GetOwner(PlayerComponent::Index{0});
}

float InteractiveTutorialSystem::GetPlayerPosition() const
{
    const PositionComponent::Index at = mPositions.GetComponentIndexOptional(GetPlayerEntity());
    // A runner without a position counts as standing at angle 0.
    return at.IsValid() ? mPositions.mPositions[at].x : 0.0f;
}

std::optional<float> InteractiveTutorialSystem::DistanceToObstacle() const
{
    if (mKills.GetCount() == 0)
        return std::nullopt;
    const Entity obstacle = mKills.GetOwner(KillComponent::Index{0});
    const PositionComponent::Index at = mPositions.GetComponentIndexOptional(obstacle);
    if (!at.IsValid())
        return std::nullopt;
    // Wrapping keeps the distance right across the 2π seam: a runner at 6.1 and an obstacle at 0.2
    // give -5.9, which becomes about 0.38. An obstacle 0.05 behind the runner reads as about 6.23,
    // almost a full lap ahead, not as passed.
    return utils::Math::Wrap(mPositions.mPositions[at].x - GetPlayerPosition(), utils::Math::TWO_PI);
}

bool InteractiveTutorialSystem::IsPlayerGrounded() const
{
    const PhysicsComponent::Index p = mPhysics.GetComponentIndexOptional(GetPlayerEntity());
    // A runner without physics counts as airborne, so both lessons are skipped without a freeze.
    return p.IsValid() && mPhysics.mIsGrounded[p];
}

bool InteractiveTutorialSystem::PlayerHasInput() const
{
    return mInputs.HasComponent(GetPlayerEntity());
}

void InteractiveTutorialSystem::RemoveInput()
{
    // Only ever one input component: removing a missing one (or adding a second) would be a store
    // error, so both directions look first.
    if (PlayerHasInput())
        mInputs.DestroyComponent(GetPlayerEntity());
}

void InteractiveTutorialSystem::RecreateInput()
{
    if (!PlayerHasInput())
        mInputs.CreateComponent(GetPlayerEntity());
}

void InteractiveTutorialSystem::ShowMessage(const char* text)
{
    if (!mLabel)
        return;
    mLabel->SetText(text);
    mLabel->SetEnabled(true);
}

void InteractiveTutorialSystem::ShowTapAnimation()
{
    if (!mTapAnimation)
        return;
    // HideHints deactivates the object, so it has to be activated again for each hint.
    mTapAnimation->SetActive(true);
    mTapAnimator->SetTrigger(TAP_TRIGGER);
}

void InteractiveTutorialSystem::ShowLongTapAnimation()
{
    if (!mTapAnimation)
        return;
    mTapAnimation->SetActive(true);
    mTapAnimator->SetTrigger(LONG_TAP_TRIGGER);
}

void InteractiveTutorialSystem::HideHints()
{
    if (mLabel)
        mLabel->SetEnabled(false);
    if (mTapAnimation)
        mTapAnimation->SetActive(false);
}

void InteractiveTutorialSystem::SetObstacleRemainingLifeTime(float seconds)
{
    // Overwrites the remaining time instead of capping it: an obstacle with 0.2 seconds left gets
    // the full new value.
    if (mReappearances.GetCount() > 0)
        mReappearances.mLifetimeRemaining[ReappearanceComponent::Index{0}] = seconds;
}

void InteractiveTutorialSystem::ScaleEntityDefinition(float factor)
{
    if (mReappearances.GetCount() == 0)
        return;
    // The reappearance entry names a separate definition entity, and the scale is changed there,
    // not on the obstacle now on the track.
    const Entity definition = mReappearances.mDefinitionEntities[ReappearanceComponent::Index{0}];
    const EntityDefinitionComponent::Index d = mDefinitions.GetComponentIndexOptional(definition);
    if (!d.IsValid())
        return;
    // Changes the stored definition in place, so calls add up: two calls with 2.5 on the same
    // definition make it 6.25 times as large.
    engine::Vec2& scale = mDefinitions.mEntityDefinitions[d].scale;
    scale.x *= factor;
    scale.y *= factor;
}

void InteractiveTutorialSystem::NotifyTutorialStepReached(StepId stepId)
{
    // Nothing is built or computed when nobody listens.
    if (OnTutorialStepReached.Count() == 0)
        return;
    TutorialStepInfo info;
    info.stepId = int(stepId) + 1;
    info.stepName = STEP_NAMES[std::size_t(stepId)];
    // The fill is an angle in radians. A fill of 3.0 gives 3.0 / 6.283 × 100 = 47.7, reported as
    // 47.
    info.score = int(mLevelProgress.TotalFill() / utils::Math::TWO_PI * 100.0f);
    OnTutorialStepReached.Raise(info);
}

void InteractiveTutorialSystem::Freeze()
{
    // Every state entered after a freeze leads to a handler that calls Unfreeze once the player
    // has responded. A new freeze needs such a partner, or the run stays stopped.
    mInteractionPointNotifier.NotifyInteractionPointReached();
}

void InteractiveTutorialSystem::Unfreeze()
{
    mInteractionPointNotifier.NotifyUserInteractionCompleted();
}
} // namespace loopway
