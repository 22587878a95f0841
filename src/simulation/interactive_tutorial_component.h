/*
 * Stores tutorial progress in parallel arrays that share one component index: the current state,
 * and a simulated press with the angle where it ends. The class holds these values but checks no
 * transition and ends no press by itself. Callers drive it through SetState and ActivateInput.
 */
#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

#include <cstdint>

namespace loopway
{
/// State of the first-run tutorial that runs inside the first level.
class InteractiveTutorialComponent : public ComponentManager<InteractiveTutorialComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_INTERACTIVE_TUTORIAL_COMPONENTS;

    // The numbering sets no order that SetState enforces: it accepts a change from any state to
    // any other.
    enum class State : std::int32_t
    {
        WaitAndShowTapMessage = 0,
        FreezeBeforeObstacle = 1,
        WaitForTap = 2,
        WaitForObstacleToDisappear = 3,
        FreezeBeforeLargeObstacle = 4,
        WaitAndShowLongTapMessage = 5,
        WaitForLongTap = 6,
        WaitForHighJumpCompletion = 7,
        InterruptedHighJump = 8,
        WaitForLargeObstacleToDisappear = 9,
        WaitForTouchRelease = 10,
        WaitForTapAfterObstacleDisappearance = 11,
        Finished = 12,
    };

    explicit InteractiveTutorialComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    Array<State, CAPACITY> mStates;
    /// Track angle at which the simulated held touch ends.
    Array<float, CAPACITY> mInputDeactivationPosition;
    /// True while the tutorial holds the runner's jump request on.
    Array<bool, CAPACITY> mInputActive;

    void SetState(Index index, State state) { mStates[index] = state; }
    void ActivateInput(Index index, float inputDeactivationPosition)
    {
        mInputDeactivationPosition[index] = inputDeactivationPosition;
        mInputActive[index] = true;
    }

  protected:
    // The deactivation angle is not set here, so it has meaning only after ActivateInput has
    // stored it along with the flag.
    void OnComponentCreated(Index index) override
    {
        mStates[index] = State::WaitAndShowTapMessage;
        mInputActive[index] = false;
    }
    // Each array must be copied here; one left out would leave its value behind at the old index.
    void MoveComponent(Index source, Index target) override
    {
        mStates[target] = mStates[source];
        mInputDeactivationPosition[target] = mInputDeactivationPosition[source];
        mInputActive[target] = mInputActive[source];
    }
};
} // namespace loopway
