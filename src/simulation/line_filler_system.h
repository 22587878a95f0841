#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"

namespace loopway
{
class Scene;
class LineFillerComponent;
class PositionComponent;
class PhysicsComponent;
class LevelProgress;

/// Paints the track under the runner (run order 12, after physics, so the grounded flag is this
/// frame's): a frame's arc counts when the runner is on the ground at the end of the frame.
class LineFillerSystem : public Processor
{
  public:
    explicit LineFillerSystem(Scene& scene);
    void RunFrame() override;

    /// Starts the entity's painting at its current angle (the next frame adds only the motion from
    /// there). The entity must have a line-filler and a position component.
    void Snap(Entity entity);

  private:
    LineFillerComponent& mLineFillers;
    PositionComponent& mPositions;
    PhysicsComponent& mPhysics;
    LevelProgress& mLevelProgress;
};
} // namespace loopway
