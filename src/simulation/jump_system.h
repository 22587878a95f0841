#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "engine/core/event.h"

namespace loopway
{
class Scene;
class JumpComponent;
class PhysicsComponent;

/// The jump state machine of every jumper (run order 8): a fresh press while allowed launches, a
/// release cuts the upward speed to the termination velocity, a landing allows the next jump.
/// Holding the press through a landing does not jump again: a new jump needs a new press.
class JumpSystem : public Processor
{
  public:
    explicit JumpSystem(Scene& scene);
    void RunFrame() override;

    /// Raised during RunFrame when an entity launches, in subscription order; listeners may
    /// unsubscribe during the raise and must not destroy entities. Subscriber: the run controller.
    engine::Event<Entity> OnJump;
    /// Raised during RunFrame when a jumper's landing is detected (one frame after it first stands
    /// on the rim), same contract as OnJump.
    engine::Event<Entity> OnGrounded;

  private:
    JumpComponent& mJumps;
    PhysicsComponent& mPhysics;
};
} // namespace loopway
