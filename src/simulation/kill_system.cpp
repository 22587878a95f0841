/*
 * Searches the contacts of each runner for an entity that has a KillComponent and reports the
 * first one found through OnPlayerKilled. It changes no component itself: what a death leads to is
 * up to the listeners. The contacts must already be filled in when RunFrame starts.
 */
#include "simulation/kill_system.h"

#include "ecs/scene.h"
#include "simulation/collider_component.h"
#include "simulation/index_component.h"
#include "simulation/kill_component.h"
#include "simulation/player_component.h"

namespace loopway
{
KillSystem::KillSystem(Scene& scene)
    : mPlayerComponent(scene.GetComponent<PlayerComponent>()),
      mKillComponent(scene.GetComponent<KillComponent>()),
      mColliderComponent(scene.GetComponent<ColliderComponent>()),
      mIndexComponent(scene.GetComponent<IndexComponent>())
{
}

void KillSystem::RunFrame()
{
    for (PlayerComponent::Index i{0}; i < mPlayerComponent.GetComponentCount(); ++i)
    {
        const Entity player = mPlayerComponent.GetOwner(i);
        // A runner without shapes cannot be touched.
        const ColliderComponent::Index collider = mColliderComponent.GetComponentIndexOptional(player);
        if (!collider.IsValid())
            continue;
        for (const ContactEntry& contact : mColliderComponent.mContacts[collider])
        {
            // Contacts also list harmless entities, so a missing KillComponent just means looking
            // at the next contact.
            const KillComponent::Index killer = mKillComponent.GetComponentIndexOptional(contact.entity);
            if (!killer.IsValid())
                continue;
            // Copied out before the raise: listeners may change the stores and the contact map.
            if (OnPlayerKilled.Count() > 0)
                OnPlayerKilled.Raise(PlayerDeathInfo{player, contact.entity,
                                                     mKillComponent.mEntityTypes[killer],
                                                     GetObstacleIndex(contact.entity)});
            // Leaves both loops, even when nobody listens. After a raise the contact list being
            // walked may have changed, so going on with the iteration could use invalid
            // references.
            return;
        }
    }
}

int KillSystem::GetObstacleIndex(Entity obstacleEntity) const
{
    // A killer need not carry an index, hence the optional lookup.
    const IndexComponent::Index index = mIndexComponent.GetComponentIndexOptional(obstacleEntity);
    return index.IsValid() ? mIndexComponent.mIndices[index] : -1;
}
} // namespace loopway
