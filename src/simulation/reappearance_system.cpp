/*
 * Ages timed elements by the frame's delta time and destroys those whose lifetime has run out. A
 * definition entity outlives its element and carries the number of comebacks left, so it is either
 * passed on to a new spawner or destroyed as well. The work takes two passes: the first only
 * counts down and collects owners, the second destroys and respawns.
 */
#include "simulation/reappearance_system.h"

#include "ecs/scene.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "simulation/entity_definition_component.h"
#include "simulation/factory.h"

namespace loopway
{
ReappearanceSystem::ReappearanceSystem(Scene& scene)
    : mEntityManager(scene.GetEntityManager()), mFactory(scene.GetObject<Factory>()),
      mEntityDefinitionComponent(scene.GetComponent<EntityDefinitionComponent>()),
      mReappearanceComponent(scene.GetComponent<ReappearanceComponent>())
{
}

void ReappearanceSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (ReappearanceComponent::Index i{0}; i < mReappearanceComponent.GetComponentCount(); ++i)
    {
        mReappearanceComponent.mLifetimeRemaining[i] -= dt;
        if (mReappearanceComponent.mLifetimeRemaining[i] <= 0.0f)
            mExpiredEntities[std::size_t(mExpiredEntityCount++)] = mReappearanceComponent.GetOwner(i);
    }

    // Destroying during the countdown could move components under the loop's index, so removal
    // waits until the pass is over.
    for (int k = 0; k < mExpiredEntityCount; ++k)
    {
        const Entity expired = mExpiredEntities[std::size_t(k)];
        // Read before the destruction: the component goes with the entity.
        const Entity definitionEntity =
            mReappearanceComponent.mDefinitionEntities[mReappearanceComponent.GetComponentIndex(expired)];
        mEntityManager.DestroyEntity(expired);

        const EntityDefinitionComponent::Index d =
            mEntityDefinitionComponent.GetComponentIndex(definitionEntity);
        EntityDefinition& definition = mEntityDefinitionComponent.mEntityDefinitions[d];
        // A count of 2 gives two comebacks: it drops to 1, then to 0, and the third expiry ends
        // here.
        if (definition.reappearanceCount <= 0)
        {
            mEntityManager.DestroyEntity(definitionEntity);
            continue;
        }
        // Both fields change before CreateSpawner receives the definition, so the new sign is made
        // from the comeback's values.
        definition.appearanceDelay = definition.reappearanceDelay;
        definition.reappearanceCount -= 1;
        // Anywhere on the circle, wherever the runner is.
        const Entity sign = mFactory.CreateSpawner(engine::Random::Range(0.0f, MAX_ANGLE), definitionEntity);
        // A full store loses this comeback; nothing refers to the definition then, so free its id.
        if (!sign.IsValid())
            mEntityManager.DestroyEntity(definitionEntity);
    }
    mExpiredEntityCount = 0;
}
} // namespace loopway
