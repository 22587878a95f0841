#pragma once

namespace loopway
{
/// How many victory and death animations the runner's animator controller offers.
struct AnimationInfo
{
    /// "LevelCompleted" takes 1 to this value.
    static constexpr int LEVEL_COMPLETED_ANIMATIONS_COUNT = 8;
    /// "Death" takes 1 to this value.
    static constexpr int DEATH_ANIMATIONS_COUNT = 19;
};
} // namespace loopway
