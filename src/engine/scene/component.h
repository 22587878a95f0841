#pragma once
// Component: a piece of data or behaviour attached to one SceneObject.
//
// Every component is clonable, because templates are cloned into the scene (World::Instantiate).
// Derive through Cloneable, which clones with the copy constructor:
//     class Spinner : public Cloneable<Spinner, Behaviour> { ... };
// A clone is a fresh component: its owner and life-cycle state are not copied, its fields are.
//
// References. A field that refers to another scene part is a reference: a SceneObject*, a Transform*,
// a pointer to a component or to an interface a component implements, an ObjectRef, and any
// std::vector or std::array of them, also as members of a struct the component holds. A class lists
// every reference field it declares, once, in a public member (defined where the pointed-to types are
// complete, usually the .cpp):
//     void References(ReferenceVisitor& refs) { refs(mTarget, mLabels); for (Row& r : mRows) refs(r.Icon); }
// and nothing else: Cloneable visits the bases' lists first, so a class never calls its base's. After a
// tree is cloned, the World points every listed field that names a part of the template tree at that
// part's clone; references to anything else stay. A field left off the list would keep pointing into
// the template.
// An abstract base with references of its own derives through ListsReferences<Self, Base>; a list
// that would not be reached, a const one, or a listed pointer to something that cannot be a scene part
// fails to compile. Caches that the copy constructor clears are listed too: a clone may drop a
// reference, it may never keep one into its template. Pointers to things that are not scene parts
// (services, configs, the ECS scene) are not references and are not listed.
// tests/flow/template_references_test.cpp clones every template the game builds and reads every
// clone's bytes for a field, listed or not, that still points into its template.

#include "engine/core/event.h"
#include "engine/scene/object_ref.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace loopway::engine
{
class SceneObject;
class Transform;
class World;
class Component;

/// What a component's References(refs) lists its reference fields to: a remap after a clone, or a
/// check that reads them. Each call takes any number of fields.
class ReferenceVisitor
{
  public:
    void operator()(SceneObject*& object)
    {
        if (object)
            object = VisitObject(object);
    }
    void operator()(const SceneObject*& object)
    {
        if (object)
            object = VisitObject(const_cast<SceneObject*>(object));
    }
    void operator()(Transform*& transform) { transform = VisitTransform(transform); }
    void operator()(const Transform*& transform)
    {
        transform = VisitTransform(const_cast<Transform*>(transform));
    }
    void operator()(ObjectRef& ref);
    /// A component, or an interface that a component implements (anything else is left alone).
    template <typename T>
    requires std::is_polymorphic_v<T>
    void operator()(T*& pointer)
    {
        using Plain = std::remove_const_t<T>;
        if (!pointer)
            return;
        Plain* plain = const_cast<Plain*>(pointer);
        Component* component;
        if constexpr (std::is_base_of_v<Component, Plain>)
            component = plain;
        else
            component = dynamic_cast<Component*>(plain);
        if (!component)
            return;
        Component* visited = VisitComponent(component);
        if (visited == component)
            return;
        if constexpr (std::is_base_of_v<Component, Plain>)
            pointer = visited ? static_cast<Plain*>(visited) : nullptr;
        else
            pointer = visited ? dynamic_cast<Plain*>(visited) : nullptr;
    }
    template <typename T> void operator()(std::vector<T>& list)
    {
        for (T& item : list)
            (*this)(item);
    }
    template <typename T, std::size_t N> void operator()(std::array<T, N>& list)
    {
        for (T& item : list)
            (*this)(item);
    }
    template <typename First, typename Second, typename... Rest>
    void operator()(First& first, Second& second, Rest&... rest)
    {
        (*this)(first);
        (*this)(second);
        ((*this)(rest), ...);
    }

  protected:
    ~ReferenceVisitor() = default;
    /// Each gets a non-null target and returns what the field holds from now on (the target itself to
    /// leave it, null to clear it).
    virtual SceneObject* VisitObject(SceneObject* object) = 0;
    virtual Component* VisitComponent(Component* component) = 0;
    /// A ref that no longer resolves: the object it now names (the same object under a renewed
    /// identity), or null to leave it dead.
    virtual SceneObject* VisitDeadRef(const ObjectRef&) { return nullptr; }

  private:
    Transform* VisitTransform(Transform* transform);
};

namespace detail
{
std::size_t NextComponentTypeId();
/// A small dense id per component type, used to index the World's per-type lists.
template <typename T> std::size_t ComponentTypeId()
{
    static const std::size_t id = NextComponentTypeId();
    return id;
}

template <typename M> struct ListOwner; // the class a References member pointer belongs to
template <typename C> struct ListOwner<void (C::*)(ReferenceVisitor&)>
{
    using Type = C;
};
template <typename C> struct ListOwner<void (C::*)(ReferenceVisitor&) const>
{
    static_assert(sizeof(C) == 0, "References must not be const: remapping writes the fields it lists");
};
/// True when T's References is declared by T itself (not inherited).
template <typename T> constexpr bool DeclaresReferences()
{
    if constexpr (requires { &T::References; })
        return std::is_same_v<typename ListOwner<decltype(&T::References)>::Type, T>;
    else
    {
        static_assert(
            !requires(T & t, ReferenceVisitor & v) { t.References(v); },
            "References must be one public non-const member: void References(ReferenceVisitor&)");
        return false;
    }
}
/// True when the References that T sees (its own or a base's) is visited: its class derives through
/// Cloneable or ListsReferences.
template <typename T> constexpr bool ReferencesReached()
{
    if constexpr (requires { &T::References; })
    {
        using Owner = typename ListOwner<decltype(&T::References)>::Type;
        if constexpr (requires { typename Owner::ReferencesListedBy; })
            return std::is_same_v<typename Owner::ReferencesListedBy, Owner>;
        else
            return false;
    }
    else
        return true;
}
template <typename Derived, typename Base> void VisitListed(Derived& self, ReferenceVisitor& refs)
{
    static_assert(ReferencesReached<Base>(), "a base class lists References but is not reached: derive it "
                                             "through ListsReferences<Base, ItsBase>");
    self.Base::VisitReferences(refs);
    if constexpr (DeclaresReferences<Derived>())
        self.References(refs);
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
    /// Lists every reference field of the component, its bases' first (Cloneable supplies it from
    /// the classes' References; see the file comment).
    virtual void VisitReferences(ReferenceVisitor& refs) { (void)refs; }
    /// sizeof the most derived class (Cloneable supplies it); the clone check reads whole components.
    virtual std::size_t ObjectSize() const = 0;

    /// A small dense id of the component's own class (the most derived one), once attached.
    std::size_t TypeId() const { return mTypeId; }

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
    std::size_t mTypeId = std::size_t(-1); // none until attached: ComponentAs falls back to dynamic_cast
    std::size_t mListIndex = 0; // position in the World's list of this type; meaningful while registered
    bool mRegistered = false;
    EventConnections mConnections;
};

namespace detail
{
// Answers of dynamic_cast<T*> per component class, kept per T: 0 not asked yet, 1 not a T, otherwise
// the pointer's offset from the Component, times 4, plus 2. Every thread finds the same answer, so
// relaxed atomics are enough.
inline constexpr std::size_t CAST_CACHE_TYPES = 256;
template <typename T> std::array<std::atomic<std::intptr_t>, CAST_CACHE_TYPES>& CastCache()
{
    static std::array<std::atomic<std::intptr_t>, CAST_CACHE_TYPES> cache{};
    return cache;
}
} // namespace detail

/// dynamic_cast<T*>(component), remembered per component class: the scene walks ask it of every
/// component every frame, and dynamic_cast compares class names to answer. The offset of a T inside
/// an object of a given class is fixed, so the first answer holds for every component of that class.
template <typename T> T* ComponentAs(Component* component)
{
    if (!component)
        return nullptr;
    const std::size_t type = component->TypeId();
    if (type >= detail::CAST_CACHE_TYPES)
        return dynamic_cast<T*>(component);
    std::atomic<std::intptr_t>& entry = detail::CastCache<std::remove_cv_t<T>>()[type];
    std::intptr_t known = entry.load(std::memory_order_relaxed);
    if (known == 0)
    {
        T* cast = dynamic_cast<T*>(component);
        known =
            cast
                ? (reinterpret_cast<std::intptr_t>(cast) - reinterpret_cast<std::intptr_t>(component)) * 4 + 2
                : 1;
        entry.store(known, std::memory_order_relaxed);
        return cast;
    }
    if (known == 1)
        return nullptr;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the cast's own result, rebuilt from its offset
    return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(component) + (known - 2) / 4);
}
template <typename T> const T* ComponentAs(const Component* component)
{
    return ComponentAs<const T>(const_cast<Component*>(component));
}

/// CRTP helper: implements Clone() with Derived's copy constructor and visits Derived's References.
template <typename Derived, typename Base = Component> class Cloneable : public Base
{
  public:
    using Base::Base;
    using ReferencesListedBy = Derived;
    std::unique_ptr<Component> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    void VisitReferences(ReferenceVisitor& refs) override
    {
        detail::VisitListed<Derived, Base>(static_cast<Derived&>(*this), refs);
    }
    std::size_t ObjectSize() const override { return sizeof(Derived); }
};

/// For an abstract base with reference fields: visits Self's References after Base's.
template <typename Self, typename Base> class ListsReferences : public Base
{
  public:
    using Base::Base;
    using ReferencesListedBy = Self;
    void VisitReferences(ReferenceVisitor& refs) override
    {
        detail::VisitListed<Self, Base>(static_cast<Self&>(*this), refs);
    }
};
} // namespace loopway::engine
