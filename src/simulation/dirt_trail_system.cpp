/*
 * Switches each dust emitter on or off every frame from the grounded flag that its owner has in
 * PhysicsComponent.
 */
#include "simulation/dirt_trail_system.h"

#include "ecs/scene.h"
#include "engine/anim/particle_emitter.h"
#include "simulation/dirt_trail_component.h"
#include "simulation/physics_component.h"

namespace loopway
{
DirtTrailSystem::DirtTrailSystem(Scene& scene)
    : mDirtTrailComponent(scene.GetComponent<DirtTrailComponent>()),
      mPhysicsComponent(scene.GetComponent<PhysicsComponent>())
{
}

void DirtTrailSystem::RunFrame()
{
    for (DirtTrailComponent::Index i{0}; i < mDirtTrailComponent.GetComponentCount(); ++i)
    {
        engine::ParticleEmitter* emitter = mDirtTrailComponent.mParticleSystems[i];
        if (!emitter)
            continue;
        const PhysicsComponent::Index p =
            mPhysicsComponent.GetComponentIndexOptional(mDirtTrailComponent.GetOwner(i));
        // The index is tested first because mIsGrounded may only be read with a valid one; an
        // owner without physics therefore counts as airborne and emits nothing.
        emitter->SetEmissionEnabled(p.IsValid() && mPhysicsComponent.mIsGrounded[p]);
    }
}
} // namespace loopway
