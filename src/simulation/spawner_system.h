#pragma once

#include "ecs/entity.h"
#include "ecs/entity_type.h"
#include "ecs/processor.h"
#include "simulation/spawner_component.h"

#include <array>
#include <string_view>

namespace loopway
{
class BlinkComponent;
class ColliderComponent;
class EntityDefinitionComponent;
class EntityManager;
class Factory;
class PlayerComponent;
class PositionComponent;
class ReappearanceComponent;
class Scene;

/// Runs the warning signs' timelines: invisible for the appearance delay, blinking for the warning
/// delay (longer while the runner stands on the sign), then the element in the sign's place and the
/// sign removed (run order 3).
class SpawnerSystem : public Processor
{
  public:
    explicit SpawnerSystem(Scene& scene);

    void RunFrame() override;

    /// True when the sign's contact map holds an entity with a PlayerComponent.
    bool IsCollidingWithPlayer(Entity spawnerEntity) const;

    /// The enum name of a kind ("Triangle", "PerimeterCannon"), as the failure log names it.
    static std::string_view GetEntityTypeName(EntityType type);

  private:
    EntityManager& mEntityManager;
    Factory& mFactory;
    SpawnerComponent& mSpawnerComponent;
    EntityDefinitionComponent& mEntityDefinitionComponent;
    PositionComponent& mPositionComponent;
    BlinkComponent& mBlinkComponent;
    ReappearanceComponent& mReappearanceComponent;
    ColliderComponent& mColliderComponent;
    PlayerComponent& mPlayerComponent;
    // One slot per sign: the list can never overflow and never allocates.
    std::array<Entity, SpawnerComponent::CAPACITY> mEntitiesToDestroy{};
    int mEntitiesToDestroyCount = 0;
};
} // namespace loopway
