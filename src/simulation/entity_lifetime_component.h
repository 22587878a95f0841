#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Entities that are destroyed when their time runs out (projectiles).
class EntityLifetimeComponent : public ComponentManager<EntityLifetimeComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_ENTITY_LIFETIME_COMPONENTS;

    explicit EntityLifetimeComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds left to live.
    Array<float, CAPACITY> mLifetimeRemaining;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mLifetimeRemaining[target] = mLifetimeRemaining[source];
    }
};
} // namespace loopway
