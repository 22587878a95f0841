#pragma once

#include "ecs/processor.h"
#include "engine/core/event.h"

namespace loopway
{
class ColliderComponent;
class FacingComponent;
class MovementComponent;
class PlayerComponent;
class PositionComponent;
class ReboundComponent;
class Scene;

/// Turns the runner around when it touches a rebounder, which is then used up (run order 16).
class ReboundSystem : public Processor
{
  public:
    explicit ReboundSystem(Scene& scene);

    /// The first rebounder touching the runner reverses and mirrors it, plays the rebound sound and
    /// loses its ReboundComponent, PositionComponent (and with it its scene object) and
    /// FacingComponent; it keeps its collider and ReappearanceComponent, so it still expires on
    /// schedule. At most one rebound per frame: a second rebounder is handled next frame.
    void RunFrame() override;

    /// Raised once per rebound, after the rebounder was used up. Subscriber: statistics. Listeners
    /// subscribe during set-up and may unsubscribe during the raise.
    engine::Event<> OnRebound;

  private:
    ReboundComponent& mReboundComponent;
    ColliderComponent& mColliderComponent;
    PlayerComponent& mPlayerComponent;
    MovementComponent& mMovementComponent;
    PositionComponent& mPositionComponent;
    FacingComponent& mFacingComponent;
};
} // namespace loopway
