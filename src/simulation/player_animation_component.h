#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
namespace engine
{
class Animator;
}

/// The runner's animator (the first one in its object tree). It lives in the runner's scene object,
/// which the position store destroys with the entity, so it is valid while the entity is.
class PlayerAnimationComponent : public ComponentManager<PlayerAnimationComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_PLAYER_ANIMATION_COMPONENTS;

    explicit PlayerAnimationComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// May be null when the runner template has no animator.
    Array<engine::Animator*, CAPACITY> mAnimators;

  protected:
    void OnComponentCreated(Index index) override { mAnimators[index] = nullptr; }
    void MoveComponent(Index source, Index target) override { mAnimators[target] = mAnimators[source]; }
};
} // namespace loopway
