/*
 * Checks that setting a radius notifies each time, by reading the radius back inside the listener,
 * which sees the new value only if it is stored first.
 */
#include "geometry/level_shape.h"

#include <gtest/gtest.h>

#include <vector>

using loopway::LevelShape;

TEST(LevelShape, SetRadiusStoresThenRaisesEveryTimeEvenWhenUnchanged)
{
    LevelShape shape(2.0f);
    std::vector<float> seen;
    loopway::engine::EventConnections listening;
    listening += shape.OnShapeChanged.Add([&] { seen.push_back(shape.Radius()); });
    shape.SetRadius(3.5f);
    shape.SetRadius(3.5f);
    shape.SetRadius(0.95f);
    EXPECT_EQ(seen, (std::vector<float>{3.5f, 3.5f, 0.95f}));
    EXPECT_EQ(shape.Radius(), 0.95f);
}
