#pragma once

#include "ecs/entity.h"
#include "ecs/entity_type.h"

namespace loopway
{
/// What killed the runner: the payload of KillSystem::OnPlayerKilled.
struct PlayerDeathInfo
{
    /// The runner.
    Entity playerEntity;
    /// The entity that killed it.
    Entity obstacleEntity;
    /// The killer's kind, from its KillComponent.
    EntityType obstacleType = EntityType::Triangle;
    /// The killer's 1-based obstacle index, or -1 when it has none (projectiles).
    int obstacleIndex = -1;

    constexpr bool operator==(const PlayerDeathInfo&) const = default;
};
} // namespace loopway
