#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Footstep sound of the runner.
class StepsSoundComponent : public ComponentManager<StepsSoundComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_STEPS_SOUND_COMPONENTS;

    explicit StepsSoundComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// The runner's angle in the previous frame (radians).
    Array<float, CAPACITY> mLastPositions;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mLastPositions[target] = mLastPositions[source];
    }
};
} // namespace loopway
