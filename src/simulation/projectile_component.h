#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Projectiles flying along their ray.
class ProjectileComponent : public ComponentManager<ProjectileComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_PROJECTILE_COMPONENTS;

    explicit ProjectileComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Radial speed, plane units per second.
    Array<float, CAPACITY> mVelocities;

  protected:
    void OnComponentCreated(Index index) override { mVelocities[index] = 0.0f; }

    void MoveComponent(Index source, Index target) override { mVelocities[target] = mVelocities[source]; }
};
} // namespace loopway
