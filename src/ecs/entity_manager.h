#pragma once
// Hands out entity ids from a fixed pool. Freed ids are reused first in, first out, so an id that
// was just destroyed is the last to come back and a stale handle is unlikely to alias a new entity.

#include "ecs/config.h"
#include "ecs/entity.h"
#include "engine/core/event.h"

#include <array>
#include <cstdint>
#include <span>

namespace loopway
{
/// Allocator of entity ids with a free list threaded through a fixed array.
class EntityManager
{
  public:
    EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    /// Takes the next free id; Entity::Invalid() when all Config::MAX_ENTITIES are live.
    Entity CreateEntity();
    /// Raises OnEntityWillDestroy (the stores drop the entity's components there), then frees the id.
    /// The entity must be live.
    void DestroyEntity(Entity entity);
    /// Destroys every entity live at the call, oldest first.
    void DestroyAllEntities();

    /// Live entities in creation order.
    std::span<const Entity> GetActiveEntities() const
    {
        return {mActiveEntities.data(), std::size_t(mActiveEntityCount)};
    }
    /// Number of ids that CreateEntity can still hand out.
    int GetAvailableEntityCount() const { return mAvailableEntityCount; }
    /// True while the entity has been created and not yet destroyed.
    bool IsAlive(Entity entity) const;

    /// Raised before an entity is removed, with the entity still live. Stores subscribe in their
    /// construction order, which is therefore the order in which a dying entity loses its components.
    /// Listeners must not destroy the entity being reported.
    engine::Event<Entity> OnEntityWillDestroy;

  private:
    int FindActive(Entity entity) const;

    // Slot k holds the id that follows id k in the free list; only the first mAvailableEntityCount
    // links from the head are meaningful (an appended id's own slot is left stale).
    std::array<std::int32_t, Config::MAX_ENTITIES> mAvailableEntities{};
    std::int32_t mAvailableEntitiesHead = 0;
    std::int32_t mAvailableEntitiesTail = Config::MAX_ENTITIES - 1;
    int mAvailableEntityCount = Config::MAX_ENTITIES;
    std::array<Entity, Config::MAX_ENTITIES> mActiveEntities{};
    int mActiveEntityCount = 0;
};
} // namespace loopway
