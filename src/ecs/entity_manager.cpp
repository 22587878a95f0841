#include "ecs/entity_manager.h"

#include "engine/core/assert.h"

namespace loopway
{
EntityManager::EntityManager()
{
    for (int k = 0; k < Config::MAX_ENTITIES - 1; ++k)
        mAvailableEntities[std::size_t(k)] = k + 1;
    mAvailableEntities[Config::MAX_ENTITIES - 1] = Entity::INVALID_ENTITY;
}

Entity EntityManager::CreateEntity()
{
    if (mAvailableEntityCount == 0)
        return Entity::Invalid();
    const Entity entity{mAvailableEntitiesHead};
    mActiveEntities[std::size_t(mActiveEntityCount++)] = entity;
    mAvailableEntitiesHead = mAvailableEntities[std::size_t(entity.Id)];
    --mAvailableEntityCount;
    return entity;
}

int EntityManager::FindActive(Entity entity) const
{
    for (int i = 0; i < mActiveEntityCount; ++i)
    {
        if (mActiveEntities[std::size_t(i)] == entity)
            return i;
    }
    return -1;
}

bool EntityManager::IsAlive(Entity entity) const
{
    return entity.IsValid() && FindActive(entity) >= 0;
}

void EntityManager::DestroyEntity(Entity entity)
{
    // A second destroy would put the id on the free list twice and hand it to two entities later.
    LOOPWAY_ASSERT(IsAlive(entity),
                   "EntityManager::DestroyEntity: the entity is not live (destroyed twice?)");

    OnEntityWillDestroy.Raise(entity);

    // Look again: listeners may have destroyed other entities and shifted the list.
    const int position = FindActive(entity);
    LOOPWAY_ASSERT(position >= 0,
                   "EntityManager::DestroyEntity: a listener destroyed the entity being reported");
    for (int i = position; i < mActiveEntityCount - 1; ++i)
        mActiveEntities[std::size_t(i)] = mActiveEntities[std::size_t(i + 1)];
    --mActiveEntityCount;

    if (mAvailableEntityCount != 0)
        mAvailableEntities[std::size_t(mAvailableEntitiesTail)] = entity.Id;
    else
        mAvailableEntitiesHead = entity.Id;
    mAvailableEntitiesTail = entity.Id;
    ++mAvailableEntityCount;
}

void EntityManager::DestroyAllEntities()
{
    // Walk a copy taken now: destroying edits the live list.
    const std::array<Entity, Config::MAX_ENTITIES> snapshot = mActiveEntities;
    const int count = mActiveEntityCount;
    for (int i = 0; i < count; ++i)
    {
        const Entity entity = snapshot[std::size_t(i)];
        // A listener may already have destroyed it; destroying it again would corrupt the free list.
        if (FindActive(entity) >= 0)
            DestroyEntity(entity);
    }
}
} // namespace loopway
