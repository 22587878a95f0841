#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "simulation/reappearance_component.h"

#include <array>

namespace loopway
{
class EntityDefinitionComponent;
class EntityManager;
class Factory;
class Scene;

/// Removes triangles and rebounders after their lifespan and announces their comeback through a new,
/// hidden warning sign at a random angle while their reappearance count lasts (run order 14).
class ReappearanceSystem : public Processor
{
  public:
    /// Upper end of the random angle of a comeback sign (2π as a float).
    static constexpr float MAX_ANGLE = 6.2831855f;

    explicit ReappearanceSystem(Scene& scene);

    void RunFrame() override;

  private:
    EntityManager& mEntityManager;
    Factory& mFactory;
    EntityDefinitionComponent& mEntityDefinitionComponent;
    ReappearanceComponent& mReappearanceComponent;
    // One slot per component: the list can never overflow and never allocates.
    std::array<Entity, ReappearanceComponent::CAPACITY> mExpiredEntities{};
    int mExpiredEntityCount = 0;
};
} // namespace loopway
