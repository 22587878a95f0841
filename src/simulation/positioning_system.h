#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class PositionComponent;

/// Copies angle, radius and rotation onto each entity's scene object (run order 13, after every
/// system that moves things, so what is drawn is this frame's state). The position goes into the
/// parent's space, the rotation into world space; the parent node is expected not to be rotated.
class PositioningSystem : public Processor
{
  public:
    explicit PositioningSystem(Scene& scene);
    void RunFrame() override;

  private:
    PositionComponent& mPositions;
};
} // namespace loopway
