#pragma once

#include "ecs/processor.h"
#include "engine/core/event.h"
#include "simulation/player_death_info.h"

namespace loopway
{
class KillSystem;
class LevelProgress;
class PhysicsComponent;
class PlayerAnimationComponent;
class PlayerComponent;
class Scene;

/// Drives the runner's animator: run or jump every frame, one of the victory animations when the
/// circle is full and one of the death animations when the runner is killed (run order 17).
class PlayerAnimationSystem : public Processor
{
  public:
    /// Subscribes to the scene's LevelProgress.OnComplete and KillSystem.OnPlayerKilled, so the
    /// KillSystem must be registered first (it runs earlier in the frame anyway).
    explicit PlayerAnimationSystem(Scene& scene);

    /// Fires the trigger "Grounded" when the runner stands on the ground, else "Jump".
    void RunFrame() override;
    /// Removes both subscriptions.
    void Teardown() override;

    /// Picks victory k in [0, 8): "LevelCompleted" = k + 1, the win music once and LevelWin[k].
    void OnLevelComplete();
    /// "Death" of the killed runner = a number from 1 to 19.
    void OnPlayerKilled(PlayerDeathInfo info);

  private:
    PlayerAnimationComponent& mPlayerAnimationComponent;
    PhysicsComponent& mPhysicsComponent;
    PlayerComponent& mPlayerComponent;
    LevelProgress& mLevelProgress;
    KillSystem& mKillSystem;
    engine::EventConnections mSubscriptions;
};
} // namespace loopway
