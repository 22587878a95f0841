#pragma once

#include "ecs/processor.h"

namespace loopway
{
class DirtTrailComponent;
class PhysicsComponent;
class Scene;

/// Emits the runner's dust exactly while it stands on the ground (run order 18).
class DirtTrailSystem : public Processor
{
  public:
    explicit DirtTrailSystem(Scene& scene);

    void RunFrame() override;

  private:
    DirtTrailComponent& mDirtTrailComponent;
    PhysicsComponent& mPhysicsComponent;
};
} // namespace loopway
