#include "geometry/math.h"

#include "engine/core/assert.h"

#include <cmath>

namespace loopway::utils::Math
{
float Wrap(float value, float range)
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

int Wrap(int value, int range)
{
    LOOPWAY_ASSERT(range > 0, "Math::Wrap: the range must be positive");
    const int remainder = value % range;
    return remainder < 0 ? remainder + range : remainder;
}
} // namespace loopway::utils::Math
