#pragma once
// The run controller owns LevelMode and ChallengeType; statistics only needs their fixed values, so it
// declares them opaquely here and does not pull in the controller's headers.

namespace loopway
{
enum class LevelMode : int;     // New 0, Revive 1, Retry 2, CoinsRevive 3
enum class ChallengeType : int; // Regular 0, Mission 1

namespace run_kinds
{
inline constexpr LevelMode REVIVE = static_cast<LevelMode>(1);
inline constexpr LevelMode COINS_REVIVE = static_cast<LevelMode>(3);
inline constexpr ChallengeType REGULAR = static_cast<ChallengeType>(0);
} // namespace run_kinds
} // namespace loopway
