/*
 * Tests that a trail records points by distance, drops them by age and count, and lists the newest
 * first.
 */
#include "engine/anim/trail_renderer.h"

#include <gtest/gtest.h>

using namespace loopway::engine;

TEST(TrailRendererTest, KeepsRecentPointsWithinItsCapacityAndClears)
{
    TrailSettings s;
    s.Lifetime = 0.5f;
    s.MinVertexDistance = 0.1f;
    s.MaxPoints = 4;
    TrailRenderer trail(s);
    trail.Sample({0, 0}, 0.0);
    trail.Sample({0.05f, 0}, 0.01); // too close: no new point
    EXPECT_EQ(trail.PointCount(), 1);
    for (int i = 1; i <= 6; ++i)
        trail.Sample({float(i), 0}, 0.01 * i);
    EXPECT_EQ(trail.PointCount(), 4);
    EXPECT_EQ(trail.PointAt(0), (Vec2{6, 0}));
    EXPECT_EQ(trail.PointAt(3), (Vec2{3, 0}));

    // The newest earlier point dates from 0.06, so it is 0.53 old and past the 0.5 lifetime; only
    // this sample remains.
    trail.Sample({10, 0}, 0.59); // points older than the lifetime go
    EXPECT_EQ(trail.PointCount(), 1);
    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0);
}
