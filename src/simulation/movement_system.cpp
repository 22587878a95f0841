/*
 * Integrates angular velocity into the angle, position.x, and scales it by the distance from the
 * centre, position.y, for entities that can jump. The radius itself is only read here.
 */
#include "simulation/movement_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "geometry/level_shape.h"
#include "geometry/math.h"
#include "simulation/jump_component.h"
#include "simulation/movement_component.h"
#include "simulation/position_component.h"

namespace loopway
{
namespace
{
// At or below this radius (a cannon at the centre) the speed-up would blow up, so none is applied.
constexpr float MIN_SPEED_UP_RADIUS = 0.0001f;
} // namespace

MovementSystem::MovementSystem(Scene& scene)
    : mLevelShape(scene.GetObject<LevelShape>()), mMovement(scene.GetComponent<MovementComponent>()),
      mPositions(scene.GetComponent<PositionComponent>()), mJumps(scene.GetComponent<JumpComponent>())
{
}

void MovementSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    const float radius = mLevelShape.Radius();
    for (MovementComponent::Index i{0}; i < mMovement.GetComponentCount(); ++i)
    {
        const Entity owner = mMovement.GetOwner(i);
        const PositionComponent::Index p = mPositions.GetComponentIndex(owner);
        engine::Vec2& position = mPositions.mPositions[p];

        float speedFactor = 1.0f;
        const JumpComponent::Index j = mJumps.GetComponentIndexOptional(owner);
        // No grounded check is needed: on the rim position.y equals radius, so the factor is 1
        // whatever the tuning. With radius 4, position.y 2 and a tuning of 0.5, it is (4 / 2 - 1)
        // * 0.5 + 1 = 1.5.
        if (j.IsValid() && position.y > MIN_SPEED_UP_RADIUS)
            speedFactor = (radius / position.y - 1.0f) * mJumps.mJumpSpeedIncreaseFactor[j] + 1.0f;

        // Wrapping keeps the angle within one turn, which the painted spans rely on.
        position.x = utils::Math::Wrap(position.x + speedFactor * mMovement.mPerimeterVelocities[i] * dt,
                                       utils::Math::TWO_PI);
    }
}
} // namespace loopway
