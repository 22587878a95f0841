#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "simulation/entity_definition.h"

namespace loopway
{
/// Durable descriptions of elements that are spawned later (a definition entity has only this).
class EntityDefinitionComponent : public ComponentManager<EntityDefinitionComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_ENTITY_DEFINITION_COMPONENTS;

    explicit EntityDefinitionComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    Array<EntityDefinition, CAPACITY> mEntityDefinitions;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mEntityDefinitions[target] = mEntityDefinitions[source];
    }
};
} // namespace loopway
