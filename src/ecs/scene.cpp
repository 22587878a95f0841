/*
 * Keeps the type-erased side of the scene; the header's templates turn T into a TypeId and cast
 * the result back. Stores, objects and systems are each held twice: in a map of raw pointers for
 * lookup and in a vector of owners that preserves registration order. Registering and looking up
 * name a faulty type in the log before asserting. RunFrame walks the system vector until Teardown
 * sets the flag that bars further frames.
 */
#include "ecs/scene.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace loopway
{
namespace
{
// Names the offending type in the log before the assert stops the program.
void ReportRegistryFault(const char* operation, TypeId type, const char* problem)
{
    engine::Log::Error("Scene", engine::Format("{0}<{1}>: {2}", operation, type.Name(), problem));
}
} // namespace

Scene::Scene() = default;

Scene::~Scene()
{
    // The hooks run while the systems, objects and stores still exist, so a system can unsubscribe
    // from them here.
    Teardown();
    // Popping from the back fixes the reverse order; clear() on a vector does not promise one.
    while (!mSystems.empty())
        mSystems.pop_back();
    mSystemTypeToSystemMap.clear();
    while (!mOwnedObjects.empty())
        mOwnedObjects.pop_back();
    mObjects.clear();
    while (!mOwnedComponents.empty())
        mOwnedComponents.pop_back();
    mComponents.clear();
}

void Scene::RegisterComponent(TypeId type, std::unique_ptr<ComponentManagerBase> store)
{
    LOOPWAY_ASSERT(store != nullptr, "Scene::AddComponent: the store is null");
    const bool isNew = !mComponents.contains(type);
    if (!isNew)
        ReportRegistryFault("AddComponent", type, "a store of this type is already registered");
    LOOPWAY_ASSERT(isNew, "Scene::AddComponent: a store of this type is already registered");
    // The raw pointer must be read before the move below empties the unique_ptr. It stays valid
    // when the owning vector grows, because only the unique_ptrs move.
    mComponents.emplace(type, store.get());
    mOwnedComponents.push_back(std::move(store));
}

void Scene::RegisterObject(TypeId type, void* object, OwnedObject owned)
{
    LOOPWAY_ASSERT(object != nullptr, "Scene::AddObject: the object is null");
    const bool isNew = !mObjects.contains(type);
    if (!isNew)
        ReportRegistryFault("AddObject", type, "an object of this type is already registered");
    LOOPWAY_ASSERT(isNew, "Scene::AddObject: an object of this type is already registered");
    mObjects.emplace(type, object);
    // For a borrowed object, owned holds null, and a unique_ptr does not run its deleter on null,
    // so popping the entry leaves the object alone.
    mOwnedObjects.push_back(std::move(owned));
}

void Scene::RegisterSystem(TypeId type, std::unique_ptr<Processor> system)
{
    LOOPWAY_ASSERT(system != nullptr, "Scene::AddSystem: the system is null");
    const bool isNew = !mSystemTypeToSystemMap.contains(type);
    if (!isNew)
        ReportRegistryFault("AddSystem", type, "a system of this type is already registered");
    LOOPWAY_ASSERT(isNew, "Scene::AddSystem: a system of this type is already registered");
    mSystemTypeToSystemMap.emplace(type, system.get());
    mSystems.push_back(std::move(system));
}

ComponentManagerBase& Scene::GetComponent(TypeId type)
{
    const auto found = mComponents.find(type);
    if (found == mComponents.end())
        ReportRegistryFault("GetComponent", type, "no store of this type was registered");
    LOOPWAY_ASSERT(
        found != mComponents.end(),
        "Scene::GetComponent: no store of this type was registered (AddComponent it during set-up)");
    return *found->second;
}

// The key and the T* behind the void* come from the same T, which is what makes the template's
// cast back valid. A base class of T is a different key and is not found.
void* Scene::GetObject(TypeId type)
{
    const auto found = mObjects.find(type);
    if (found == mObjects.end())
        ReportRegistryFault("GetObject", type, "no object of this type was registered");
    LOOPWAY_ASSERT(found != mObjects.end(),
                   "Scene::GetObject: no object of this type was registered (AddObject it during set-up)");
    return found->second;
}

Processor& Scene::GetSystem(TypeId type)
{
    const auto found = mSystemTypeToSystemMap.find(type);
    if (found == mSystemTypeToSystemMap.end())
        ReportRegistryFault("GetSystem", type, "no system of this type was registered");
    LOOPWAY_ASSERT(found != mSystemTypeToSystemMap.end(),
                   "Scene::GetSystem: no system of this type was registered (AddSystem it during set-up)");
    return *found->second;
}

void Scene::RunFrame()
{
    LOOPWAY_ASSERT(!mIsTornDown, "Scene::RunFrame: the scene has been torn down");
    for (auto& system : mSystems)
        system->RunFrame();
}

void Scene::Teardown()
{
    if (mIsTornDown)
        return;
    // Set before the hooks run, so a hook that calls Teardown again returns at once.
    mIsTornDown = true;
    for (auto& system : mSystems)
        system->Teardown();
}
} // namespace loopway
