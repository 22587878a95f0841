// Exact overlap tests and the placement of trigger shapes in world space.

#include "engine/physics/overlap.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace loopway::engine;

namespace
{
WorldShape Circle(Vec2 centre, float radius)
{
    WorldShape s;
    s.kind = WorldShape::Kind::Circle;
    s.centre = centre;
    s.radius = radius;
    // Bounds are derived from the fields above, so this call comes last; changing a field
    // afterwards would leave them stale.
    s.ComputeBounds();
    return s;
}

// Takes the points as they are, in either winding and with repeats. The flattened and point cases
// need this, since the PolygonShape component refuses collinear corners.
WorldShape Polygon(std::vector<Vec2> points)
{
    WorldShape s;
    s.kind = WorldShape::Kind::Polygon;
    s.count = int(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        s.points[i] = points[i];
    s.ComputeBounds();
    return s;
}

// half is half the side length: Square({2, 0}, 1) spans x 1..3 and y -1..1.
WorldShape Square(Vec2 centre, float half)
{
    return Polygon({centre + Vec2{-half, -half}, centre + Vec2{half, -half}, centre + Vec2{half, half},
                    centre + Vec2{-half, half}});
}
} // namespace

TEST(Overlap, ExactTestsOnATableOfCases)
{
    struct Case
    {
        const char* name;
        WorldShape a;
        WorldShape b;
        bool overlap;
    };
    // Touching counts as overlap: two circles of radius 1 overlap at distance 2 but not at 2.5.
    // Near a square's corner the distance to the corner decides: from (1.8, 1.8) to (1, 1) it is
    // 1.13, beyond the radius of 1, while from (1.6, 1.6) it is 0.85.
    const Case cases[] = {
        {"circles apart", Circle({0, 0}, 1), Circle({2.5f, 0}, 1), false},
        {"circles touching", Circle({0, 0}, 1), Circle({2, 0}, 1), true},
        {"circle inside circle", Circle({0, 0}, 3), Circle({0.5f, 0}, 0.1f), true},
        {"squares sharing an edge", Square({0, 0}, 1), Square({2, 0}, 1), true},
        {"squares apart", Square({0, 0}, 1), Square({2.01f, 0}, 1), false},
        // Bounds overlap but a diagonal separates them: only an edge normal of the diamond finds it.
        {"diamond beside a square's corner", Polygon({{0, 2}, {2, 0}, {3, 1}, {1, 3}}), Square({0, 0}, 0.9f),
         false},
        {"clockwise triangle through a square", Polygon({{0, 0}, {0, 3}, {3, 0}}), Square({1, 1}, 0.2f),
         true},
        {"circle grazing a square's side", Circle({2, 0}, 1), Square({0, 0}, 1), true},
        {"circle off a square's corner", Circle({1.8f, 1.8f}, 1), Square({0, 0}, 1), false},
        {"circle near a square's corner", Circle({1.6f, 1.6f}, 1), Square({0, 0}, 1), true},
        {"small circle deep inside a polygon", Circle({0, 0}, 0.01f), Square({0, 0}, 5), true},
        // The triangle's bounds hold the circle, its area does not: hypotenuse x + y = 2 is 0.71 away.
        {"circle in a triangle's bounds only", Circle({1.5f, 1.5f}, 0.3f), Polygon({{0, 0}, {2, 0}, {0, 2}}),
         false},
        {"flattened box (zero scale) crossing a circle", Polygon({{-1, 0}, {1, 0}, {1, 0}, {-1, 0}}),
         Circle({0, 0.5f}, 0.6f), true},
        {"flattened box beside a circle", Polygon({{-1, 0}, {1, 0}, {1, 0}, {-1, 0}}),
         Circle({0, 0.5f}, 0.4f), false},
        {"point polygon away from a circle", Polygon({{3, 3}, {3, 3}, {3, 3}}), Circle({0, 0}, 1), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on argument order, which matters most for a circle paired
        // with a polygon.
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
        if (c.overlap)
        {
            // Checked one way only: overlapping shapes need overlapping bounds, but shapes that
            // are apart may have them too, as the diamond does.
            EXPECT_TRUE(c.a.bounds.Overlaps(c.b.bounds)) << c.name << ": bounds must cover the shape";
        }
    }
}

TEST(Overlap, MaxStretchIsTheLargestSingularValue)
{
    struct Case
    {
        float rotation;
        Vec2 scale;
        float expected;
    };
    // Position, rotation and sign do not change the stretch; the larger absolute scale is the
    // answer, so {-2, 0.5} gives 2.
    const Case cases[] = {
        {0, {1, 1}, 1}, {30, {3, 1}, 3}, {-75, {-2, 0.5f}, 2}, {90, {0.5f, -4}, 4}, {10, {0, 0}, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(MaxStretch(Affine2D::FromTRS({5, -3}, c.rotation, c.scale)), c.expected, 1e-4f)
            << c.rotation << " deg, scale " << c.scale.x << ", " << c.scale.y;

    // A sheared matrix (a rotated child under a stretched parent), checked by sampling directions.
    const Affine2D sheared = Affine2D::FromTRS({}, 0, {3, 1}) * Affine2D::FromTRS({}, 40, {1, 1});
    // The stretch is the greatest length that a unit vector can reach through the matrix, so
    // trying many directions gives an independent answer, here about 3.
    float sampled = 0;
    for (int i = 0; i < 3600; ++i)
    {
        // Steps of 0.1 degree, so 3600 of them make a full turn. The best sample lies so close to
        // the true maximum that the tolerance of 1e-3 covers the gap.
        const float a = float(i) * PI / 1800.0f;
        sampled = std::max(sampled, sheared.ApplyVector({std::cos(a), std::sin(a)}).Length());
    }
    EXPECT_NEAR(MaxStretch(sheared), sampled, 1e-3f);
}

// Each test gets a fresh World. No frame is run: the overlap calls must see a changed transform
// straight away.
class ShapePlacement : public ::testing::Test
{
  protected:
    World world;
};

TEST_F(ShapePlacement, ABoxTouchesOnlyWhenItsObjectIsRotated)
{
    SceneObject& a = world.CreateObject("a");
    // The size is the full width and height, so {2, 2} reaches 1 to each side of the centre.
    BoxShape& box = a.AddComponent<BoxShape>(Vec2{2, 2});
    SceneObject& b = world.CreateObject("b");
    b.GetTransform().SetLocalPosition({1.2f, 0});
    CircleShape& probe = b.AddComponent<CircleShape>(0.1f);

    EXPECT_FALSE(ShapesOverlap(box, probe)); // the side is at x = 1
    a.GetTransform().SetLocalRotation(45);   // now a corner reaches x = 1.41
    EXPECT_TRUE(ShapesOverlap(box, probe));
}

TEST_F(ShapePlacement, NegativeScaleMirrorsAPolygon)
{
    SceneObject& a = world.CreateObject("a");
    const Vec2 wedge[] = {{0, 0}, {2, 0}, {0, 1}};
    PolygonShape& polygon = a.AddComponent<PolygonShape>(wedge);
    SceneObject& b = world.CreateObject("b");
    b.GetTransform().SetLocalPosition({-1.5f, 0.2f});
    // Radius zero makes the probe a single point; only negative radii are refused.
    CircleShape& probe = b.AddComponent<CircleShape>(0.0f);

    EXPECT_FALSE(ShapesOverlap(polygon, probe));
    a.GetTransform().SetLocalScale({-1, 1});
    // Mirroring also reverses the winding of the corners, so the test must work for both
    // directions. The point is inside because the slanted edge is x / 2 + y = 1 before mirroring,
    // and 0.75 + 0.2 is 0.95.
    EXPECT_TRUE(ShapesOverlap(polygon, probe));
    b.GetTransform().SetLocalPosition({1.5f, 0.2f}); // the unmirrored spot is empty now
    EXPECT_FALSE(ShapesOverlap(polygon, probe));
}

TEST_F(ShapePlacement, ShapesFollowTheWholeParentChain)
{
    SceneObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0});
    parent.GetTransform().SetLocalRotation(90);
    parent.GetTransform().SetLocalScale({2, 2});
    SceneObject& child = world.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0}); // world (10, 2)
    // The offset of 0.5 puts one end of the box at the child's origin: local x 0..1 and y
    // -0.25..0.25.
    BoxShape& box = child.AddComponent<BoxShape>(Vec2{1, 0.5f}, Vec2{0.5f, 0});

    WorldShape placed;
    // Fills the bounds as well as the shape; no separate ComputeBounds call is needed.
    box.ComputeWorldShape(placed);
    // Local x runs along world +y, scaled 2: the box spans y 2..4 and x 9.5..10.5.
    EXPECT_NEAR(placed.bounds.min.x, 9.5f, 1e-4f);
    EXPECT_NEAR(placed.bounds.max.x, 10.5f, 1e-4f);
    EXPECT_NEAR(placed.bounds.min.y, 2.0f, 1e-4f);
    EXPECT_NEAR(placed.bounds.max.y, 4.0f, 1e-4f);
}

TEST_F(ShapePlacement, ACircleUnderNonUniformScaleUsesTheLargerAxis)
{
    SceneObject& a = world.CreateObject("a");
    a.GetTransform().SetLocalScale({3, -1});
    CircleShape& circle = a.AddComponent<CircleShape>(0.5f, Vec2{1, 0});

    WorldShape placed;
    circle.ComputeWorldShape(placed);
    EXPECT_NEAR(placed.centre.x, 3.0f, 1e-5f); // the offset is scaled too
    // A circle stays a circle under uneven scale. Its radius grows by the larger absolute scale:
    // 0.5 * 3 = 1.5, where the true outline would be an ellipse.
    EXPECT_NEAR(placed.radius, 1.5f, 1e-5f);
}

TEST(ShapeContracts, BadGeometryFailsLoudly)
{
    // The third point dents the outline inward, so the turn there goes the opposite way from the
    // other corners.
    const Vec2 concave[] = {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}};
    const Vec2 collinear[] = {{0, 0}, {1, 0}, {2, 0}};
    const Vec2 twoPoints[] = {{0, 0}, {1, 0}};
    // EXPECT_DEATH runs the statement in a child process and matches its error output, so the test
    // itself goes on. The braces matter: PolygonShape(concave); as a statement would declare a new
    // variable named concave instead of building a shape from the array.
    EXPECT_DEATH(PolygonShape{concave}, "not convex");
    EXPECT_DEATH(PolygonShape{collinear}, "collinear");
    EXPECT_DEATH(PolygonShape{twoPoints}, "3 to MAX_POLYGON_POINTS");
    EXPECT_DEATH(CircleShape{-1.0f}, "negative");
    EXPECT_DEATH(BoxShape(Vec2{1, -1}), "negative");
}
