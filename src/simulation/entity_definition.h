#pragma once
// Everything needed to create one element, drawn from its level-file entry when the level is built.
// Stored whole in EntityDefinitionComponent so the element can be spawned later, possibly again.

#include "ecs/entity_type.h"
#include "engine/core/math.h"
#include "simulation/blink_component.h"

namespace loopway
{
struct EntityDefinition
{
    EntityType entityType = EntityType::Triangle;
    engine::Vec2 scale{1, 1};
    float velocity = 0;        // rad/s for moving kinds; radial speed for projectiles
    float entityLifetime = 0;  // seconds alive once created
    float appearanceDelay = 0; // seconds before the warning sign shows
    float reappearanceDelay = 0;
    int reappearanceCount = 0;
    float indicatorDuration = 0; // seconds the sign blinks before the element appears
    BlinkInterval indicatorBlinkIntervals{0, 0};
    float raiseGravity = 0;
    float fallGravity = 0;
    float jumpVelocity = 0;
    float jumpTerminationVelocity = 0;
    float jumpSpeedIncreaseFactor = 0;
    float jumpDelayInterval = 0;
    float projectileSpawningInterval = 0;
    float projectileVelocity = 0;
    engine::Vec2 projectileScale{0, 0};
    int obstacleIndex = 0; // 1-based position in the level's elements; 0 for projectiles
};

/// The runner's numbers, drawn from the level's player entry.
struct PlayerDefinition
{
    float velocity = 0; // rad/s, sign = direction
    engine::Vec2 scale{1, 1};
    float jumpVelocity = 0;
    float jumpTerminationVelocity = 0;
    float jumpSpeedIncreaseFactor = 1;
    float raiseGravity = 5;
    float fallGravity = 5;
};
} // namespace loopway
