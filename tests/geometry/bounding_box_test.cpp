/*
 * Checks that a box starts inverted, so that the first point sets both corners, and then grows on
 * each axis separately.
 */
#include "geometry/bounding_box.h"

#include <gtest/gtest.h>

#include <limits>

using loopway::BoundingBox;
using loopway::engine::Vec2;

TEST(BoundingBox, CreateIsInvertedByTheLargestFloat)
{
    const BoundingBox box = BoundingBox::Create();
    constexpr float LARGEST = std::numeric_limits<float>::max();
    EXPECT_EQ(box.min, Vec2(LARGEST, LARGEST));
    EXPECT_EQ(box.max, Vec2(-LARGEST, -LARGEST));
}

TEST(BoundingBox, FirstPointSetsBothCorners)
{
    BoundingBox box = BoundingBox::Create();
    // Any ordinary value is below the starting minimum and above the starting maximum, so no
    // special case for the first point is needed.
    box.Encapsulate({1, 2});
    EXPECT_EQ(box.min, Vec2(1, 2));
    EXPECT_EQ(box.max, Vec2(1, 2));
    EXPECT_EQ(box.Center(), Vec2(1, 2));
    EXPECT_EQ(box.Extents(), Vec2(0, 0));
}

TEST(BoundingBox, GrowsPerAxisIndependently)
{
    BoundingBox box = BoundingBox::Create();
    // The extremes of x and y come from different points.
    for (Vec2 p : {Vec2(1, 2), Vec2(-3, 5), Vec2(4, -1), Vec2(0, 0)})
        box.Encapsulate(p);
    EXPECT_EQ(box.min, Vec2(-3, -1));
    EXPECT_EQ(box.max, Vec2(4, 5));
    EXPECT_EQ(box.Center(), Vec2(0.5f, 2));
    // Extents are half the size: (4 + 3) / 2 = 3.5 and (5 + 1) / 2 = 3.
    EXPECT_EQ(box.Extents(), Vec2(3.5f, 3));
}
