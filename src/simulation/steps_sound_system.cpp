/*
 * Compares each owner's angle with the one stored a frame earlier and switches a looping sound on
 * or off from that and the grounded flag. The playing flag keeps the loop from being restarted
 * every frame, while a stop is sent whether or not it is set. A cancel event, if one was given,
 * stops the sound from outside the frame loop.
 */
#include "simulation/steps_sound_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "simulation/physics_component.h"
#include "simulation/position_component.h"
#include "simulation/steps_sound_component.h"

namespace loopway
{
StepsSoundSystem::StepsSoundSystem(Scene& scene, engine::Event<>* onGameCancelled)
    : mStepsSoundComponent(scene.GetComponent<StepsSoundComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>()),
      mPhysicsComponent(scene.GetComponent<PhysicsComponent>())
{
    // The callback captures this, which is why the connection is kept as a member and cut in
    // Teardown.
    if (onGameCancelled)
        mGameCancelledConnection = onGameCancelled->Add([this] { OnGameCancelled(); });
}

void StepsSoundSystem::Teardown()
{
    mGameCancelledConnection.Disconnect();
}

void StepsSoundSystem::RunFrame()
{
    for (StepsSoundComponent::Index i{0}; i < mStepsSoundComponent.GetComponentCount(); ++i)
    {
        const Entity owner = mStepsSoundComponent.GetOwner(i);
        const float last = mStepsSoundComponent.mLastPositions[i];
        const float angle = mPositionComponent.mPositions[mPositionComponent.GetComponentIndex(owner)].x;
        // Stored even while airborne, so the comparison after a landing spans one frame and not
        // the whole jump.
        mStepsSoundComponent.mLastPositions[i] = angle;

        const PhysicsComponent::Index p = mPhysicsComponent.GetComponentIndexOptional(owner);
        // An owner without a PhysicsComponent counts as airborne and stays silent.
        const bool grounded = p.IsValid() && mPhysicsComponent.mIsGrounded[p];
        if (last == angle || !grounded)
            StopStepsSound();
        else if (!mIsPlayingStepsSound)
            PlayStepsSound();
    }
}

void StepsSoundSystem::PlayStepsSound()
{
    if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
        audio->PlayAuxSound(AudioClips::Instance->Steps);
    mIsPlayingStepsSound = true;
}

void StepsSoundSystem::StopStepsSound()
{
    if (AudioPlayer* audio = AudioPlayer::Instance())
        audio->StopAuxSound();
    mIsPlayingStepsSound = false;
}
} // namespace loopway
