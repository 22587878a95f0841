#pragma once

#include "geometry/track.h"

#include <cstdint>

namespace loopway
{
/// Which way the runner is made to run when a level is built.
enum class PlayerRunDirection : std::int32_t
{
    Default = 0,  ///< keep the sign the level file gives
    Forward = 1,  ///< force a positive angular velocity (counter-clockwise)
    Backward = 2, ///< force a negative angular velocity
};

/// Where and in which direction the runner starts; a revive builds one from the runner that fell.
struct PlayerInfo
{
    /// Start angle in radians.
    float position = Track::PLAYER_START_ANGLE;
    /// Direction the runner is made to run.
    PlayerRunDirection runDirection = PlayerRunDirection::Default;

    /// The start of a fresh run: the bottom of the circle, the level's own direction.
    static constexpr PlayerInfo CreatePlayerInfo() { return PlayerInfo{}; }
};
} // namespace loopway
