/*
 * Searches the rebounders for one whose contacts include a player, flips that runner's velocity
 * and picture, and strips the rebounder so that it cannot trigger again. Contacts are read from
 * the rebounder's own collider, not from the runner's. Listeners are told last, when all state has
 * settled.
 */
#include "simulation/rebound_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "engine/scene/transform.h"
#include "simulation/collider_component.h"
#include "simulation/facing_component.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/rebound_component.h"

namespace loopway
{
ReboundSystem::ReboundSystem(Scene& scene)
    : mReboundComponent(scene.GetComponent<ReboundComponent>()),
      mColliderComponent(scene.GetComponent<ColliderComponent>()),
      mPlayerComponent(scene.GetComponent<PlayerComponent>()),
      mMovementComponent(scene.GetComponent<MovementComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>()),
      mFacingComponent(scene.GetComponent<FacingComponent>())
{
}

void ReboundSystem::RunFrame()
{
    for (ReboundComponent::Index i{0}; i < mReboundComponent.GetComponentCount(); ++i)
    {
        const Entity rebounder = mReboundComponent.GetOwner(i);
        // A rebounder without a collider has no contact list to index, so it is passed over.
        const ColliderComponent::Index collider = mColliderComponent.GetComponentIndexOptional(rebounder);
        if (!collider.IsValid())
            continue;
        // Stays invalid unless a contact has a PlayerComponent; touching anything else does not
        // use up the rebounder.
        Entity runner = Entity::Invalid();
        for (const ContactEntry& contact : mColliderComponent.mContacts[collider])
        {
            if (mPlayerComponent.HasComponent(contact.entity))
            {
                runner = contact.entity;
                break;
            }
        }
        if (!runner.IsValid())
            continue;

        // Only the sign changes, so 1.5 becomes -1.5 and the speed is kept. A runner without this
        // component still uses up the rebounder.
        if (const MovementComponent::Index m = mMovementComponent.GetComponentIndexOptional(runner);
            m.IsValid())
            mMovementComponent.mPerimeterVelocities[m] = -mMovementComponent.mPerimeterVelocities[m];
        // The art faces its running direction: mirror it.
        if (const PositionComponent::Index p = mPositionComponent.GetComponentIndexOptional(runner);
            p.IsValid())
        {
            // Negating x, rather than setting it, lets the next rebound undo the mirroring: (1, 1)
            // becomes (-1, 1), then (1, 1) again.
            if (engine::Transform* transform = mPositionComponent.GetTransform(p))
            {
                const engine::Vec2 scale = transform->LocalScale();
                transform->SetLocalScale({-scale.x, scale.y});
            }
        }
        // A missing audio player or clip set costs only the sound; the rebound itself goes on.
        if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
            audio->PlaySound(AudioClips::Instance->Rebound);

        // Without its scene object the rebounder can no longer be touched; the contact map changes
        // here (the object's pairs end), so nothing of it is read afterwards.
        mReboundComponent.DestroyComponent(rebounder);
        if (mPositionComponent.HasComponent(rebounder))
            mPositionComponent.DestroyComponent(rebounder);
        if (mFacingComponent.HasComponent(rebounder))
            mFacingComponent.DestroyComponent(rebounder);
        OnRebound.Raise();
        // Leaving here also keeps the loop from stepping on through a component list that has just
        // lost an entry.
        return;
    }
}
} // namespace loopway
