/*
 * Holds the object's own state and passes whatever touches the rest of the scene to its World:
 * activation, reparenting, component registration and resolving refs. Parent and child lookups go
 * through the Transform, which holds the hierarchy, and come back as objects through Owner().
 */
#include "engine/scene/scene_object.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace loopway::engine
{
SceneObject::SceneObject(World& world, std::string name, std::uint32_t slot, std::uint32_t generation,
                         bool isTemplate)
    : mWorld(&world), mName(std::move(name)), mTransform(*this), mSlot(slot), mGeneration(generation),
      mIsTemplate(isTemplate)
{
}

SceneObject::~SceneObject() = default;

ObjectRef SceneObject::Ref() const
{
    // Carries the generation current now; once World::Destroy raises the slot's generation, the
    // ref no longer resolves.
    return ObjectRef(mWorld, mSlot, mGeneration);
}

void SceneObject::SetActive(bool active)
{
    if (mActiveSelf == active)
        return;
    mActiveSelf = active;
    // Under an inactive parent only the flag above changes: the hierarchy state stays false, so no
    // callback runs.
    mWorld->RefreshActivation(*this);
}

void SceneObject::SetLayer(int layer)
{
    LOOPWAY_ASSERT(mWorld->Layers().IsValid(layer), "SetLayer with an id the LayerRegistry does not know");
    mLayer = layer;
}

bool SceneObject::SetLayer(std::string_view layerName)
{
    int id = mWorld->Layers().IdOf(layerName);
    if (id == LayerRegistry::INVALID_LAYER)
    {
        Log::Error("SceneObject::SetLayer", Format("unknown layer '{0}' for object '{1}'", layerName, mName));
        return false;
    }
    mLayer = id;
    return true;
}

SceneObject* SceneObject::Parent() const
{
    return mTransform.mParent ? &mTransform.mParent->Owner() : nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld)
{
    mWorld->Reparent(*this, parent, keepWorld);
}

SceneObject* SceneObject::FindChild(std::string_view path) const
{
    Transform* found = mTransform.Find(path);
    return found ? &found->Owner() : nullptr;
}

Component& SceneObject::ComponentAt(std::size_t index) const
{
    LOOPWAY_ASSERT(index < mComponents.size(),
                   "ComponentAt index out of range; check ComponentCount() first");
    return *mComponents[index];
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::size_t typeId)
{
    LOOPWAY_ASSERT(!mDestroyed, "AddComponent on a destroyed object");
    // Owner and type id must be set before Register, which picks its list by type id, and before
    // activation, which reads the owner.
    component->mOwner = this;
    component->mTypeId = typeId;
    Component& added = *component;
    mComponents.push_back(std::move(component));
    if (!mIsTemplate)
        mWorld->Register(added);
    // Comes last because Awake and OnEnable run inside this call and may already look the
    // component up.
    if (auto* behaviour = ComponentAs<Behaviour>(&added); behaviour && mActiveInHierarchy)
        mWorld->ActivateBehaviour(*behaviour);
}

SceneObject* ObjectRef::Get() const
{
    return mWorld ? mWorld->Resolve(*this) : nullptr;
}
} // namespace loopway::engine
