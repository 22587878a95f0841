/*
 * Moves each projectile along its radius every frame, with the sign taken from its facing; the
 * angle is left alone and nothing here ends the flight.
 */
#include "simulation/projectile_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "simulation/facing_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_component.h"

namespace loopway
{
ProjectileSystem::ProjectileSystem(Scene& scene)
    : mProjectileComponent(scene.GetComponent<ProjectileComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>()),
      mFacingComponent(scene.GetComponent<FacingComponent>())
{
}

void ProjectileSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (ProjectileComponent::Index i{0}; i < mProjectileComponent.GetComponentCount(); ++i)
    {
        const Entity owner = mProjectileComponent.GetOwner(i);
        const float v = mProjectileComponent.mVelocities[i];
        const bool outwards =
            mFacingComponent.mFacings[mFacingComponent.GetComponentIndex(owner)] == Facing::OUTWARDS;
        // The radius is signed and not clamped, so an inward shot passes through the centre: from
        // 1 at speed 4, a step of 0.5 s gives -1.
        mPositionComponent.mPositions[mPositionComponent.GetComponentIndex(owner)].y +=
            (outwards ? v : -v) * dt;
    }
}
} // namespace loopway
