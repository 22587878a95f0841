/*
 * Runs in two passes: the first subtracts the frame time from each stored lifetime and notes the
 * owners that ran out, the second destroys them.
 */
#include "simulation/entity_lifetime_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"

namespace loopway
{
EntityLifetimeSystem::EntityLifetimeSystem(Scene& scene)
    : mEntityManager(scene.GetEntityManager()),
      mEntityLifetimeComponent(scene.GetComponent<EntityLifetimeComponent>())
{
}

void EntityLifetimeSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (EntityLifetimeComponent::Index i{0}; i < mEntityLifetimeComponent.GetComponentCount(); ++i)
    {
        mEntityLifetimeComponent.mLifetimeRemaining[i] -= dt;
        if (mEntityLifetimeComponent.mLifetimeRemaining[i] <= 0.0f)
            mEntitiesToDestroy[std::size_t(mEntitiesToDestroyCount++)] = mEntityLifetimeComponent.GetOwner(i);
    }
    // A destroy inside the first loop could move another component into slot i, which would then
    // miss this frame's countdown.
    for (int k = 0; k < mEntitiesToDestroyCount; ++k)
        mEntityManager.DestroyEntity(mEntitiesToDestroy[std::size_t(k)]);
    mEntitiesToDestroyCount = 0;
}
} // namespace loopway
