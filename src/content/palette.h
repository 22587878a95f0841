/*
 * Opaque base colours and translucent white or black overlays for vector art; an overlay's look
 * depends on what was painted beneath it, so fill order matters.
 */
#pragma once
// The game's fixed colours (level colours come from the level files).

#include "engine/core/math.h"

namespace loopway::palette
{
constexpr engine::Color OBSTACLE{0.11f, 0.11f, 0.16f, 1};
constexpr engine::Color OBSTACLE_SHINE{1, 1, 1, 0.18f};
constexpr engine::Color OBSTACLE_SHADE{0, 0, 0, 0.28f};
constexpr engine::Color OBSTACLE_EDGE{1, 1, 1, 0.45f};
constexpr engine::Color CANNON_BARREL{0.2f, 0.2f, 0.27f, 1};
// Also tints the shot's halo, at alpha 0.35, and the cannon's centre dot, so a change here
// recolours all three.
constexpr engine::Color PROJECTILE{0.95f, 0.3f, 0.25f, 1};
constexpr engine::Color PROJECTILE_CORE{1.0f, 0.85f, 0.55f, 1};
constexpr engine::Color REBOUND{0.2f, 0.85f, 0.55f, 1};
constexpr engine::Color REBOUND_MARK{1, 1, 1, 0.85f};
constexpr engine::Color WARNING{1, 1, 1, 0.85f};
// WARNING's white at about a quarter of its alpha, so outline and mark stand out over it.
constexpr engine::Color WARNING_FILL{1, 1, 1, 0.22f};
constexpr engine::Color RUNNER{0.1f, 0.1f, 0.14f, 1};
} // namespace loopway::palette
