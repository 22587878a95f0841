#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "ecs/entity.h"

namespace loopway
{
/// Warning signs that count down to their element's appearance.
class SpawnerComponent : public ComponentManager<SpawnerComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_SPAWNER_COMPONENTS;

    explicit SpawnerComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds until the warning sign shows.
    Array<float, CAPACITY> mRemainingAppearanceDelay;
    /// Seconds the sign warns before the element appears.
    Array<float, CAPACITY> mRemainingWarningDelay;
    /// Definition entity of the element to create.
    Array<Entity, CAPACITY> mDefinitionEntities;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mRemainingAppearanceDelay[target] = mRemainingAppearanceDelay[source];
        mRemainingWarningDelay[target] = mRemainingWarningDelay[source];
        mDefinitionEntities[target] = mDefinitionEntities[source];
    }
};
} // namespace loopway
