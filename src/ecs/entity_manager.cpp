#include "ecs/entity_manager.h"

#include "engine/core/assert.h"

#include <bit>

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
    mAvailableEntitiesHead = mAvailableEntities[std::size_t(entity.Id)];
    --mAvailableEntityCount;

    const std::size_t id = std::size_t(entity.Id);
    mAlive[id] = true;
    mStoreMasks[id] = 0;
    mPreviousActive[id] = mLastActive;
    mNextActive[id] = Entity::INVALID_ENTITY;
    if (mLastActive != Entity::INVALID_ENTITY)
        mNextActive[std::size_t(mLastActive)] = entity.Id;
    else
        mFirstActive = entity.Id;
    mLastActive = entity.Id;
    ++mActiveEntityCount;
    return entity;
}

int EntityManager::RegisterStore(EntityDestroyListener& store)
{
    for (int bit = 0; bit < mStoreCount; ++bit)
    {
        if (!mStores[std::size_t(bit)])
        {
            mStores[std::size_t(bit)] = &store;
            return bit;
        }
    }
    LOOPWAY_ASSERT(mStoreCount < MAX_STORES, "EntityManager::RegisterStore: more stores than the mask holds");
    mStores[std::size_t(mStoreCount)] = &store;
    return mStoreCount++;
}

void EntityManager::UnregisterStore(int bit)
{
    LOOPWAY_ASSERT(bit >= 0 && bit < mStoreCount, "EntityManager::UnregisterStore: unknown store");
    mStores[std::size_t(bit)] = nullptr;
    for (std::uint64_t& mask : mStoreMasks)
        mask &= ~(std::uint64_t(1) << bit);
}

void EntityManager::DestroyEntity(Entity entity)
{
    // A second destroy would put the id on the free list twice and hand it to two entities later.
    LOOPWAY_ASSERT(IsAlive(entity),
                   "EntityManager::DestroyEntity: the entity is not live (destroyed twice?)");
    const std::size_t id = std::size_t(entity.Id);

    // Lowest bit first is registration order. The mask is read again after every store: a store's
    // hook may add or drop other components of the entity.
    for (int from = 0;;)
    {
        const std::uint64_t pending = from < 64 ? mStoreMasks[id] & (~std::uint64_t(0) << from) : 0;
        if (pending == 0)
            break;
        const int bit = std::countr_zero(pending);
        mStores[std::size_t(bit)]->OnEntityWillDestroy(entity);
        from = bit + 1;
    }
    OnEntityWillDestroy.Raise(entity);
    LOOPWAY_ASSERT(mAlive[id],
                   "EntityManager::DestroyEntity: a listener destroyed the entity being reported");

    const std::int32_t previous = mPreviousActive[id];
    const std::int32_t next = mNextActive[id];
    (previous != Entity::INVALID_ENTITY ? mNextActive[std::size_t(previous)] : mFirstActive) = next;
    (next != Entity::INVALID_ENTITY ? mPreviousActive[std::size_t(next)] : mLastActive) = previous;
    mAlive[id] = false;
    mStoreMasks[id] = 0;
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
    std::array<std::int32_t, Config::MAX_ENTITIES> snapshot{};
    int count = 0;
    for (std::int32_t id = mFirstActive; id != Entity::INVALID_ENTITY; id = mNextActive[std::size_t(id)])
        snapshot[std::size_t(count++)] = id;
    for (int i = 0; i < count; ++i)
    {
        const Entity entity{snapshot[std::size_t(i)]};
        // A listener may already have destroyed it; destroying it again would corrupt the free list.
        if (IsAlive(entity))
            DestroyEntity(entity);
    }
}
} // namespace loopway
