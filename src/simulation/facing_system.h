#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class FacingComponent;
class PositionComponent;

/// Derives each entity's rotation from its angle and facing (run order 11): OUTWARDS ρ = θ,
/// INWARDS ρ = θ − π. Never changes the angle or the radius.
class FacingSystem : public Processor
{
  public:
    explicit FacingSystem(Scene& scene);
    void RunFrame() override;

  private:
    FacingComponent& mFacings;
    PositionComponent& mPositions;
};
} // namespace loopway
