#include "simulation/jump_system.h"

#include "ecs/scene.h"
#include "simulation/jump_component.h"
#include "simulation/physics_component.h"

#include <algorithm>

namespace loopway
{
JumpSystem::JumpSystem(Scene& scene)
    : mJumps(scene.GetComponent<JumpComponent>()), mPhysics(scene.GetComponent<PhysicsComponent>())
{
}

void JumpSystem::RunFrame()
{
    for (JumpComponent::Index i{0}; i < mJumps.GetComponentCount(); ++i)
    {
        const Entity owner = mJumps.GetOwner(i);
        const PhysicsComponent::Index p = mPhysics.GetComponentIndex(owner);
        float& velocity = mPhysics.mVerticalVelocities[p];

        // All three flags as they were at the start: the steps below must not see each other's writes.
        const JumpInfo info = mJumps.mJumpInfo[i];
        const bool isRequested = HasFlag(info, JumpInfo::IsRequested);
        const bool wasAllowed = HasFlag(info, JumpInfo::IsAllowed);
        const bool wasRequested = HasFlag(info, JumpInfo::WasRequested);
        // Each event is raised after the flags it reports are stored, so listeners see them.
        if (isRequested && wasAllowed && !wasRequested)
        {
            velocity = -mJumps.mJumpVelocity[i];
            mJumps.mJumpInfo[i] &= ~JumpInfo::IsAllowed;
            OnJump.Raise(owner);
        }
        if (!isRequested && wasRequested)
            velocity = std::max(velocity, -mJumps.mJumpTerminationVelocity[i]);
        if (velocity >= 0.0f && mPhysics.mIsGrounded[p])
        {
            mJumps.mJumpInfo[i] |= JumpInfo::IsAllowed;
            if (!wasAllowed)
                OnGrounded.Raise(owner);
        }
        mJumps.mJumpInfo[i] = WithFlag(mJumps.mJumpInfo[i], JumpInfo::WasRequested, isRequested);
    }
}
} // namespace loopway
