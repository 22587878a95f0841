#pragma once
// Hands out entity ids from a fixed pool. Freed ids are reused first in, first out, so an id that
// was just destroyed is the last to come back and a stale handle is unlikely to alias a new entity.
//
// Every operation but DestroyAllEntities costs the same whatever the number of live entities: the
// live entities form a list threaded through per-id links (creation order kept without shifting),
// and each entity carries a bit per store it has a component in, so a destruction visits only those.

#include "ecs/config.h"
#include "ecs/entity.h"
#include "engine/core/event.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace loopway
{
/// What the entity manager calls on a store when one of the store's entities is destroyed.
class EntityDestroyListener
{
  public:
    /// The entity is still live and still has its component in this store.
    virtual void OnEntityWillDestroy(Entity entity) = 0;

  protected:
    ~EntityDestroyListener() = default;
};

/// Allocator of entity ids with a free list threaded through a fixed array.
class EntityManager
{
  public:
    /// Most stores one manager can serve (a bit each in the per-entity mask).
    static constexpr int MAX_STORES = 64;

    /// The live entities in creation order, walked through the links; invalidated by a destruction.
    class ActiveRange
    {
      public:
        class Iterator
        {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entity;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entity*;
            using reference = Entity;

            Iterator() = default;
            Iterator(const EntityManager* manager, std::int32_t id) : mManager(manager), mId(id) {}
            Entity operator*() const { return Entity{mId}; }
            Iterator& operator++()
            {
                mId = mManager->mNextActive[std::size_t(mId)];
                return *this;
            }
            Iterator operator++(int)
            {
                Iterator previous = *this;
                ++*this;
                return previous;
            }
            bool operator==(const Iterator& other) const { return mId == other.mId; }

          private:
            const EntityManager* mManager = nullptr;
            std::int32_t mId = Entity::INVALID_ENTITY;
        };

        explicit ActiveRange(const EntityManager& manager) : mManager(&manager) {}
        Iterator begin() const { return {mManager, mManager->mFirstActive}; }
        Iterator end() const { return {mManager, Entity::INVALID_ENTITY}; }
        std::size_t size() const { return std::size_t(mManager->mActiveEntityCount); }
        bool empty() const { return mManager->mActiveEntityCount == 0; }

      private:
        const EntityManager* mManager;
    };

    EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    /// Takes the next free id; Entity::Invalid() when all Config::MAX_ENTITIES are live.
    Entity CreateEntity();
    /// Tells the stores holding a component of the entity (in their registration order), raises
    /// OnEntityWillDestroy, then frees the id. The entity must be live.
    void DestroyEntity(Entity entity);
    /// Destroys every entity live at the call, oldest first.
    void DestroyAllEntities();

    /// Live entities in creation order.
    ActiveRange GetActiveEntities() const { return ActiveRange(*this); }
    /// Number of ids that CreateEntity can still hand out.
    int GetAvailableEntityCount() const { return mAvailableEntityCount; }
    /// True while the entity has been created and not yet destroyed.
    bool IsAlive(Entity entity) const
    {
        return entity.Id >= 0 && entity.Id < Config::MAX_ENTITIES && mAlive[std::size_t(entity.Id)];
    }

    /// A store asks to hear of its entities' destruction; returns its bit for MarkComponent.
    int RegisterStore(EntityDestroyListener& store);
    /// The store of that bit is gone.
    void UnregisterStore(int bit);
    /// Records whether the entity has a component in the store of that bit.
    void MarkComponent(Entity entity, int bit, bool present)
    {
        const std::uint64_t flag = std::uint64_t(1) << bit;
        std::uint64_t& mask = mStoreMasks[std::size_t(entity.Id)];
        mask = present ? (mask | flag) : (mask & ~flag);
    }

    /// Raised before an entity is removed, with the entity still live, after the stores have dropped
    /// its components. Listeners must not destroy the entity being reported.
    engine::Event<Entity> OnEntityWillDestroy;

  private:
    // Slot k holds the id that follows id k in the free list; only the first mAvailableEntityCount
    // links from the head are meaningful (an appended id's own slot is left stale).
    std::array<std::int32_t, Config::MAX_ENTITIES> mAvailableEntities{};
    std::int32_t mAvailableEntitiesHead = 0;
    std::int32_t mAvailableEntitiesTail = Config::MAX_ENTITIES - 1;
    int mAvailableEntityCount = Config::MAX_ENTITIES;

    // The live list, oldest first.
    std::array<std::int32_t, Config::MAX_ENTITIES> mNextActive{};
    std::array<std::int32_t, Config::MAX_ENTITIES> mPreviousActive{};
    std::array<bool, Config::MAX_ENTITIES> mAlive{};
    std::int32_t mFirstActive = Entity::INVALID_ENTITY;
    std::int32_t mLastActive = Entity::INVALID_ENTITY;
    int mActiveEntityCount = 0;

    std::array<std::uint64_t, Config::MAX_ENTITIES> mStoreMasks{};
    std::array<EntityDestroyListener*, MAX_STORES> mStores{};
    int mStoreCount = 0;
};
} // namespace loopway
