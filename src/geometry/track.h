#pragma once
// Coordinate conventions of the track, shared by every system that places things on it.
// The plane's origin is the circle's centre, x right, y up, angles counter-clockwise from +x.
// A position is (θ, r): θ in [0, 2π), r the signed distance from the centre along the ray at θ
// (negative r lies on the opposite side). The ground is r = LevelShape::Radius(); "up" for a runner
// is toward the centre, so jumping lowers r.

#include "engine/core/math.h"

#include <cmath>

namespace loopway::Track
{
/// Angle at which the runner starts: the bottom of the circle, where counter-clockwise runs right.
inline constexpr float PLAYER_START_ANGLE = 4.712389f;

/// The plane point of a track position (x = θ, y = r): (r·cos θ, r·sin θ).
inline engine::Vec2 ToPlanePoint(engine::Vec2 position)
{
    return {position.y * std::cos(position.x), position.y * std::sin(position.x)};
}

/// The scene-object rotation in degrees for a track rotation ρ: turns local +y onto the ray at ρ.
inline float RotationToDegrees(float rotation)
{
    return rotation * engine::RAD_TO_DEG - 90.0f;
}
} // namespace loopway::Track
