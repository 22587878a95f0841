#pragma once

#include "ecs/processor.h"

namespace loopway
{
class FacingComponent;
class PositionComponent;
class ProjectileComponent;
class Scene;

/// Flies projectiles radially: outwards when they face OUTWARDS, towards (and through) the centre
/// when they face INWARDS; the angle never changes (run order 5).
class ProjectileSystem : public Processor
{
  public:
    explicit ProjectileSystem(Scene& scene);

    /// The radius may pass 0 and turn negative: the projectile goes on beyond the centre.
    void RunFrame() override;

  private:
    ProjectileComponent& mProjectileComponent;
    PositionComponent& mPositionComponent;
    FacingComponent& mFacingComponent;
};
} // namespace loopway
