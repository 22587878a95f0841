#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Radial motion under gravity of runners and bouncing obstacles.
class PhysicsComponent : public ComponentManager<PhysicsComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_PHYSICS_COMPONENTS;

    explicit PhysicsComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Radial velocity in plane units per second; below 0 moves toward the centre.
    Array<float, CAPACITY> mVerticalVelocities;
    /// Deceleration while rising, plane units per second squared.
    Array<float, CAPACITY> mRaiseGravities;
    /// Acceleration while falling, plane units per second squared.
    Array<float, CAPACITY> mFallGravities;
    /// True while standing on the ground (r = R).
    Array<bool, CAPACITY> mIsGrounded;

  protected:
    void OnComponentCreated(Index index) override
    {
        mVerticalVelocities[index] = 0.0f;
        mRaiseGravities[index] = 5.0f;
        mFallGravities[index] = 5.0f;
        mIsGrounded[index] = false;
    }

    void MoveComponent(Index source, Index target) override
    {
        mVerticalVelocities[target] = mVerticalVelocities[source];
        mRaiseGravities[target] = mRaiseGravities[source];
        mFallGravities[target] = mFallGravities[source];
        mIsGrounded[target] = mIsGrounded[source];
    }
};
} // namespace loopway
