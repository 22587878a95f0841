#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Angular velocity of everything that moves along the track.
class MovementComponent : public ComponentManager<MovementComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_MOVEMENT_COMPONENTS;

    explicit MovementComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Angular velocity ω in rad/s; positive runs counter-clockwise.
    Array<float, CAPACITY> mPerimeterVelocities;

  protected:
    void OnComponentCreated(Index index) override { mPerimeterVelocities[index] = 0.0f; }

    void MoveComponent(Index source, Index target) override
    {
        mPerimeterVelocities[target] = mPerimeterVelocities[source];
    }
};
} // namespace loopway
