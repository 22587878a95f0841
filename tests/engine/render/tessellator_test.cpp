/*
 * Checks generated triangle meshes against areas, bounds and vertex counts worked out by hand.
 * Shapes are drawn into a Geometry, and the helpers then measure it: one sums plain triangle
 * areas, another weights them by alpha so that soft edges can be judged too. Pixel density is set
 * before drawing because it decides both the curve segment count and the fringe width. Drawing
 * adds to the Geometry it is given, so a test that reuses one clears it between shapes.
 */
#include "engine/render/tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
float Shoelace(const std::vector<Vec2>& p)
{
    float a = 0;
    // Starting j at the last point includes the closing edge. The sum is signed by winding, so the
    // absolute value is taken once at the end: SQUARE sums to 2 and gives 1, while ARROW_CW sums
    // to -4 and gives 2.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += Cross(p[j], p[i]);
    return std::fabs(a) * 0.5f;
}

// Sum of unsigned triangle areas: equals the shape's area only if no triangles overlap.
float TriangleArea(const Geometry& g)
{
    double a = 0;
    for (size_t i = 0; i < g.Indices.size(); i += 3)
    {
        Vec2 p0 = g.Vertices[g.Indices[i]].Position, p1 = g.Vertices[g.Indices[i + 1]].Position,
             p2 = g.Vertices[g.Indices[i + 2]].Position;
        // Taking the absolute value per triangle makes overlaps add up instead of cancelling, so a
        // doubly covered region shows as excess area.
        a += std::fabs(Cross(p1 - p0, p2 - p0)) * 0.5;
    }
    return float(a);
}

// Coverage a rasteriser would produce: alpha interpolated linearly over each triangle.
float CoverageArea(const Geometry& g)
{
    double a = 0;
    for (size_t i = 0; i < g.Indices.size(); i += 3)
    {
        const Vertex2D &v0 = g.Vertices[g.Indices[i]], &v1 = g.Vertices[g.Indices[i + 1]],
                       &v2 = g.Vertices[g.Indices[i + 2]];
        float area = std::fabs(Cross(v1.Position - v0.Position, v2.Position - v0.Position)) * 0.5f;
        // The mean of the corner alphas times the area is the exact integral of a linearly
        // interpolated alpha, so no sampling is needed.
        float alpha = (UnpackColor(v0.Color).a + UnpackColor(v1.Color).a + UnpackColor(v2.Color).a) / 3;
        a += area * alpha;
    }
    return float(a);
}

const std::vector<Vec2> SQUARE = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// A 2 by 2 square without its upper right unit square: area 3, with a reflex corner at (1, 1).
const std::vector<Vec2> L_SHAPE = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const std::vector<Vec2> ARROW_CW = {{0, 0}, {1, 3}, {2, 0}, {1, 1}}; // concave, clockwise
std::vector<Vec2> Star()
{
    std::vector<Vec2> p;
    for (int i = 0; i < 10; ++i)
    {
        // Points are 36 degrees apart with radii alternating between 1 and 0.4, which gives five
        // tips and five reflex notches.
        float a = float(i) * PI / 5, r = i % 2 ? 0.4f : 1.0f;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}
} // namespace

TEST(Tessellator, FilledPolygonsCoverExactlyTheirArea)
{
    struct Case
    {
        const char* name;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"square", SQUARE}, {"L shape", L_SHAPE}, {"clockwise arrow", ARROW_CW}, {"star", Star()}};
    for (const Case& c : cases)
    {
        Tessellator t;
        t.SetPixelsPerUnit(100, false);
        Geometry g;
        ASSERT_TRUE(t.FillPolygon(g, c.points, Color::White())) << c.name;
        EXPECT_EQ(g.Indices.size(), (c.points.size() - 2) * 3)
            << c.name << ": ear clipping makes n - 2 triangles";
        EXPECT_NEAR(TriangleArea(g), Shoelace(c.points), 1e-4f) << c.name;

        // With the one-pixel fringe the coverage still integrates to the area (inset and outset
        // by half a pixel cancel), to within a few percent of a pixel per unit of perimeter.
        t.SetPixelsPerUnit(100, true);
        Geometry aa;
        ASSERT_TRUE(t.FillPolygon(aa, c.points, Color::White()));
        // A pixel is 0.01 units here, so the tolerance is a tenth of a pixel along 12 units of
        // edge, 0.012. Each shape's perimeter is shorter than 12.
        EXPECT_NEAR(CoverageArea(aa), Shoelace(c.points), 0.01f * 0.1f * 12) << c.name;
        EXPECT_EQ(aa.Vertices.size(), c.points.size() * 2) << c.name << ": an inner and an outer ring";
    }
}

TEST(Tessellator, DegenerateShapesAppendNothing)
{
    Tessellator t;
    Geometry g;
    g.Vertices.resize(3); // what a caller already had stays untouched
    const std::vector<Vec2> collinear = {{0, 0}, {1, 0}, {2, 0}};
    // Four points but only two distinct positions, so counting points is not enough to reject it.
    const std::vector<Vec2> repeated = {{0, 0}, {0, 0}, {1, 1}, {1, 1}};
    const std::vector<Vec2> one = {{1, 1}};
    EXPECT_FALSE(t.FillPolygon(g, collinear, Color::White()));
    EXPECT_FALSE(t.FillPolygon(g, repeated, Color::White()));
    EXPECT_FALSE(t.FillCircle(g, {0, 0}, 0, Color::White()));
    // Comparisons with NaN are false, so a plain "radius <= 0" test would let this value through.
    EXPECT_FALSE(t.FillCircle(g, {0, 0}, std::nanf(""), Color::White()));
    EXPECT_FALSE(t.StrokePolyline(g, one, false, {}, Color::White()));
    StrokeStyle zero;
    zero.Width = 0;
    EXPECT_FALSE(t.StrokePolyline(g, SQUARE, true, zero, Color::White()));
    EXPECT_FALSE(t.FillRoundedRect(g, {0, 0}, {0, 1}, 0.1f, Color::White()));
    // Checked after all the rejected calls, so partial output from any one of them would show up
    // here.
    EXPECT_EQ(g.Vertices.size(), 3u);
    EXPECT_TRUE(g.Indices.empty());
}

TEST(Tessellator, StrokeAreaFollowsJoinsAndCaps)
{
    const std::vector<Vec2> straight = {{0, 0}, {1, 0}};
    const std::vector<Vec2> corner = {{0, 0}, {1, 0}, {1, 1}};
    const float w = 0.2f, h = w / 2;
    struct Case
    {
        const char* name;
        const std::vector<Vec2>* points;
        LineJoin join;
        LineCap cap;
        float area;
    };
    // Expected areas with w = 0.2 and h = 0.1. Square caps add h at both ends (0.24), and two
    // round caps add one full disc. At the corner both arms reach the outer edge, length 1 + h,
    // and share a w by w square: 0.22 + 0.22 - 0.04 = 0.40. A bevel cuts off a triangle with legs
    // h, leaving 0.395. A round join swaps the outer h by h square for a quarter disc, about
    // 0.3979.
    const Case cases[] = {
        {"butt", &straight, LineJoin::Miter, LineCap::Butt, w * 1},
        {"square", &straight, LineJoin::Miter, LineCap::Square, w * (1 + w)},
        {"round", &straight, LineJoin::Miter, LineCap::Round, w * 1 + PI * h * h},
        {"miter corner", &corner, LineJoin::Miter, LineCap::Butt, 2 * (1 + h) * w - w * w},
        {"bevel corner", &corner, LineJoin::Bevel, LineCap::Butt, 2 * (1 + h) * w - w * w - h * h / 2},
        {"round corner", &corner, LineJoin::Round, LineCap::Butt,
         2 * (1 + h) * w - w * w - h * h + PI * h * h / 4},
    };
    for (const Case& c : cases)
    {
        Tessellator t;
        // The high density keeps the facets of round caps and joins close enough to true arcs for
        // the 2e-4 tolerance.
        t.SetPixelsPerUnit(1000, false);
        StrokeStyle style{w, c.join, c.cap, 4};
        Geometry g;
        ASSERT_TRUE(t.StrokePolyline(g, *c.points, false, style, Color::White())) << c.name;
        EXPECT_NEAR(TriangleArea(g), c.area, 2e-4f) << c.name;
    }
}

TEST(Tessellator, StrokeVertexCountsWithAndWithoutFringe)
{
    const std::vector<Vec2> line = {{0, 0}, {1, 0}};
    StrokeStyle butt{0.1f, LineJoin::Miter, LineCap::Butt, 4};
    Tessellator t;
    Geometry g;
    t.SetPixelsPerUnit(100, false);
    ASSERT_TRUE(t.StrokePolyline(g, line, false, butt, Color::White()));
    EXPECT_EQ(g.Vertices.size(), 4u) << "two sections of two vertices";
    EXPECT_EQ(g.Indices.size(), 6u);

    // The checks below address vertices by fixed index, so the new stroke has to start at vertex
    // 0.
    g.Clear();
    t.SetPixelsPerUnit(100, true);
    ASSERT_TRUE(t.StrokePolyline(g, line, false, butt, Color::White()));
    EXPECT_EQ(g.Vertices.size(), 16u) << "each end gets a transparent section; four vertices per section";
    EXPECT_EQ(g.Indices.size(), 3u * 3u * 6u) << "three bands of three quads";
    // The fringe: outer vertices are transparent, inner ones opaque; the end sections all clear.
    EXPECT_EQ(UnpackColor(g.Vertices[4].Color).a, 0.0f);
    // Sections follow one another along the line, four vertices each, ordered across the stroke.
    // Vertices 0 to 3 are the clear start section, and 4 to 7 the first solid one, with 4 on its
    // outer edge and 5 just inside.
    EXPECT_EQ(UnpackColor(g.Vertices[5].Color).a, 1.0f);
    EXPECT_EQ(UnpackColor(g.Vertices[0].Color).a + UnpackColor(g.Vertices[1].Color).a, 0.0f);
    // The solid edge sits half a pixel inside the end, the fade half a pixel outside.
    EXPECT_NEAR(g.Vertices[0].Position.x, -0.005f, 1e-6f);
    // Half a pixel is 0.005 units at this density and half the stroke width is 0.05, so vertex 5
    // lies at (0.005, 0.045) and vertex 4 at y = 0.055.
    EXPECT_NEAR(g.Vertices[5].Position.x, 0.005f, 1e-6f);
    EXPECT_NEAR(g.Vertices[5].Position.y, 0.05f - 0.005f, 1e-6f);
    EXPECT_NEAR(g.Vertices[4].Position.y, 0.05f + 0.005f, 1e-6f);

    // A hairline thinner than a pixel keeps a one-pixel profile and fades by its width.
    g.Clear();
    StrokeStyle hair{0.0025f, LineJoin::Miter, LineCap::Butt, 4};
    ASSERT_TRUE(t.StrokePolyline(g, line, false, hair, Color::White()));
    // 0.0025 units at 100 pixels per unit is a quarter of a pixel, hence alpha 0.25. The tolerance
    // is one step of an eight-bit channel.
    EXPECT_NEAR(UnpackColor(g.Vertices[5].Color).a, 0.25f, 1.0f / 255);
}

TEST(Tessellator, CurvesFollowThePixelDensity)
{
    Tessellator t;
    t.SetPixelsPerUnit(50, false);
    int coarse = t.CircleSegments(1);
    t.SetPixelsPerUnit(500, false);
    int fine = t.CircleSegments(1);
    EXPECT_GT(fine, coarse) << "more pixels per unit, more segments";

    Geometry g;
    ASSERT_TRUE(t.FillCircle(g, {0, 0}, 1, Color::White()));
    EXPECT_NEAR(TriangleArea(g), PI, PI * 1e-3f);
    g.Clear();
    ASSERT_TRUE(t.FillRing(g, {0, 0}, 0.5f, 1.0f, Color::White()));
    // The disc of radius 1 minus the hole of radius 0.5 leaves PI * (1 - 0.25).
    EXPECT_NEAR(TriangleArea(g), PI * 0.75f, PI * 2e-3f);
    g.Clear();
    ASSERT_TRUE(t.FillSector(g, {0, 0}, 1, 0, PI / 2, Color::White()));
    EXPECT_NEAR(TriangleArea(g), PI / 4, 1e-3f);
    g.Clear();
    ASSERT_TRUE(t.FillRoundedRect(g, {0, 0}, {2, 1}, 0.25f, Color::White()));
    // Each rounded corner loses r * r - PI * r * r / 4, so four lose (4 - PI) * 0.0625, about
    // 0.054 of the area 2.
    EXPECT_NEAR(TriangleArea(g), 2 - (4 - PI) * 0.0625f, 1e-3f);
}

TEST(Tessellator, TransformPlacesShapesAndScalesStrokes)
{
    Tessellator t;
    t.SetPixelsPerUnit(1000, false);
    // Scale, then rotation, then translation: corner (1, 0) becomes (2, 0), (0, 2) and finally
    // (10, 7), while (0, 1) ends at (8, 5). The angle is in degrees, unlike the radians FillSector
    // takes.
    t.SetTransform(Affine2D::FromTRS({10, 5}, 90, {2, 2}));
    Geometry g;
    ASSERT_TRUE(t.FillPolygon(g, SQUARE, Color::White()));
    EXPECT_NEAR(TriangleArea(g), 4, 1e-4f);
    // Seeded from a real vertex, because starting at zero would hold the minimum at 0 instead of
    // 8.
    Vec2 min = g.Vertices[0].Position, max = min;
    for (auto& v : g.Vertices)
    {
        min = Min(min, v.Position);
        max = Max(max, v.Position);
    }
    EXPECT_NEAR(min.x, 8, 1e-4f);
    EXPECT_NEAR(max.x, 10, 1e-4f);
    EXPECT_NEAR(min.y, 5, 1e-4f);
    EXPECT_NEAR(max.y, 7, 1e-4f);

    g.Clear();
    const std::vector<Vec2> line = {{0, 0}, {1, 0}};
    ASSERT_TRUE(t.StrokePolyline(g, line, false, {0.1f, LineJoin::Miter, LineCap::Butt, 4}, Color::White()));
    // The transform scales the stroke's width as well as its length: 2 long by 0.2 wide.
    EXPECT_NEAR(TriangleArea(g), 2 * 0.2f, 1e-4f);
}
