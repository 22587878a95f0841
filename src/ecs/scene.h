#pragma once
// The simulation's container: one entity manager, the component stores, the shared objects (one
// per type) and the systems in run order. Registries are keyed by C++ type, filled once during
// set-up and never changed afterwards; a double registration or a lookup of a type that was never
// registered is a set-up bug and fails loudly.
//
// Destruction: systems, then shared objects, then stores, each in reverse registration order, then
// the entity manager. Live entities are not destroyed on the way (their hooks do not run); call
// GetEntityManager().DestroyAllEntities() first if they must.

#include "ecs/component_manager_base.h"
#include "ecs/entity_manager.h"
#include "ecs/processor.h"
#include "ecs/type_id.h"

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace loopway
{
/// Owner of the entity manager, the component stores, the shared objects and the ordered systems.
class Scene
{
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene's entity allocator.
    EntityManager& GetEntityManager() { return mEntityManager; }

    /// Registers and owns the store under type T; returns it.
    template <typename T> T& AddComponent(std::unique_ptr<T> store)
    {
        static_assert(std::is_base_of_v<ComponentManagerBase, T>, "AddComponent takes a component store");
        T& result = *store;
        RegisterComponent(TypeId::Of<T>(), std::move(store));
        return result;
    }

    /// Registers and owns a shared object under type T; returns it.
    template <typename T> T& AddObject(std::unique_ptr<T> object)
    {
        T& result = *object;
        RegisterObject(TypeId::Of<T>(), &result,
                       OwnedObject(object.release(), [](void* p) { delete static_cast<T*>(p); }));
        return result;
    }

    /// Registers a shared object that lives elsewhere (it must outlive the scene); returns it.
    template <typename T> T& AddObject(T& object)
    {
        RegisterObject(TypeId::Of<T>(), &object, OwnedObject(nullptr, [](void*) {}));
        return object;
    }

    /// Registers and owns a system under type T and appends it to the run list; returns it.
    template <typename T> T& AddSystem(std::unique_ptr<T> system)
    {
        static_assert(std::is_base_of_v<Processor, T>, "AddSystem takes a Processor");
        T& result = *system;
        RegisterSystem(TypeId::Of<T>(), std::move(system));
        return result;
    }

    /// The store registered under T.
    template <typename T> T& GetComponent() { return static_cast<T&>(GetComponent(TypeId::Of<T>())); }
    /// The store registered under the given type.
    ComponentManagerBase& GetComponent(TypeId type);
    /// The shared object registered under T.
    template <typename T> T& GetObject() { return *static_cast<T*>(GetObject(TypeId::Of<T>())); }
    /// The system registered under T.
    template <typename T> T& GetSystem() { return static_cast<T&>(GetSystem(TypeId::Of<T>())); }

    /// True when a store is registered under T.
    template <typename T> bool HasComponent() const { return mComponents.contains(TypeId::Of<T>()); }
    /// True when a shared object is registered under T.
    template <typename T> bool HasObject() const { return mObjects.contains(TypeId::Of<T>()); }
    /// True when a system is registered under T.
    template <typename T> bool HasSystem() const { return mSystemTypeToSystemMap.contains(TypeId::Of<T>()); }

    /// Runs every system once, in registration order.
    void RunFrame();
    /// Calls every system's teardown hook once, in registration order. Also done by the destructor.
    void Teardown();

    /// Number of registered systems.
    int GetSystemCount() const { return int(mSystems.size()); }

  private:
    using OwnedObject = std::unique_ptr<void, void (*)(void*)>;

    void RegisterComponent(TypeId type, std::unique_ptr<ComponentManagerBase> store);
    void RegisterObject(TypeId type, void* object, OwnedObject owned);
    void RegisterSystem(TypeId type, std::unique_ptr<Processor> system);
    void* GetObject(TypeId type);
    Processor& GetSystem(TypeId type);

    // Declared first so that it is destroyed last: the stores unsubscribe from it.
    EntityManager mEntityManager;

    std::unordered_map<TypeId, ComponentManagerBase*, TypeId::Hash> mComponents;
    std::vector<std::unique_ptr<ComponentManagerBase>> mOwnedComponents; // registration order
    std::unordered_map<TypeId, void*, TypeId::Hash> mObjects;
    std::vector<OwnedObject> mOwnedObjects;           // registration order; null deleters for borrowed ones
    std::vector<std::unique_ptr<Processor>> mSystems; // run order
    std::unordered_map<TypeId, Processor*, TypeId::Hash> mSystemTypeToSystemMap;
    bool mIsTornDown = false;
};
} // namespace loopway
