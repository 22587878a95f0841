#include "simulation/physics_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "geometry/level_shape.h"
#include "simulation/jump_component.h"
#include "simulation/physics_component.h"
#include "simulation/position_component.h"

#include <algorithm>

namespace loopway
{
PhysicsSystem::PhysicsSystem(Scene& scene)
    : mLevelShape(scene.GetObject<LevelShape>()), mPositions(scene.GetComponent<PositionComponent>()),
      mPhysics(scene.GetComponent<PhysicsComponent>()), mJumps(scene.GetComponent<JumpComponent>())
{
}

void PhysicsSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    const float radius = mLevelShape.Radius();
    for (PhysicsComponent::Index i{0}; i < mPhysics.GetComponentCount(); ++i)
    {
        const Entity owner = mPhysics.GetOwner(i);
        const JumpComponent::Index j = mJumps.GetComponentIndexOptional(owner);
        const float terminationVelocity = j.IsValid() ? mJumps.mJumpTerminationVelocity[j] : 0.0f;

        // The gravity is chosen from the velocity before this frame's update.
        float& velocity = mPhysics.mVerticalVelocities[i];
        const float gravity =
            velocity <= -terminationVelocity ? mPhysics.mRaiseGravities[i] : mPhysics.mFallGravities[i];
        velocity += gravity * dt;

        // The rim is a floor, but the velocity is not reset there: it keeps growing while standing.
        engine::Vec2& position = mPositions.mPositions[mPositions.GetComponentIndex(owner)];
        position.y = std::min(position.y + velocity * dt, radius);

        mPhysics.mIsGrounded[i] = double(radius) - GROUNDED_TOLERANCE <= double(position.y);
    }
}
} // namespace loopway
