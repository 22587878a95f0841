#pragma once
// Contact counts between entities, written by the trigger handlers (simulation/collision.h) and read
// by the systems that react to touches (kills, rebounds, a warning sign waiting for the runner to
// leave).

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "ecs/entity.h"
#include "engine/core/assert.h"

#include <array>
#include <span>

namespace loopway
{
/// One contacted entity and how many (own shape, other shape) pairs overlap it.
struct ContactEntry
{
    Entity entity;
    int count = 0;
};

/// A flat map from Entity to contact count that lives inline: no heap. It holds one entry per other
/// entity of the scene, so it can never fill up. Iteration is in the order contacts began (the oldest
/// contact first); a pair whose count drops to 0 leaves the map.
class ContactMap
{
  public:
    /// Room for every entity of a scene but the owner itself.
    static constexpr int CAPACITY = Config::MAX_ENTITIES - 1;

    /// Adds one overlapping pair with the entity (a new entry starts at 1).
    void Increment(Entity entity)
    {
        for (int i = 0; i < mCount; ++i)
        {
            if (mEntries[std::size_t(i)].entity == entity)
            {
                ++mEntries[std::size_t(i)].count;
                return;
            }
        }
        LOOPWAY_ASSERT(mCount < CAPACITY,
                       "ContactMap::Increment: more contacted entities than a scene holds");
        mEntries[std::size_t(mCount++)] = {entity, 1};
    }

    /// Removes one overlapping pair with the entity: 1 removes the entry, more is decremented, and an
    /// entity that is not in the map is ignored. Returns false in that last case.
    bool Decrement(Entity entity)
    {
        for (int i = 0; i < mCount; ++i)
        {
            ContactEntry& entry = mEntries[std::size_t(i)];
            if (entry.entity != entity)
                continue;
            if (--entry.count == 0)
            {
                // Shift, not swap: the order in which contacts began is kept.
                for (int j = i + 1; j < mCount; ++j)
                    mEntries[std::size_t(j - 1)] = mEntries[std::size_t(j)];
                --mCount;
            }
            return true;
        }
        return false;
    }

    /// The number of overlapping pairs with the entity; 0 when it is not in the map.
    int GetCount(Entity entity) const
    {
        for (int i = 0; i < mCount; ++i)
            if (mEntries[std::size_t(i)].entity == entity)
                return mEntries[std::size_t(i)].count;
        return 0;
    }
    /// True when the entity is in the map.
    bool Contains(Entity entity) const { return GetCount(entity) > 0; }
    /// Number of contacted entities.
    int Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }
    void Clear() { mCount = 0; }

    /// The entries in the order their contacts began. Invalidated by any change to the map, which a
    /// handler makes when a scene object is destroyed or disabled: stop walking after such a call.
    std::span<const ContactEntry> Entries() const { return {mEntries.data(), std::size_t(mCount)}; }
    auto begin() const { return Entries().begin(); }
    auto end() const { return Entries().end(); }

  private:
    std::array<ContactEntry, CAPACITY> mEntries{};
    int mCount = 0;
};

/// Per entity with trigger shapes: which other entities touch it, and with how many shape pairs.
class ColliderComponent : public ComponentManager<ColliderComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_COLLIDER_COMPONENTS;

    explicit ColliderComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Other entity to the number of (own shape, other shape) pairs overlapping now.
    Array<ContactMap, CAPACITY> mContacts;

  protected:
    void OnComponentCreated(Index index) override { mContacts[index].Clear(); }
    void OnComponentDestroyed(Index index) override { mContacts[index].Clear(); }
    void MoveComponent(Index source, Index target) override { mContacts[target] = mContacts[source]; }
};
} // namespace loopway
