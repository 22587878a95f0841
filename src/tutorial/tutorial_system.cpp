#include "tutorial/tutorial_system.h"

#include "ecs/scene.h"
#include "engine/scene/behaviour.h"
#include "game/game_state_manager.h"
#include "simulation/jump_component.h"
#include "simulation/level_progress.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_component.h"
#include "simulation/position_component.h"
#include "simulation/tutorial_input_component.h"
#include "simulation/tutorial_revolution_component.h"

namespace loopway
{
TutorialSystem::TutorialSystem(Scene& scene)
    : mSequenceHost(scene.GetObject<engine::Behaviour>()), mLevelProgress(scene.GetObject<LevelProgress>()),
      mLineFiller(scene.GetSystem<LineFillerSystem>()), mInputs(scene.GetComponent<TutorialInputComponent>()),
      mRevolutions(scene.GetComponent<TutorialRevolutionComponent>()),
      mPositions(scene.GetComponent<PositionComponent>()),
      mMovements(scene.GetComponent<MovementComponent>()), mJumps(scene.GetComponent<JumpComponent>())
{
    // Any change of screen drops a pending replay; the demonstration is rebuilt when it is shown again.
    mStateHandle =
        GameStateManager::OnStateChanged.Add([this](GameState) { mSequenceHost.StopAllSequences(); });
}

void TutorialSystem::Teardown()
{
    // The state event outlives the scene.
    GameStateManager::OnStateChanged.Remove(mStateHandle);
}

bool TutorialSystem::IsPositionInJumpRange(float position, const JumpRange& range)
{
    if (range.initiationAngle <= range.terminationAngle)
        return range.initiationAngle <= position && position <= range.terminationAngle;
    return position >= range.initiationAngle || position <= range.terminationAngle;
}

void TutorialSystem::RunFrame()
{
    ProcessJump();
    ProcessRevolutionCompleted();
}

void TutorialSystem::ProcessJump()
{
    for (TutorialInputComponent::Index i{0}; i < mInputs.GetComponentCount(); ++i)
    {
        const Entity owner = mInputs.GetOwner(i);
        const float angle = mPositions.mPositions[mPositions.GetComponentIndex(owner)].x;
        bool inRange = false;
        for (const JumpRange& range : mInputs.mJumpRanges[i])
            inRange = inRange || IsPositionInJumpRange(angle, range);
        const JumpComponent::Index j = mJumps.GetComponentIndex(owner);
        mJumps.mJumpInfo[j] = WithFlag(mJumps.mJumpInfo[j], JumpInfo::IsRequested, inRange);
    }
}

void TutorialSystem::ProcessRevolutionCompleted()
{
    for (TutorialRevolutionComponent::Index i{0}; i < mRevolutions.GetComponentCount(); ++i)
    {
        const Entity owner = mRevolutions.GetOwner(i);
        const float position = mPositions.mPositions[mPositions.GetComponentIndex(owner)].x;
        const float last = mRevolutions.mLastPositions[i];
        mRevolutions.mLastPositions[i] = position;
        const float start = mRevolutions.mEndingPositions[i];
        // Strict on both sides: on the first frame last equals the start and does not count.
        if (position > start && last < start)
            HandleRevolutionComplete(owner, start);
    }
}

void TutorialSystem::HandleRevolutionComplete(Entity entity, float startingPosition)
{
    mPositions.mPositions[mPositions.GetComponentIndex(entity)].x = startingPosition;
    mLineFiller.Snap(entity);
    mMovements.mPerimeterVelocities[mMovements.GetComponentIndex(entity)] = 0;
    mSequenceHost.StartSequence(DelayAndReplay(entity));
}

engine::Sequence TutorialSystem::DelayAndReplay(Entity entity)
{
    co_await engine::WaitSeconds{REPLAY_DELAY_SECONDS};
    mLevelProgress.Reset();
    // The runner may have been destroyed meanwhile (a level start clears the title's demonstration).
    if (mMovements.HasComponent(entity))
        mMovements.mPerimeterVelocities[mMovements.GetComponentIndex(entity)] = 1.0f;
}
} // namespace loopway
