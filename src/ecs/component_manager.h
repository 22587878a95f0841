#pragma once
// Base of every component store: a dense, fixed-capacity set of parallel arrays with an
// entity-to-index map. The store registers with the entity manager, which tells it (and only it,
// through the entity's store mask) when one of its entities is destroyed. Removal is swap-remove,
// so component indices are not stable across a destruction and must not be kept across frames;
// entity ids are.
//
// A derived store passes itself as T (so every store has its own Index type), declares one
// Array<Field, CAPACITY> per field and overrides the hooks it needs:
//   OnComponentCreated(index)       write the defaults of a new component
//   OnComponentDestroyed(index)     release what the component holds
//   MoveComponent(source, target)   copy every field array from source to target

#include "ecs/component_manager_base.h"
#include "ecs/config.h"
#include "ecs/entity.h"
#include "ecs/entity_manager.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <utility>

namespace loopway
{
/// Fixed array of one component field, indexed only by its own store's Index type.
template <typename V, int N, typename IndexT> class IndexedArray
{
  public:
    V& operator[](IndexT index)
    {
        LOOPWAY_ASSERT(index.Id >= 0 && index.Id < N,
                       "component index out of range (invalid or stale index?)");
        return mData[std::size_t(index.Id)];
    }
    const V& operator[](IndexT index) const
    {
        LOOPWAY_ASSERT(index.Id >= 0 && index.Id < N,
                       "component index out of range (invalid or stale index?)");
        return mData[std::size_t(index.Id)];
    }
    /// Number of slots (the store's capacity).
    static constexpr int Size() { return N; }

  private:
    std::array<V, N> mData{};
};

/// Base of the component store T (T derives from ComponentManager<T>).
template <typename T> class ComponentManager : public ComponentManagerBase, public EntityDestroyListener
{
  public:
    /// Dense index of one component of this store; a distinct type per store.
    struct Index
    {
        static constexpr std::int32_t INVALID_INDEX = -1;

        std::int32_t Id = INVALID_INDEX;

        constexpr bool IsValid() const { return Id != INVALID_INDEX; }
        static constexpr Index Invalid() { return Index{INVALID_INDEX}; }
        constexpr bool operator==(const Index&) const = default;
        constexpr auto operator<=>(const Index&) const = default;
        constexpr Index& operator++()
        {
            ++Id;
            return *this;
        }
        constexpr Index operator++(int)
        {
            Index previous = *this;
            ++Id;
            return previous;
        }
    };

    /// One field array of this store, N slots long.
    template <typename V, int N> using Array = IndexedArray<V, N, Index>;

    /// Subscribes to the scene's entity manager so the store drops a dying entity's component.
    ComponentManager(Scene& scene, int capacity)
        : mEntityManager(scene.GetEntityManager()), mMaxComponents(capacity),
          mOwners(AllocateOwners(capacity))
    {
        mComponentIndices.fill(Index::Invalid());
        mStoreBit = mEntityManager.RegisterStore(*this);
    }

    ~ComponentManager() override { mEntityManager.UnregisterStore(mStoreBit); }

    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    /// The live count as an Index: the bound of the dense loop.
    Index GetComponentCount() const { return Index{mComponentCount}; }

    /// Adds a component for the entity at the end of the dense range; Index::Invalid() (and no change)
    /// when the store is full. The entity must not already have a component here.
    Index CreateComponent(Entity entity)
    {
        LOOPWAY_ASSERT(entity.Id >= 0 && entity.Id < Config::MAX_ENTITIES,
                       "ComponentManager::CreateComponent: invalid entity");
        if (mComponentCount == mMaxComponents)
            return Index::Invalid();
        // A second component would orphan the first: its slot would never be freed.
        LOOPWAY_ASSERT(!mComponentIndices[std::size_t(entity.Id)].IsValid(),
                       "ComponentManager::CreateComponent: the entity already has a component in this store");
        const Index index{mComponentCount};
        mOwners[std::size_t(index.Id)] = entity;
        mComponentIndices[std::size_t(entity.Id)] = index;
        mEntityManager.MarkComponent(entity, mStoreBit, true);
        ++mComponentCount;
        OnComponentCreated(index);
        return index;
    }

    /// Swap-removes the entity's component: the last component moves into the hole.
    /// The entity must have a component here.
    void DestroyComponent(Entity entity)
    {
        if (mComponentCount == 0)
            return;
        LOOPWAY_ASSERT(entity.Id >= 0 && entity.Id < Config::MAX_ENTITIES,
                       "ComponentManager::DestroyComponent: invalid entity");
        const Index hole = mComponentIndices[std::size_t(entity.Id)];
        LOOPWAY_ASSERT(hole.IsValid(),
                       "ComponentManager::DestroyComponent: the entity has no component in this store");

        OnComponentDestroyed(hole);
        mOwners[std::size_t(hole.Id)] = Entity::Invalid();
        mComponentIndices[std::size_t(entity.Id)] = Index::Invalid();
        mEntityManager.MarkComponent(entity, mStoreBit, false);

        const Index last{mComponentCount - 1};
        if (hole < last)
        {
            const Entity lastOwner = mOwners[std::size_t(last.Id)];
            mComponentIndices[std::size_t(lastOwner.Id)] = hole;
            std::swap(mOwners[std::size_t(hole.Id)], mOwners[std::size_t(last.Id)]);
            MoveComponent(last, hole);
        }
        --mComponentCount;
    }

    /// The entity's component index, for callers that know it exists. A single array read.
    Index GetComponentIndex(Entity entity) const
    {
        LOOPWAY_ASSERT(entity.Id >= 0 && entity.Id < Config::MAX_ENTITIES,
                       "ComponentManager::GetComponentIndex: invalid entity");
        const Index index = mComponentIndices[std::size_t(entity.Id)];
        LOOPWAY_ASSERT(index.IsValid(), "ComponentManager::GetComponentIndex: the entity has no component "
                                        "here; use GetComponentIndexOptional");
        return index;
    }

    /// The entity's component index, or an invalid Index when it has none (test IsValid()).
    Index GetComponentIndexOptional(Entity entity) const
    {
        if (entity.Id < 0 || entity.Id >= Config::MAX_ENTITIES)
            return Index::Invalid();
        return mComponentIndices[std::size_t(entity.Id)];
    }

    /// The entity that owns the component at index; Entity::Invalid() for a free slot.
    Entity GetOwner(Index index) const
    {
        LOOPWAY_ASSERT(index.Id >= 0 && index.Id < mMaxComponents,
                       "ComponentManager::GetOwner: index out of range");
        return mOwners[std::size_t(index.Id)];
    }

    int GetCount() const override { return mComponentCount; }
    int GetCapacity() const override { return mMaxComponents; }
    bool HasComponent(Entity entity) const override { return GetComponentIndexOptional(entity).IsValid(); }

  protected:
    /// A component was added at index (the owner is already set); write its defaults here.
    virtual void OnComponentCreated(Index index) { (void)index; }
    /// The component at index is about to be removed; release what it holds.
    virtual void OnComponentDestroyed(Index index) { (void)index; }
    /// Copy every field of the component at source into target (source is then discarded).
    virtual void MoveComponent(Index source, Index target)
    {
        (void)source;
        (void)target;
    }

  private:
    static std::unique_ptr<Entity[]> AllocateOwners(int capacity)
    {
        LOOPWAY_ASSERT(capacity > 0 && capacity <= Config::MAX_ENTITIES,
                       "ComponentManager: capacity must be between 1 and Config::MAX_ENTITIES");
        // Entity's default is already the invalid handle, which is what a free slot holds.
        return std::make_unique<Entity[]>(std::size_t(capacity));
    }

    void OnEntityWillDestroy(Entity entity) override
    {
        if (mComponentIndices[std::size_t(entity.Id)].IsValid())
            DestroyComponent(entity);
    }

    EntityManager& mEntityManager;
    const int mMaxComponents;
    std::array<Index, Config::MAX_ENTITIES> mComponentIndices{};
    std::unique_ptr<Entity[]> mOwners;
    int mComponentCount = 0;
    int mStoreBit = -1; // this store's bit in the entity manager's per-entity masks
};
} // namespace loopway
