#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class LevelShape;
class PositionComponent;
class PhysicsComponent;
class JumpComponent;

/// Radial motion under gravity (run order 10): raise gravity while rising faster than the jump's
/// termination velocity, fall gravity otherwise; the rim r = R is a floor; sets the grounded flag.
class PhysicsSystem : public Processor
{
  public:
    explicit PhysicsSystem(Scene& scene);
    void RunFrame() override;

    /// How far inside the rim an entity still counts as standing on it (plane units).
    static constexpr double GROUNDED_TOLERANCE = 0.03;

  private:
    LevelShape& mLevelShape;
    PositionComponent& mPositions;
    PhysicsComponent& mPhysics;
    JumpComponent& mJumps;
};
} // namespace loopway
