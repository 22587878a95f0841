/*
 * Plays the part of a jump button for bouncing obstacles, writing IsRequested from the grounded
 * state and a timer. A landing is found by comparing the grounded flag with the one stored a frame
 * earlier.
 */
#include "simulation/npc_input_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "simulation/jump_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"

namespace loopway
{
NpcInputSystem::NpcInputSystem(Scene& scene)
    : mNpcInputs(scene.GetComponent<NpcInputComponent>()), mJumps(scene.GetComponent<JumpComponent>()),
      mPhysics(scene.GetComponent<PhysicsComponent>())
{
}

void NpcInputSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (NpcInputComponent::Index i{0}; i < mNpcInputs.GetComponentCount(); ++i)
    {
        const Entity owner = mNpcInputs.GetOwner(i);
        // Last frame's physics result: this system runs before this frame's physics.
        const bool isGrounded = mPhysics.mIsGrounded[mPhysics.GetComponentIndex(owner)];
        const bool wasGrounded = mNpcInputs.mWasGrounded[i];
        mNpcInputs.mWasGrounded[i] = isGrounded;

        const bool justLanded = isGrounded && !wasGrounded;
        if (justLanded)
            mNpcInputs.mTimeSinceGrounding[i] = 0.0f;
        mNpcInputs.mTimeSinceGrounding[i] += dt;

        // The justLanded test releases the request for at least one frame even with a zero
        // interval; otherwise WasRequested would stay set and no new jump would start. With an
        // interval of 0.5 and dt 0.25, the landing frame holds off at 0.25 and the next one
        // requests at 0.5.
        const bool holdOff = isGrounded && (justLanded || mNpcInputs.mTimeSinceGrounding[i] <
                                                              mNpcInputs.mJumpDelayInterval[i]);
        const JumpComponent::Index j = mJumps.GetComponentIndex(owner);
        mJumps.mJumpInfo[j] = WithFlag(mJumps.mJumpInfo[j], JumpInfo::IsRequested, !holdOff);
    }
}
} // namespace loopway
