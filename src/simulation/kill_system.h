#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "engine/core/event.h"
#include "simulation/player_death_info.h"

namespace loopway
{
class ColliderComponent;
class IndexComponent;
class KillComponent;
class PlayerComponent;
class Scene;

/// Ends the run when the runner touches an entity with a KillComponent (run order 15).
class KillSystem : public Processor
{
  public:
    explicit KillSystem(Scene& scene);

    /// Walks the runner's contacts; the first contacted killer (oldest contact first) is reported and
    /// the system stops for the frame, so at most one report per frame.
    void RunFrame() override;

    /// The obstacle's 1-based index in its level, or -1 when it has no IndexComponent.
    int GetObstacleIndex(Entity obstacleEntity) const;

    /// Raised by RunFrame with the runner and its killer, only when someone listens, at most once per
    /// frame. The contact persists, so it is raised again next frame unless a listener takes the
    /// killers' KillComponents away (the run controller does). Listeners subscribe once during
    /// set-up and may remove components during the raise.
    engine::Event<PlayerDeathInfo> OnPlayerKilled;

  private:
    PlayerComponent& mPlayerComponent;
    KillComponent& mKillComponent;
    ColliderComponent& mColliderComponent;
    IndexComponent& mIndexComponent;
};
} // namespace loopway
