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

void PositionComponent::SetSceneObject(Index index, engine::SceneObject& object, ObjectPool::Ticket ticket)
{
    mTransforms[index] = object.Ref();
    mPoolTickets[index] = ticket;
}

void PositionComponent::OnComponentCreated(Index index)
{
    mTransforms[index] = engine::ObjectRef{};
    mPositions[index] = engine::Vec2{0.0f, 0.2f};
    // A reused slot would otherwise hand its old rotation to an entity that has no facing.
    mRotations[index] = 0.0f;
    mPoolTickets[index] = ObjectPool::Ticket{};
}

void PositionComponent::OnComponentDestroyed(Index index)
{
    // The object may already be gone (its parent node was destroyed first); then there is nothing to do.
    if (engine::SceneObject* object = mTransforms[index].Get())
    {
        const ObjectPool::Ticket ticket = mPoolTickets[index];
        if (ticket)
            ticket.pool->Release(*object, ticket);
        else
            object->GetWorld().Destroy(object);
    }
    mTransforms[index] = engine::ObjectRef{};
    mPoolTickets[index] = ObjectPool::Ticket{};
}

void PositionComponent::MoveComponent(Index source, Index target)
{
    mTransforms[target] = mTransforms[source];
    mPositions[target] = mPositions[source];
    mRotations[target] = mRotations[source];
    mPoolTickets[target] = mPoolTickets[source];
}
} // namespace loopway
