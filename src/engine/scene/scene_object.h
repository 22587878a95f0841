#pragma once
// SceneObject: a named node of the scene with a Transform, components and activation.
//
// Objects are created and owned by a World (World::CreateObject, CreateTemplate, Instantiate) and
// destroyed with World::Destroy. An object is active in the hierarchy when it and all its ancestors
// are active and it is not a template; only then do its behaviours get life-cycle calls.
// Templates (World::CreateTemplate and everything under one) are the blueprints that Instantiate
// clones: they never get life-cycle calls and their components are not in World::Components<T>().

#include "engine/core/assert.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loopway::engine
{
class World;

class SceneObject
{
  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    World& GetWorld() const { return *mWorld; }
    Transform& GetTransform() { return mTransform; }
    const Transform& GetTransform() const { return mTransform; }
    /// A weak reference that tells when this object is destroyed.
    ObjectRef Ref() const;

    /// The object's own flag.
    bool ActiveSelf() const { return mActiveSelf; }
    /// Active itself, all ancestors active, not a template and not destroyed.
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    /// Activating or deactivating calls OnEnable/OnDisable on the behaviours of the subtree whose
    /// state changes, parent before children (and Awake on first activation).
    void SetActive(bool active);
    /// Part of a template tree (never live).
    bool IsTemplate() const { return mIsTemplate; }
    /// World::Destroy was called on it or an ancestor.
    bool IsDestroyed() const { return mDestroyed; }

    /// Layer id (LayerRegistry of the World).
    int Layer() const { return mLayer; }
    void SetLayer(int layer);
    /// Sets the layer by name; an unknown name logs an error and keeps the layer.
    bool SetLayer(std::string_view layerName);

    SceneObject* Parent() const;
    std::size_t ChildCount() const { return mTransform.ChildCount(); }
    SceneObject& Child(std::size_t index) const { return mTransform.Child(index).Owner(); }
    /// Reparents (null: to the root). keepWorld keeps world position and rotation (scale as far as
    /// the lossy scale allows); otherwise the local values stay. Activation follows the new parent.
    /// A template and a live object cannot be mixed in one tree.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    /// A descendant by name or by path "a/b" (inactive ones too); null when missing.
    SceneObject* FindChild(std::string_view path) const;

    /// Creates and attaches a component; a behaviour on an active object gets Awake and OnEnable now.
    template <typename T, typename... Args> T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), detail::ComponentTypeId<T>());
        return ref;
    }
    /// The first component that is a T (or derives from T), in attach order; null when none.
    template <typename T> T* GetComponent() const
    {
        for (auto& c : mComponents)
            if (auto* t = ComponentAs<T>(c.get()))
                return t;
        return nullptr;
    }
    /// GetComponent on this object, then on its descendants depth first; inactive objects are
    /// skipped unless includeInactive (inside a template tree nothing is skipped).
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !mActiveInHierarchy && !mIsTemplate)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (std::size_t i = 0; i < ChildCount(); ++i)
            if (T* t = Child(i).GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    /// Appends every T of this object and its descendants (depth first) to out.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !mActiveInHierarchy && !mIsTemplate)
            return;
        for (auto& c : mComponents)
            if (auto* t = ComponentAs<T>(c.get()))
                out.push_back(t);
        for (std::size_t i = 0; i < ChildCount(); ++i)
            Child(i).GetComponentsInChildren<T>(out, includeInactive);
    }
    std::size_t ComponentCount() const { return mComponents.size(); }
    Component& ComponentAt(std::size_t index) const;

  private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string name, std::uint32_t slot, std::uint32_t generation,
                bool isTemplate);
    void Attach(std::unique_ptr<Component> component, std::size_t typeId);

    World* mWorld;
    std::string mName;
    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents; // attach order
    std::uint32_t mSlot;
    std::uint32_t mGeneration;
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mIsTemplate;
    bool mDestroyed = false;
};
} // namespace loopway::engine
