#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class LevelShape;
class MovementComponent;
class PositionComponent;
class JumpComponent;

/// Advances the angle of everything with an angular velocity (run order 9). Airborne jumpers speed
/// up by (R / r − 1) · jumpSpeedIncreaseFactor + 1, so a factor of 1 keeps their tangential speed.
class MovementSystem : public Processor
{
  public:
    explicit MovementSystem(Scene& scene);
    void RunFrame() override;

  private:
    LevelShape& mLevelShape;
    MovementComponent& mMovement;
    PositionComponent& mPositions;
    JumpComponent& mJumps;
};
} // namespace loopway
