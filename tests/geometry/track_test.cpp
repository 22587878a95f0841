#include "geometry/track.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Track = loopway::Track;
using loopway::engine::Vec2;

TEST(Track, PolarPositionsLandWhereTheConventionsSay)
{
    const struct
    {
        Vec2 position; // (angle, radius)
        Vec2 expected;
    } cases[] = {
        {{Track::PLAYER_START_ANGLE, 2.0f}, {0.0f, -2.0f}}, // the bottom of the circle
        {{0.0f, 1.5f}, {1.5f, 0.0f}},
        {{1.5707964f, 1.0f}, {0.0f, 1.0f}},
        {{0.0f, -1.0f}, {-1.0f, 0.0f}}, // negative radius: the opposite side of the centre
    };
    for (const auto& c : cases)
    {
        const Vec2 p = Track::ToPlanePoint(c.position);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    }
    // Local +y onto the ray at ρ: ρ = π/2 (straight up) needs no turn, ρ = 0 a quarter turn clockwise.
    EXPECT_NEAR(Track::RotationToDegrees(1.5707964f), 0.0f, 1e-4f);
    EXPECT_NEAR(Track::RotationToDegrees(0.0f), -90.0f, 1e-4f);
}
