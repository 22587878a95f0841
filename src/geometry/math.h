#pragma once
// Angle arithmetic of the track: every advance of an angle wraps the sum back into [0, 2π).
// Inline: systems call Wrap for every moving thing every frame.

#include "engine/core/assert.h"

#include <cmath>

namespace loopway::utils::Math
{
/// 2π as a float, the range every track angle is wrapped into.
inline constexpr float TWO_PI = 6.2831855f;

/// value − floor(value / range)·range, always in [0, range); range must be positive.
inline float Wrap(float value, float range)
{
    LOOPWAY_ASSERT(range > 0, "Math::Wrap: the range must be positive");
    float result = value - std::floor(value / range) * range;
    // Rounding can land one ulp outside [0, range): a value just below range whose quotient rounds
    // up to 1 comes out slightly negative, and a tiny negative value comes out as range itself.
    if (result < 0)
        result += range;
    if (result >= range)
        result = 0;
    return result;
}

/// value modulo range, in [0, range) (a negative value wraps up); range must be positive.
inline int Wrap(int value, int range)
{
    LOOPWAY_ASSERT(range > 0, "Math::Wrap: the range must be positive");
    const int remainder = value % range;
    return remainder < 0 ? remainder + range : remainder;
}
} // namespace loopway::utils::Math
