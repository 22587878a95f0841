#include "engine/scene/component.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"

namespace loopway::engine
{
std::size_t detail::NextComponentTypeId()
{
    // Types are first met on whichever thread builds a world (the verifier runs several at once).
    static std::atomic<std::size_t> next = 0;
    return next.fetch_add(1, std::memory_order_relaxed);
}

SceneObject& Component::Owner() const
{
    LOOPWAY_ASSERT(mOwner, "this component is not attached; create it with AddComponent");
    return *mOwner;
}

Transform& Component::GetTransform() const
{
    return Owner().GetTransform();
}

World& Component::GetWorld() const
{
    return Owner().GetWorld();
}

void ReferenceVisitor::operator()(ObjectRef& ref)
{
    SceneObject* object = ref.Get();
    if (!object)
    {
        if (SceneObject* renewed = VisitDeadRef(ref))
            ref = renewed->Ref();
        return; // otherwise a dead ref stays dead
    }
    SceneObject* visited = VisitObject(object);
    if (visited != object)
        ref = visited ? visited->Ref() : ObjectRef{};
}

Transform* ReferenceVisitor::VisitTransform(Transform* transform)
{
    if (!transform)
        return nullptr;
    SceneObject* visited = VisitObject(&transform->Owner());
    return visited ? &visited->GetTransform() : nullptr;
}
} // namespace loopway::engine
