#include "simulation/collision.h"

#include "ecs/scene.h"
#include "engine/scene/scene_object.h"
#include "simulation/collider_component.h"

namespace loopway
{
void Collision::Init(Entity entity, Scene& scene)
{
    mEntity = entity;
    mColliderComponent = &scene.GetComponent<ColliderComponent>();
}

Collision* Collision::Counterpart(engine::TriggerShape& other) const
{
    // 1. Bound, and the other object has a Collision bound to the same scene.
    if (!mColliderComponent)
        return nullptr;
    Collision* theirs = other.Owner().GetComponent<Collision>();
    if (!theirs || theirs->mColliderComponent != mColliderComponent)
        return nullptr;
    // 2. This entity still has its collider (it is not being destroyed).
    if (!mColliderComponent->GetComponentIndexOptional(mEntity).IsValid())
        return nullptr;
    // 3. Not two shapes of this same entity.
    if (theirs->mEntity == mEntity)
        return nullptr;
    return theirs;
}

void Collision::OnTriggerEnter(engine::TriggerShape& other)
{
    if (Collision* theirs = Counterpart(other))
        mColliderComponent->mContacts[mColliderComponent->GetComponentIndex(mEntity)].Increment(
            theirs->mEntity);
}

void Collision::OnTriggerExit(engine::TriggerShape& other)
{
    if (Collision* theirs = Counterpart(other))
        mColliderComponent->mContacts[mColliderComponent->GetComponentIndex(mEntity)].Decrement(
            theirs->mEntity);
}
} // namespace loopway
