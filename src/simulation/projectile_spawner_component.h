#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "engine/core/math.h"

namespace loopway
{
/// Cannons and their shooting rhythm.
class ProjectileSpawnerComponent : public ComponentManager<ProjectileSpawnerComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_PROJECTILE_SPAWNER_COMPONENTS;

    explicit ProjectileSpawnerComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds since the last shot.
    Array<float, CAPACITY> mTimeSinceLastSpawn;
    /// Seconds between shots.
    Array<float, CAPACITY> mSpawnInterval;
    /// Radial speed of each projectile, plane units per second.
    Array<float, CAPACITY> mProjectileVelocity;
    /// Local scale of each projectile.
    Array<engine::Vec2, CAPACITY> mProjectileScale;

  protected:
    void OnComponentCreated(Index index) override
    {
        mTimeSinceLastSpawn[index] = 0.0f;
        mSpawnInterval[index] = 1.0f;
    }

    void MoveComponent(Index source, Index target) override
    {
        mTimeSinceLastSpawn[target] = mTimeSinceLastSpawn[source];
        mSpawnInterval[target] = mSpawnInterval[source];
        mProjectileVelocity[target] = mProjectileVelocity[source];
        mProjectileScale[target] = mProjectileScale[source];
    }
};
} // namespace loopway
