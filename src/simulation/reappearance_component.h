#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "ecs/entity.h"

namespace loopway
{
/// Elements that vanish after their lifespan and may come back elsewhere.
class ReappearanceComponent : public ComponentManager<ReappearanceComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_REAPPEARANCE_COMPONENTS;

    explicit ReappearanceComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds left before the element vanishes.
    Array<float, CAPACITY> mLifetimeRemaining;
    /// Definition entity the element was made from.
    Array<Entity, CAPACITY> mDefinitionEntities;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mLifetimeRemaining[target] = mLifetimeRemaining[source];
        mDefinitionEntities[target] = mDefinitionEntities[source];
    }
};
} // namespace loopway
