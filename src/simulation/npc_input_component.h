#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Timer-driven jumping of bouncing obstacles.
class NpcInputComponent : public ComponentManager<NpcInputComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_NPC_INPUT_COMPONENTS;

    explicit NpcInputComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds since the obstacle last landed.
    Array<float, CAPACITY> mTimeSinceGrounding;
    /// Seconds to rest on the ground between jumps; set from the level element.
    Array<float, CAPACITY> mJumpDelayInterval;
    /// Whether it was grounded in the previous frame.
    Array<bool, CAPACITY> mWasGrounded;

  protected:
    void OnComponentCreated(Index index) override
    {
        mTimeSinceGrounding[index] = 0.0f;
        mJumpDelayInterval[index] = 0.0f;
        mWasGrounded[index] = true;
    }

    void MoveComponent(Index source, Index target) override
    {
        mTimeSinceGrounding[target] = mTimeSinceGrounding[source];
        mJumpDelayInterval[target] = mJumpDelayInterval[source];
        mWasGrounded[target] = mWasGrounded[source];
    }
};
} // namespace loopway
