#include "simulation/position_component.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace loopway
{
engine::Transform* PositionComponent::GetTransform(Index index) const
{
    engine::SceneObject* object = mTransforms[index].Get();
    return object ? &object->GetTransform() : nullptr;
}

void PositionComponent::SetSceneObject(Index index, engine::SceneObject& object)
{
    mTransforms[index] = object.Ref();
}

void PositionComponent::OnComponentCreated(Index index)
{
    mTransforms[index] = engine::ObjectRef{};
    mPositions[index] = engine::Vec2{0.0f, 0.2f};
    // A reused slot would otherwise hand its old rotation to an entity that has no facing.
    mRotations[index] = 0.0f;
}

void PositionComponent::OnComponentDestroyed(Index index)
{
    // The object may already be gone (its parent node was destroyed first); then there is nothing to do.
    if (engine::SceneObject* object = mTransforms[index].Get())
        object->GetWorld().Destroy(object);
    mTransforms[index] = engine::ObjectRef{};
}

void PositionComponent::MoveComponent(Index source, Index target)
{
    mTransforms[target] = mTransforms[source];
    mPositions[target] = mPositions[source];
    mRotations[target] = mRotations[source];
}
} // namespace loopway
