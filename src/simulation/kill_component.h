#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "ecs/entity_type.h"

namespace loopway
{
/// Marks a deadly entity and the kind it was built as (reported when it kills the runner).
class KillComponent : public ComponentManager<KillComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_KILL_COMPONENTS;

    explicit KillComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Kind of the killing entity, written by the factory.
    Array<EntityType, CAPACITY> mEntityTypes;

  protected:
    void MoveComponent(Index source, Index target) override { mEntityTypes[target] = mEntityTypes[source]; }
};
} // namespace loopway
