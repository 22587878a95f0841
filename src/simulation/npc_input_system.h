#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class NpcInputComponent;
class JumpComponent;
class PhysicsComponent;

/// Timer-driven jump requests of bouncing obstacles (run order 7): the request stays set while
/// airborne (a full-height jump), drops on landing and comes back jumpDelayInterval seconds later,
/// which the jump system sees as a fresh press.
class NpcInputSystem : public Processor
{
  public:
    explicit NpcInputSystem(Scene& scene);
    void RunFrame() override;

  private:
    NpcInputComponent& mNpcInputs;
    JumpComponent& mJumps;
    PhysicsComponent& mPhysics;
};
} // namespace loopway
