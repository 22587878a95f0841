#pragma once
// Component: a piece of data or behaviour attached to one SceneObject.
//
// Every component is clonable, because templates are cloned into the scene (World::Instantiate).
// Derive through Cloneable, which clones with the copy constructor:
//     class Spinner : public Cloneable<Spinner, Behaviour> { ... };
// A clone is a fresh component: its owner and life-cycle state are not copied, its fields are.
// Pointers a component holds into its own template tree are NOT remapped by the copy; override
// RemapReferences to point them at the clone's tree (CloneMap::Remap does the lookup).

#include "engine/core/event.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace loopway::engine
{
class SceneObject;
class Transform;
class World;
class CloneMap;

namespace detail
{
std::size_t NextComponentTypeId();
/// A small dense id per component type, used to index the World's per-type lists.
template <typename T> std::size_t ComponentTypeId()
{
    static const std::size_t id = NextComponentTypeId();
    return id;
}
} // namespace detail

class Component
{
  public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    /// The object this component is attached to.
    SceneObject& Owner() const;
    /// The owner's transform.
    Transform& GetTransform() const;
    /// The world the owner lives in.
    World& GetWorld() const;

    /// A copy of this component, not yet attached (Cloneable supplies it).
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// Called on each clone after a whole tree was cloned, before any life-cycle call.
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

    /// Subscriptions that end when this component goes: for listeners that call into it, such as a
    /// button of its own tree wired to one of its handlers. A clone starts with none.
    EventConnections& Connections() { return mConnections; }

  protected:
    Component() = default;
    Component(const Component&) {} // a copy is unattached

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* mOwner = nullptr;
    std::size_t mTypeId = 0;
    std::size_t mListIndex = 0; // position in the World's list of this type; meaningful while registered
    bool mRegistered = false;
    EventConnections mConnections;
};

/// CRTP helper: implements Clone() with Derived's copy constructor.
template <typename Derived, typename Base = Component> class Cloneable : public Base
{
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Template object or component to its clone, for the tree just cloned by World::Instantiate.
class CloneMap
{
  public:
    /// The clone of an object of the cloned tree; any other object (or null) comes back unchanged.
    SceneObject* Remap(SceneObject* object) const;
    /// The clone's transform for a transform of the cloned tree, else unchanged.
    Transform* Remap(Transform* transform) const;
    /// The clone of a component of the cloned tree, else unchanged.
    template <typename T>
    requires std::is_base_of_v<Component, T> T* Remap(T* component) const
    {
        if (!component)
            return nullptr;
        auto it = mComponents.find(static_cast<const Component*>(component));
        return it == mComponents.end() ? component : static_cast<T*>(it->second);
    }

  private:
    friend class World;
    std::unordered_map<const SceneObject*, SceneObject*> mObjects;
    std::unordered_map<const Component*, Component*> mComponents;
};
} // namespace loopway::engine
