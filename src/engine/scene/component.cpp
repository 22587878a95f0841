#include "engine/scene/component.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"

namespace loopway::engine
{
std::size_t detail::NextComponentTypeId()
{
    static std::size_t next = 0;
    return next++;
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

SceneObject* CloneMap::Remap(SceneObject* object) const
{
    auto it = mObjects.find(object);
    return it == mObjects.end() ? object : it->second;
}

Transform* CloneMap::Remap(Transform* transform) const
{
    if (!transform)
        return nullptr;
    return &Remap(&transform->Owner())->GetTransform();
}
} // namespace loopway::engine
