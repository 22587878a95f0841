#pragma once

#include "ecs/processor.h"

namespace loopway
{
class FacingComponent;
class Factory;
class LevelShape;
class PositionComponent;
class ProjectileSpawnerComponent;
class Scene;

/// Fires the cannons: every shooting interval a projectile leaves the muzzle along the cannon's ray
/// with a lifetime that ends it near the far rim (run order 4).
class ProjectileSpawnerSystem : public Processor
{
  public:
    explicit ProjectileSpawnerSystem(Scene& scene);

    /// A failed creation (full store or entity manager) stops the system for the frame: the cannons
    /// after that one are not advanced.
    void RunFrame() override;

    /// 0.5 × the vertical half-extent of the projectile template's root sprite (sprite units): a
    /// quarter of its height; 0 when the template has no sprite.
    float GetProjectileHalfheight() const;

  private:
    Factory& mFactory;
    LevelShape& mLevelShape;
    ProjectileSpawnerComponent& mProjectileSpawnerComponent;
    PositionComponent& mPositionComponent;
    FacingComponent& mFacingComponent;
};
} // namespace loopway
