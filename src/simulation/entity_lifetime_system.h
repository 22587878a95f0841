#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "simulation/entity_lifetime_component.h"

#include <array>

namespace loopway
{
class EntityManager;
class Scene;

/// Destroys entities whose lifetime has run out (projectiles; run order 2).
class EntityLifetimeSystem : public Processor
{
  public:
    explicit EntityLifetimeSystem(Scene& scene);

    /// Counts every lifetime down by the frame time; those at or below 0 are destroyed after the loop.
    void RunFrame() override;

  private:
    EntityManager& mEntityManager;
    EntityLifetimeComponent& mEntityLifetimeComponent;
    // One slot per component: the list can never overflow and never allocates.
    std::array<Entity, EntityLifetimeComponent::CAPACITY> mEntitiesToDestroy{};
    int mEntitiesToDestroyCount = 0;
};
} // namespace loopway
