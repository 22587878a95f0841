#include "geometry/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using loopway::utils::Math::TWO_PI;
namespace Math = loopway::utils::Math;

namespace
{
// Independent reference in double precision: the non-negative remainder of fmod.
double ReferenceWrap(double value, double range)
{
    const double r = std::fmod(value, range);
    return r < 0 ? r + range : r;
}

// Distance on the circle of the given range, so 0 and a value just below range count as close.
double CircularDistance(double a, double b, double range)
{
    const double d = std::fabs(a - b);
    return std::min(d, range - d);
}
} // namespace

TEST(MathWrap, FloatCases)
{
    const struct
    {
        float value, range, expected;
    } cases[] = {
        {6.2831855f, TWO_PI, 0.0f},
        {-0.1f, TWO_PI, 6.1831855f},
        {-0.5f, TWO_PI, TWO_PI - 0.5f},
        {0.0f, TWO_PI, 0.0f},
        {1.0f, TWO_PI, 1.0f},
        {7.0f, TWO_PI, 7.0f - TWO_PI},
        {-7.0f, TWO_PI, 2.0f * TWO_PI - 7.0f},
        {20.0f, TWO_PI, 20.0f - 3.0f * TWO_PI},
        {5.5f, 2.0f, 1.5f},
        {-5.5f, 2.0f, 0.5f},
        {360.0f, 360.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Math::Wrap(c.value, c.range), c.expected, 1e-5f) << c.value << " wrap " << c.range;
}

TEST(MathWrap, FloatStaysInsideTheRangeWhereRoundingWouldLeaveIt)
{
    // The quotient of a value one ulp below the range rounds to 1, and a tiny negative value plus
    // the range rounds to the range itself: both must still land in [0, range).
    const float justBelow = std::nextafter(TWO_PI, 0.0f);
    const float cases[] = {justBelow,
                           -1e-8f,
                           -std::numeric_limits<float>::denorm_min(),
                           -1e-30f,
                           std::nextafter(2.0f * TWO_PI, 0.0f),
                           -TWO_PI,
                           -std::nextafter(TWO_PI, 0.0f)};
    for (float value : cases)
    {
        const float wrapped = Math::Wrap(value, TWO_PI);
        EXPECT_GE(wrapped, 0.0f) << value;
        EXPECT_LT(wrapped, TWO_PI) << value;
        EXPECT_LT(CircularDistance(wrapped, ReferenceWrap(value, TWO_PI), TWO_PI), 1e-6) << value;
    }
}

TEST(MathWrap, FloatAgreesWithAnFmodReferenceOverASweep)
{
    for (int step = -4000; step <= 4000; ++step)
    {
        const float value = float(step) * 0.01371f; // about ±55, nine turns each way
        const float wrapped = Math::Wrap(value, TWO_PI);
        ASSERT_GE(wrapped, 0.0f) << value;
        ASSERT_LT(wrapped, TWO_PI) << value;
        ASSERT_LT(CircularDistance(wrapped, ReferenceWrap(value, TWO_PI), TWO_PI), 2e-5) << value;
    }
}

TEST(MathWrap, IntCases)
{
    const struct
    {
        int value, range, expected;
    } cases[] = {
        {-7, 3, 2}, {7, 3, 1}, {0, 3, 0},  {3, 3, 0},    {-3, 3, 0},
        {-1, 3, 2}, {2, 3, 2}, {-1, 1, 0}, {25, 26, 25}, {-27, 26, 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Math::Wrap(c.value, c.range), c.expected) << c.value << " wrap " << c.range;

    for (int value = -50; value <= 50; ++value)
        for (int range = 1; range <= 7; ++range)
            ASSERT_EQ(Math::Wrap(value, range), int(ReferenceWrap(value, range)))
                << value << " wrap " << range;
}

TEST(MathWrapDeathTest, NonPositiveRangeFailsLoudly)
{
    EXPECT_DEATH(Math::Wrap(1.0f, 0.0f), "range must be positive");
    EXPECT_DEATH(Math::Wrap(1, 0), "range must be positive");
    EXPECT_DEATH(Math::Wrap(1, -3), "range must be positive");
}
