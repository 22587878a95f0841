/*
 * Checks the level view on the null device, which records draws, uploads and texture contents
 * instead of showing them. Tests change the shape, the colours or the progress, and the view
 * answers at once with a draw into its active offscreen texture: a whole redraw for shape, colours
 * and reset, a small rectangle for a new arc. They begin a device frame just before the change
 * under test, so that the frame's counts belong to that change alone. Later tests cover the opaque
 * core drawn from vertex colours, resizing, and the Quad functions that build the meshes. Mesh
 * positions are half plane units, hence the many factors of 2.
 */
#include "render/level_view.h"

#include "allocation_counter.h"
#include "level_view_fixture.h"
#include "render/level_shader.h"
#include "render/quad.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway;
using loopway::test_support::AllocationCounter;
using loopway::test_support::LevelViewFixture;

namespace
{
constexpr float TWO_PI = 6.2831855f;
// What one upload of the whole outline costs, at a byte per slice of the circle.
constexpr std::uint64_t OUTLINE_BYTES = LevelView::TEXTURE_SIZE;

// Counts fully set bytes only; a value between 0 and 255 is not counted.
int CountSet(std::span<const std::uint8_t> pixels)
{
    int n = 0;
    for (auto p : pixels)
        n += p == 255 ? 1 : 0;
    return n;
}

bool Contains(const BoundingBox& box, engine::Vec2 p)
{
    // The edges count as inside, so a point exactly on the rectangle's border is contained.
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

/// Plane radius of the largest circle round the origin inside a fan polygon of the level's meshes
/// (mesh positions are half plane units; vertex 0 is the centre).
float InscribedRadius(const engine::Mesh& mesh)
{
    auto v = mesh.Vertices();
    // A mesh without rim vertices returns this start value and would pass a lower bound check, so
    // callers also check the vertex count.
    float inside = 1e9f;
    for (std::size_t i = 1; i < v.size(); ++i)
    {
        // The index of the next corner wraps past the centre: with 4 rim vertices, i = 4 gives 4 %
        // 4 + 1 = 1.
        const engine::Vec2 a = v[i].XY() * 2, b = v[i % (v.size() - 1) + 1].XY() * 2;
        const engine::Vec2 edge = b - a;
        // The cross product of corner and edge over the edge's length is the distance from the
        // origin to that edge's line; the nearest edge decides.
        inside = std::min(inside, std::fabs(a.x * edge.y - a.y * edge.x) / std::hypot(edge.x, edge.y));
    }
    return inside;
}
} // namespace

TEST(LevelView, DrawsNothingUntilTheFirstShapeOrColourChange)
{
    LevelViewFixture f;
    EXPECT_EQ(f.device.TotalStats().DrawCalls, 0u);
    EXPECT_EQ(f.device.TotalStats().TextureUploads, 0u);
    // Init made the outline texture: 128 × 128 single channel, all zero, the offscreen material's main
    // texture.
    const auto& desc = f.device.GetTextureDesc(f.View().OutlineTexture());
    // 128 × 128 gives 16384 bytes, each standing for one slice of the full turn.
    EXPECT_EQ(desc.Width, 128);
    EXPECT_EQ(desc.Height, 128);
    EXPECT_EQ(desc.Format, engine::TextureFormat::Alpha8);
    EXPECT_EQ(desc.Filter, engine::TextureFilter::Point);
    EXPECT_EQ(desc.Wrap, engine::TextureWrap::Clamp);
    EXPECT_EQ(CountSet(f.device.TexturePixels(f.View().OutlineTexture())), 0);
    EXPECT_EQ(f.rig.OffscreenQuad->GetMaterial()->MainTexture(), f.View().OutlineTexture());
    // The scale of 2 makes up for mesh positions being half plane units.
    EXPECT_EQ(f.rig.ScreenQuad->GetTransform().LocalScale(), (engine::Vec2{2, 2}));

    f.shape.SetRadius(0.7f);
    EXPECT_EQ(f.OffscreenDraws(), 1);
}

TEST(LevelView, ShapeChangeSetsEveryParameterAndRendersTheWholeSquareOnce)
{
    LevelViewFixture f;
    // The colours are set before the frame begins, so their own redraw is not among the draws
    // counted below.
    f.colors.SetColors({1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0.5f});
    f.device.BeginFrame();
    f.shape.SetRadius(0.7f);

    ASSERT_EQ(f.device.Draws().size(), 1u);
    const auto& draw = f.device.Draws()[0];
    EXPECT_EQ(draw.Target, f.rig.Textures->GetActiveTexture());
    EXPECT_EQ(draw.Shader, f.rig.LevelShader);
    EXPECT_EQ(draw.Blend, engine::BlendMode::Opaque);
    EXPECT_EQ(draw.VertexCount, 2 * Quad::DISC_SIDES) << "a band round the disc's core, not the square";
    // The outline has not changed, so a shape change has nothing to upload.
    EXPECT_EQ(f.device.FrameStats().TextureUploads, 0u);
    EXPECT_EQ(f.device.FrameStats().Clears, 1u) << "the rest of the square is cleared, not shaded";
    // The bounds name the whole square although the mesh is just a band, because the clear covers
    // the rest.
    EXPECT_EQ(f.View().LastRenderedBounds().min, (engine::Vec2{-1, -1}));
    EXPECT_EQ(f.View().LastRenderedBounds().max, (engine::Vec2{1, 1}));

    const engine::Material& m = *f.rig.OffscreenQuad->GetMaterial();
    // 1920 / (2 · 1.6 · 480) = 1.25 inches per plane unit.
    const float worldToInches =
        LevelViewFixture::SCREEN_HEIGHT / (2 * LevelViewFixture::CAMERA_HALF_HEIGHT * LevelViewFixture::DPI);
    EXPECT_FLOAT_EQ(f.View().WorldSpaceToInches(), worldToInches);
    EXPECT_EQ(m.GetTexture("_OutlineTex"), f.View().OutlineTexture());
    EXPECT_EQ(m.GetFloat("_TextureAxisSize"), 128.0f);
    EXPECT_FLOAT_EQ(*m.GetFloat("_WorldToInches"), worldToInches);
    EXPECT_FLOAT_EQ(*m.GetFloat("_PixelsToInches"), 1.0f / LevelViewFixture::DPI);
    EXPECT_EQ(m.GetFloat("_Radius"), 0.7f);
    EXPECT_EQ(m.GetVector("_GradientColor1"), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(m.GetVector("_GradientColor2"), (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(m.GetVector("_ShadowColor"), (engine::Color{0, 0, 0, 0.5f}));
    // A unit vector, at -46 degrees, carried in the first two components.
    EXPECT_EQ(m.GetVector("_GradientDirection"), (engine::Color{0.6946584f, -0.7193398f, 0, 0}));
    // Its length is 0.03, the same as _ShadowOffset below: the shadow's centre lies that far from
    // the disc's, towards the lower right.
    EXPECT_EQ(m.GetVector("_ShadowCenter"), (engine::Color{0.017207293f, -0.024574559f, 0, 0}));
    EXPECT_EQ(m.GetFloat("_ShadowOffset"), 0.03f);
    EXPECT_EQ(m.GetFloat("_ShadowSize"), 0.06f);
    EXPECT_EQ(m.GetVector("_BackgroundColor"), engine::Color::Clear());
    EXPECT_EQ(m.GetVector("_LineColor"), engine::Color::White());
}

TEST(LevelView, AWholeRedrawShadesOnlyTheDiscAndItsShadowAndTheScreenShowsNoMore)
{
    constexpr float PI = 3.1415927f;
    for (const float radius : {0.3f, 0.8f})
    {
        LevelViewFixture f;
        // Has to be on before the draw whose pixels are counted.
        f.device.SetMeasureFill(true);
        f.device.BeginFrame();
        f.shape.SetRadius(radius);
        // The shadow, round a centre 0.03 units off, fades out 0.09 inches past the rim.
        const float toInches = f.View().WorldSpaceToInches();
        // One screen pixel in plane units: 1 / (480 · 1.25) = 1/600.
        const float pixel = 1 / (LevelViewFixture::DPI * toInches);
        // For radius 0.8 this is 0.8 + 0.03 + 0.09 / 1.25 = 0.902. The drawing may go beyond it by
        // less than four pixels, about 0.0067.
        const float reach = radius + 0.03f + 0.09f / toInches;
        const float drawn = f.View().DrawingRadius();
        EXPECT_GE(drawn, reach) << radius;
        EXPECT_LT(drawn, reach + 4 * pixel) << radius;
        EXPECT_EQ(f.View().DrawnRadius(), drawn) << radius;
        // The polygon's flat sides, not just its corners, must lie outside the disc, or the shadow
        // would be cut off. The factor allows for float rounding.
        EXPECT_GE(InscribedRadius(*f.rig.OffscreenQuad->GetMesh()), drawn * 0.99999f) << radius;
        EXPECT_GE(InscribedRadius(*f.rig.ScreenQuad->GetMesh()), drawn * 0.99999f) << radius;
        // With the fixture's default colours there is no core, so the mesh is a fan: a centre and
        // the rim corners.
        EXPECT_EQ(f.rig.ScreenQuad->GetMesh()->Vertices().size(), std::size_t(Quad::DISC_SIDES + 1))
            << radius;

        // Shaded pixels: the polygon, a hair more than its disc, besides the clear of the square.
        const double side = f.rig.Textures->TextureSize();
        // The clear counts as filled pixels too, one square's worth, and is taken off.
        const double shaded = double(f.device.FrameStats().FilledPixels) - side * side;
        // The texture shows a plane square of area 4, so a disc of radius d covers π d² / 4 of its
        // pixels.
        EXPECT_LE(shaded, 1.01 * PI * drawn * drawn / 4 * side * side) << radius;
        EXPECT_GT(shaded, PI * drawn * drawn / 4 * side * side) << radius;
    }

    // A background that is not transparent, or a drawing reaching the square's edge: the whole square.
    struct Case
    {
        const char* name;
        float radius;
        engine::Color background;
    };
    // An opaque background is visible right into the corners. A disc of 0.99 with its shadow
    // reaches 0.99 + 0.102 = 1.092, past the square's edge.
    for (const Case& c : {Case{"opaque background", 0.5f, {0, 0, 0, 1}}, Case{"large disc", 0.99f, {}}})
    {
        LevelViewFixture f;
        // Sets the colour without a redraw of its own; the one draw expected below comes from the
        // radius.
        f.colors.SetBackgroundColorWithoutNotify(c.background);
        f.device.BeginFrame();
        f.shape.SetRadius(c.radius);
        ASSERT_EQ(f.device.Draws().size(), 1u) << c.name;
        EXPECT_EQ(f.device.Draws()[0].VertexCount, 4) << c.name;
        EXPECT_EQ(f.rig.ScreenQuad->GetMesh()->Vertices().size(), 4u) << c.name;
        EXPECT_GE(f.View().DrawnRadius(), 1.0f) << c.name;
    }
}

TEST(LevelView, InsideTheRimTheScreenShowsTheOpaqueGradientFromVertexColoursAndTheShaderShadesTheBand)
{
    constexpr float PI = 3.1415927f;
    constexpr float SIDES = float(Quad::DISC_SIDES);
    LevelViewFixture f;
    // Both ends are opaque, which a core needs; the cases at the end take that away.
    const engine::Color c1{1, 0.5f, 0, 1}, c2{0, 0.25f, 1, 1};
    f.colors.SetColors(c1, c2, {0, 0, 0, 0.5f});
    f.device.SetMeasureFill(true);
    f.device.BeginFrame();
    const float radius = 0.7f;
    f.shape.SetRadius(radius);

    // The core ends inside the rim line and the disc's soft edge, with room for the texture's filter.
    const float toInches = f.View().WorldSpaceToInches();
    const float pixel = 1 / (LevelViewFixture::DPI * toInches);
    const float side = float(f.rig.Textures->TextureSize());
    // The rim line is centred on the radius, so its inner edge lies half a line width further in.
    const float rimInside = radius - 0.5f * LevelShader::RIM_LINE_INCHES / toInches;
    const float core = f.View().CoreRadius();
    // The room is two screen pixels or two texels, whichever is larger. A texel is 2 / side plane
    // units.
    EXPECT_LE(core, rimInside - std::max(2 * pixel, 2 * 2 / side) + 1e-6f);
    // A core much smaller than it could be would leave the shader more to do than needed.
    EXPECT_GT(core, rimInside - 3 * pixel - 4 / side);

    // Its corners carry the level shader's gradient, t = p · direction / (2 R) + 1/2.
    const engine::Mesh& coreMesh = *f.rig.CoreQuad->GetMesh();
    ASSERT_EQ(coreMesh.Vertices().size(), std::size_t(Quad::DISC_SIDES + 1));
    ASSERT_EQ(coreMesh.Colors().size(), coreMesh.Vertices().size());
    for (std::size_t i = 0; i < coreMesh.Vertices().size(); ++i)
    {
        const engine::Vec2 p = coreMesh.Vertices()[i].XY() * 2;
        // The centre gets t = 1/2, and the rim gets 1 along the gradient direction and 0 opposite.
        // The colour is linear in the position, so interpolating it between the corners gives the
        // same gradient inside each triangle.
        const float t = (p.x * 0.6946584f - p.y * 0.7193398f) / (2 * radius) + 0.5f;
        const engine::Color c = coreMesh.Colors()[i];
        EXPECT_NEAR(c.r, c1.r + (c2.r - c1.r) * t, 1e-5f) << i;
        EXPECT_NEAR(c.g, c1.g + (c2.g - c1.g) * t, 1e-5f) << i;
        EXPECT_NEAR(c.b, c1.b + (c2.b - c1.b) * t, 1e-5f) << i;
        EXPECT_EQ(c.a, 1.0f) << i;
    }

    // The textured quad is the band to the reach from as far inside the core's edge as the core's
    // room for filtering: the core overlaps it, so no seam opens where the two quads' transforms
    // differ by a fraction of a pixel.
    const float band = f.View().BandInnerRadius();
    EXPECT_NEAR(core - band, std::max(2 * pixel, 2 * 2 / side), 1e-6f);
    const engine::Mesh& ring = *f.rig.ScreenQuad->GetMesh();
    ASSERT_EQ(ring.Vertices().size(), std::size_t(2 * Quad::DISC_SIDES));
    for (std::size_t i = 0; i < std::size_t(Quad::DISC_SIDES); ++i)
    {
        // Even vertices are the inner corners, lying on the band's inner circle. Odd ones are the
        // outer corners, lying beyond the reach because that polygon encloses its disc.
        EXPECT_NEAR((ring.Vertices()[2 * i].XY() * 2).Length(), band, 1e-6f) << i;
        EXPECT_GE((ring.Vertices()[2 * i + 1].XY() * 2).Length(), f.View().DrawnRadius()) << i;
    }

    // The level shader shades that band only: the polygon round the reach less the band's inside.
    const float reachCorner = f.View().DrawnRadius() / std::cos(PI / SIDES);
    // A regular n-gon with corners at radius r has the area n / 2 · sin(2π / n) · r²; the band is
    // the outer one less the inner one.
    const float bandArea = SIDES / 2 * std::sin(2 * PI / SIDES) * (reachCorner * reachCorner - band * band);
    const double shaded = double(f.device.FrameStats().FilledPixels) - double(side) * side;
    EXPECT_NEAR(shaded, bandArea / 4 * side * side, 0.01 * bandArea / 4 * side * side);

    // A new texture knows nothing of the drawing yet: no core until the next redraw.
    f.View().SetOffscreenTexture(f.rig.Textures->GetAuxTexture());
    // A core left over from the old texture would be shown over a drawing it doesn't belong to.
    EXPECT_EQ(f.View().CoreRadius(), 0.0f);
    EXPECT_EQ(f.View().BandInnerRadius(), 0.0f);
    EXPECT_TRUE(f.rig.CoreQuad->GetMesh()->Vertices().empty());

    // Without an opaque gradient, or over an opaque background, the texture shows everything.
    struct Case
    {
        const char* name;
        engine::Color color2, background;
    };
    for (const Case& c :
         {Case{"translucent gradient", {0, 0, 1, 0.5f}, {}}, Case{"opaque background", c2, {0, 0, 0, 1}}})
    {
        LevelViewFixture g;
        g.colors.SetColors(c1, c.color2, {0, 0, 0, 0.5f});
        g.colors.SetBackgroundColorWithoutNotify(c.background);
        g.device.BeginFrame();
        g.shape.SetRadius(radius);
        EXPECT_EQ(g.View().CoreRadius(), 0.0f) << c.name;
        EXPECT_TRUE(g.rig.CoreQuad->GetMesh()->Vertices().empty()) << c.name;
        // Not a ring: a hole in the textured mesh would stay empty with no core to fill it.
        EXPECT_NE(g.rig.ScreenQuad->GetMesh()->Vertices().size(), std::size_t(2 * Quad::DISC_SIDES))
            << c.name;
    }
}

TEST(LevelView, ProgressUploadsTheOutlineOnceAndRendersOnlyTheArcRectangle)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.device.BeginFrame();
    f.progress.AddSpanSegment(4.71f, 4.80f);

    EXPECT_EQ(f.device.FrameStats().TextureUploads, 1u);
    EXPECT_EQ(f.device.FrameStats().UploadedBytes, OUTLINE_BYTES);
    EXPECT_EQ(f.OffscreenDraws(), 1);
    EXPECT_EQ(f.device.FrameStats().DrawCalls, 1u);
    const BoundingBox& box = f.View().LastRenderedBounds();
    const float margin = LevelView::SEGMENT_MARGIN_INCHES / f.View().WorldSpaceToInches();
    // The arc runs from just before 3π/2 ≈ 4.712, where it passes the lowest point, so its highest
    // point is the end at 4.80.
    EXPECT_NEAR(box.max.y, 0.8f * std::sin(4.80f) + margin, 1e-5f);
    EXPECT_NEAR(box.min.y, -0.8f - margin, 1e-5f) << "the bottom of the circle lies inside the arc";
    EXPECT_LT(box.max.x - box.min.x, 0.2f);
    // The offscreen quad covers exactly that rectangle (mesh p / 2, scaled by 2 on its object).
    auto vertices = f.rig.OffscreenQuad->GetMesh()->Vertices();
    ASSERT_EQ(vertices.size(), 4u);
    // Vertex 1 is the lower left corner and vertex 3 the upper right.
    EXPECT_FLOAT_EQ(vertices[1].x * 2, box.min.x);
    EXPECT_FLOAT_EQ(vertices[3].y * 2, box.max.y);

    auto pixels = f.device.TexturePixels(f.View().OutlineTexture());
    // Angles round to the nearest slice boundary: 4.71 gives 12282 and 4.80 gives 12516. The bytes
    // from first up to but not including last are set, 234 of them.
    const int first = int(std::lround(4.71f / TWO_PI * 16384)),
              last = int(std::lround(4.80f / TWO_PI * 16384));
    EXPECT_EQ(CountSet(pixels), last - first);
    EXPECT_EQ(pixels[size_t(first)], 255);
    EXPECT_EQ(pixels[size_t(first - 1)], 0);
    EXPECT_EQ(pixels[size_t(last - 1)], 255);
    EXPECT_EQ(pixels[size_t(last)], 0);
}

TEST(LevelView, SlicesSetByAnArc)
{
    struct Case
    {
        // The angles as handed to the view, followed by the first byte expected to be set, or -1
        // when the arc sets none.
        float start, end;
        int firstSet, count;
    };
    const float slice = TWO_PI / 16384;
    // Boundaries 10.6 and 12.6 round to 11 and 13, which sets bytes 11 and 12, while 2.1 and 2.4
    // both round to 2 and set nothing. The arc from 6.25 to the full turn sets 87 bytes from 16297
    // on. An end of 7.0 stops at the full turn, so 6.0 sets 738 bytes from 15646.
    const Case cases[] = {
        {0.0f, 0.0003834952f, 0, 1},           // exactly one slice: byte 0 only
        {2.1f * slice, 2.4f * slice, -1, 0},   // shorter than half a slice inside one slice
        {10.6f * slice, 12.6f * slice, 11, 2}, // rounds to the nearest slice boundary
        {6.25f, TWO_PI, int(std::lround(6.25f / TWO_PI * 16384)),
         16384 - int(std::lround(6.25f / TWO_PI * 16384))},
        {-0.5f, 0.0001f, -1, 0}, // out of range angles are clamped, not written past
        {6.0f, 7.0f, int(std::lround(6.0f / TWO_PI * 16384)),
         16384 - int(std::lround(6.0f / TWO_PI * 16384))},
    };
    for (const Case& c : cases)
    {
        LevelViewFixture f;
        // Called directly rather than through the progress, so the angles reach the view exactly
        // as listed.
        f.View().OnLevelProgress(c.start, c.end);
        auto pixels = f.View().Pixels();
        EXPECT_EQ(CountSet(pixels), c.count) << c.start << " .. " << c.end;
        if (c.firstSet >= 0)
        {
            EXPECT_EQ(pixels[size_t(c.firstSet)], 255) << c.start << " .. " << c.end;
            // Byte 0 has no byte before it.
            if (c.firstSet > 0)
            {
                EXPECT_EQ(pixels[size_t(c.firstSet - 1)], 0) << c.start << " .. " << c.end;
            }
        }
        // What the device holds is what the view holds.
        auto uploaded = f.device.TexturePixels(f.View().OutlineTexture());
        // The form with four iterators also fails when the lengths differ.
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), uploaded.begin(), uploaded.end()));
    }
}

TEST(LevelView, ArcRectangleHoldsTheExtremePointsTheArcPasses)
{
    struct Case
    {
        float start, end;
        engine::Vec2 inside;  // in units of R
        engine::Vec2 outside; // in units of R; (0, 0) when none is checked
    };
    // The ends of an arc alone don't bound it: from 1.0 to 5.0 it also passes the top, the left
    // and the bottom of the circle. Its largest x is then cos(1.0) ≈ 0.54 R at the start, so (1,
    // 0) must stay outside.
    const Case cases[] = {
        {6.25f, TWO_PI, {1, 0}, {0, 1}}, {0.0f, 0.05f, {1, 0}, {0, 1}},
        {1.5f, 1.6f, {0, 1}, {1, 0}},    {3.1f, 3.2f, {-1, 0}, {0, -1}},
        {4.7f, 4.8f, {0, -1}, {-1, 0}},  {0.5f, 0.6f, {std::cos(0.55f), std::sin(0.55f)}, {1, 0}},
        {1.0f, 5.0f, {-1, 0}, {1, 0}}, // passes three extremes
    };
    LevelViewFixture f;
    const float r = f.shape.Radius();
    const float margin = LevelView::SEGMENT_MARGIN_INCHES / f.View().WorldSpaceToInches();
    for (const Case& c : cases)
    {
        // One fixture serves all the cases, since each call replaces the last rendered bounds.
        f.View().OnLevelProgress(c.start, c.end);
        const BoundingBox& box = f.View().LastRenderedBounds();
        EXPECT_TRUE(Contains(box, c.inside * r)) << c.start << " .. " << c.end;
        // Only the margin lies beyond the extreme point.
        if (c.inside.x == 1)
        {
            EXPECT_NEAR(box.max.x, r + margin, 1e-5f);
        }
        if (c.inside.y == 1)
        {
            EXPECT_NEAR(box.max.y, r + margin, 1e-5f);
        }
        EXPECT_FALSE(Contains(box, c.outside * r)) << c.start << " .. " << c.end;
        EXPECT_TRUE(Contains(box, engine::Vec2{std::cos(c.start), std::sin(c.start)} * r));
        EXPECT_TRUE(Contains(box, engine::Vec2{std::cos(c.end), std::sin(c.end)} * r));
    }
}

TEST(LevelView, ColourChangeRedrawsEverythingAndKeepsTheCoveredArcs)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.progress.AddSpanSegment(1.0f, 2.0f);
    // A copy, since the view's own bytes are what the redraw could change.
    const std::vector<std::uint8_t> before(f.View().Pixels().begin(), f.View().Pixels().end());
    f.device.BeginFrame();

    f.colors.SetColors({0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 0.3f});
    EXPECT_EQ(f.OffscreenDraws(), 1);
    EXPECT_EQ(f.View().LastRenderedBounds().max, (engine::Vec2{1, 1}));
    EXPECT_EQ(f.device.FrameStats().TextureUploads, 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), f.View().Pixels().begin()));
    EXPECT_EQ(f.rig.OffscreenQuad->GetMaterial()->GetVector("_GradientColor1"), (engine::Color{0, 1, 0, 1}));

    f.colors.SetLineColor({0, 0, 0, 1});
    f.colors.SetBackgroundColor({1, 1, 1, 0});
    // One draw for each of the three colour calls since the frame began, with nothing merged.
    EXPECT_EQ(f.OffscreenDraws(), 3);
    EXPECT_EQ(f.rig.OffscreenQuad->GetMaterial()->GetVector("_BackgroundColor"), (engine::Color{1, 1, 1, 0}));
}

TEST(LevelView, ResetZeroesTheOutlineUploadsItAndRendersFully)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.progress.AddSpanSegment(0.0f, 3.0f);
    f.device.BeginFrame();
    f.progress.Reset();
    // Both copies are checked: the view's own bytes and what the device received.
    EXPECT_EQ(CountSet(f.View().Pixels()), 0);
    EXPECT_EQ(CountSet(f.device.TexturePixels(f.View().OutlineTexture())), 0);
    EXPECT_EQ(f.device.FrameStats().TextureUploads, 1u);
    EXPECT_EQ(f.OffscreenDraws(), 1);
    EXPECT_EQ(f.View().LastRenderedBounds().min, (engine::Vec2{-1, -1}));
}

TEST(LevelView, SeveralArcsInOneTickEachReachTheTexture)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.device.BeginFrame();
    // An arc across angle 0 arrives as two spans, one ending at the full turn and one starting at
    // 0.
    f.progress.AddSpanSegment(6.25f, TWO_PI);
    f.progress.AddSpanSegment(0.0f, 0.02f);
    f.progress.AddSpanSegment(1.0f, 1.1f);
    // A draw covers just its own arc's rectangle, so leaving out all but the last would lose the
    // earlier arcs until the next whole redraw.
    EXPECT_EQ(f.OffscreenDraws(), 3);
    EXPECT_EQ(f.device.FrameStats().TextureUploads, 3u);
}

TEST(LevelView, ShapeTrackingCanBePausedAndIsNeverDoubled)
{
    LevelViewFixture f;
    f.View().StopTrackingLevelShapeChanges();
    f.shape.SetRadius(0.5f);
    EXPECT_EQ(f.OffscreenDraws(), 0);
    f.View().StartTrackingLevelShapeChanges();
    // Starting twice must not subscribe twice, or the radius change below would draw two times.
    f.View().StartTrackingLevelShapeChanges();
    f.shape.SetRadius(0.6f);
    EXPECT_EQ(f.OffscreenDraws(), 1);
}

TEST(LevelView, CamerasDrawOnlyTheirOwnQuads)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.device.BeginFrame();
    f.sceneRenderer.Render(f.world, 1.0f); // the every-frame pass: the main camera only
    ASSERT_FALSE(f.device.Draws().empty());
    for (const auto& draw : f.device.Draws())
    {
        // A draw without a valid target goes to the screen.
        EXPECT_FALSE(draw.Target.IsValid()) << "the offscreen camera renders only on request";
        EXPECT_NE(draw.Shader, f.rig.LevelShader) << "the main camera must not draw the offscreen quad";
    }
    EXPECT_EQ(f.device.Draws()[0].MainTexture,
              f.device.GetRenderTargetTexture(f.rig.Textures->GetActiveTexture()));
    // The level's texture has transparent parts, so the screen quad blends it over what lies
    // behind instead of replacing it.
    EXPECT_EQ(f.device.Draws()[0].Blend, engine::BlendMode::Premultiplied);

    f.device.BeginFrame();
    f.progress.AddSpanSegment(1.0f, 1.1f);
    ASSERT_EQ(f.device.Draws().size(), 1u) << "the offscreen camera must not draw the on-screen quads";
    EXPECT_EQ(f.device.Draws()[0].Shader, f.rig.LevelShader);
}

TEST(LevelView, AProgressStepAllocatesNothingBeyondTheSceneRenderersOwnOnceWarm)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.8f);
    f.progress.AddSpanSegment(0.0f, 0.01f); // warms the renderer's and the mesh's buffers
    // What one on-request render costs by itself (SceneRenderer sorts with a temporary buffer).
    AllocationCounter bare;
    // Measured after the warm-up, so buffers that grow just once don't count as a cost of each
    // render.
    f.sceneRenderer.RenderCamera(f.world, *f.rig.OffscreenCamera);
    const long perRender = bare.Stop();
    constexpr int STEPS = 200;
    AllocationCounter counter;
    // The first arc starts at 0.01, where the warm-up arc ended, and each one begins at the end of
    // the one before.
    for (int i = 1; i <= STEPS; ++i)
        f.progress.AddSpanSegment(0.01f * float(i), 0.01f * float(i + 1));
    // Equality means a step adds no allocation of its own to that of the render it asks for.
    EXPECT_EQ(counter.Stop(), perRender * STEPS);
}

TEST(LevelView, DestroyingTheViewUnsubscribesAndReleasesTheOutline)
{
    LevelViewFixture f;
    // The handle is taken first, because the view cannot be asked for it once the root is gone.
    const engine::TextureHandle outline = f.View().OutlineTexture();
    f.world.Destroy(f.rig.Root);
    f.world.FreeDestroyed();
    EXPECT_FALSE(f.device.IsLive(outline));
    f.device.BeginFrame();
    // The progress, colours and shape outlive the view and still raise their events; a
    // subscription left behind would call into a destroyed view.
    f.progress.AddSpanSegment(1.0f, 2.0f);
    f.progress.Reset();
    f.colors.SetColors({1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1});
    f.shape.SetRadius(0.5f);
    // Reads the device's own count, since OffscreenDraws goes through the rig's pointers.
    EXPECT_EQ(f.device.FrameStats().DrawCalls, 0u);
}

TEST(LevelView, AResizedScreenGetsTexturesAtItsDensityAndARedrawAtItsInchScale)
{
    LevelViewFixture f;
    f.shape.SetRadius(0.7f);
    f.world.RunFrame(1.0f / 60); // the resizer notes the first size
    const int before = f.rig.Textures->TextureSize();
    EXPECT_EQ(f.rig.Resizer->Rebuilds(), 0);

    // Half the height: half the texels, a new pair of textures, and the shape drawn into the new one.
    f.world.Input().SetScreen({540, LevelViewFixture::SCREEN_HEIGHT / 2}, LevelViewFixture::DPI);
    f.device.BeginFrame();
    f.world.RunFrame(1.0f / 60);
    EXPECT_EQ(f.rig.Resizer->Rebuilds(), 1);
    EXPECT_EQ(f.rig.Textures->TextureSize(), before / 2);
    EXPECT_EQ(f.device.TargetBounds(f.rig.Textures->GetActiveTexture()).Width, before / 2);
    EXPECT_EQ(f.OffscreenDraws(), 1);
    // 960 / (2 · 1.6 · 480) = 0.625 inches per unit, half of what it was.
    const float worldToInches = LevelViewFixture::SCREEN_HEIGHT / 2 /
                                (2 * LevelViewFixture::CAMERA_HALF_HEIGHT * LevelViewFixture::DPI);
    EXPECT_FLOAT_EQ(*f.rig.OffscreenQuad->GetMaterial()->GetFloat("_WorldToInches"), worldToInches);

    // A new density alone keeps the textures but redraws at the new inch scale; no change, nothing.
    f.world.Input().SetScreen({540, LevelViewFixture::SCREEN_HEIGHT / 2}, LevelViewFixture::DPI * 2);
    f.device.BeginFrame();
    f.world.RunFrame(1.0f / 60);
    EXPECT_EQ(f.rig.Resizer->Rebuilds(), 1);
    EXPECT_EQ(f.OffscreenDraws(), 1);
    f.device.BeginFrame();
    f.world.RunFrame(1.0f / 60);
    EXPECT_EQ(f.OffscreenDraws(), 0);
}

TEST(Quad, ADiscPolygonHoldsItsDiscAndAReachOfOneOrMoreTakesTheSquare)
{
    engine::Mesh mesh;
    for (const float radius : {0.05f, 0.5f, 0.99f})
    {
        Quad::UpdateMeshWithDisc(mesh, radius);
        ASSERT_EQ(mesh.Vertices().size(), std::size_t(Quad::DISC_SIDES + 1)) << radius;
        ASSERT_EQ(mesh.Uvs().size(), mesh.Vertices().size()) << radius;
        EXPECT_EQ(mesh.Triangles().size(), std::size_t(3 * Quad::DISC_SIDES)) << radius;
        EXPECT_GE(InscribedRadius(mesh), radius * 0.99999f) << radius;
        for (std::size_t i = 0; i < mesh.Vertices().size(); ++i)
        {
            const engine::Vec2 p = mesh.Vertices()[i].XY() * 2;
            // The corners stick out past the disc, but by less than half a percent, which keeps
            // the extra shading small.
            EXPECT_LT(std::hypot(p.x, p.y), radius * 1.005f) << radius;
            EXPECT_FLOAT_EQ(mesh.Uvs()[i].x, (p.x + 1) / 2);
            EXPECT_FLOAT_EQ(mesh.Uvs()[i].y, (p.y + 1) / 2);
        }
        for (std::uint16_t index : mesh.Triangles())
            EXPECT_LT(index, mesh.Vertices().size());
    }
    // NaN fails every ordered comparison, so a radius that is not a number has to end up at the
    // square as well.
    for (const float radius : {1.0f, 1.6f, std::nanf("")})
    {
        Quad::UpdateMeshWithDisc(mesh, radius);
        EXPECT_EQ(mesh.Vertices().size(), 4u) << radius;
        EXPECT_EQ(mesh.Vertices()[1].XY() * 2, (engine::Vec2{-1, -1})) << radius;
        EXPECT_EQ(mesh.Vertices()[3].XY() * 2, (engine::Vec2{1, 1})) << radius;
    }
}

TEST(Quad, ARingMeetsTheCoreOfItsInnerRadiusAndFallsBackToTheDisc)
{
    constexpr float PI = 3.1415927f;
    const std::size_t sides = Quad::DISC_SIDES;
    // Twice a polygon's area from its triangles, whatever their winding.
    auto area = [](const engine::Mesh& mesh)
    {
        double sum = 0;
        auto v = mesh.Vertices();
        auto t = mesh.Triangles();
        // Taking each triangle's absolute value means overlapping triangles add up instead of
        // cancelling out, so an overlap shows as too much area.
        for (std::size_t k = 0; k + 2 < t.size(); k += 3)
        {
            const engine::Vec2 a = v[t[k]].XY(), b = v[t[k + 1]].XY(), c = v[t[k + 2]].XY();
            sum += std::fabs(double((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)));
        }
        return sum;
    };
    engine::Mesh ring, core, disc;
    for (const auto& [inner, outer] : {std::pair{0.1f, 0.3f}, std::pair{0.5f, 0.6f}, std::pair{0.9f, 0.95f}})
    {
        Quad::UpdateMeshWithRing(ring, inner, outer);
        Quad::UpdateMeshWithCore(core, inner);
        Quad::UpdateMeshWithDisc(disc, outer);
        ASSERT_EQ(ring.Vertices().size(), 2 * sides) << inner;
        ASSERT_EQ(ring.Uvs().size(), ring.Vertices().size()) << inner;
        ASSERT_EQ(core.Vertices().size(), sides + 1) << inner;
        EXPECT_EQ(core.Vertices()[0].XY(), (engine::Vec2{0, 0})) << inner;
        for (std::size_t i = 0; i < sides; ++i)
        {
            // Exact equality on purpose: corners that differed by a rounding error could open a
            // hairline gap between core and ring. The core's index is one higher because its
            // vertex 0 is the centre.
            EXPECT_EQ(ring.Vertices()[2 * i].XY(), core.Vertices()[i + 1].XY()) << inner << " " << i;
            EXPECT_EQ(ring.Vertices()[2 * i + 1].XY(), disc.Vertices()[i + 1].XY()) << inner << " " << i;
            EXPECT_NEAR((core.Vertices()[i + 1].XY() * 2).Length(), inner, 1e-6f) << "inscribed";
        }
        for (std::uint16_t index : ring.Triangles())
            EXPECT_LT(index, ring.Vertices().size());
        // Core and ring tile the disc's polygon: no gap, no overlap.
        EXPECT_NEAR(area(core) + area(ring), area(disc), 1e-6 * area(disc)) << inner;
        // Halved because area returns twice the value; the 4 turns plane units into mesh units,
        // which are half as long.
        EXPECT_NEAR(area(core) / 2, sides / 2.0 * std::sin(2 * PI / sides) * inner * inner / 4, 1e-6)
            << inner;
    }
    // No room for a core (none, or not inside), or a reach of the whole square: the disc's polygon.
    for (const auto& [inner, outer] : {std::pair{0.0f, 0.5f}, std::pair{-1.0f, 0.5f}, std::pair{0.6f, 0.5f},
                                       std::pair{std::nanf(""), 0.5f}, std::pair{0.5f, 1.0f}})
    {
        // An inner radius of zero, below zero, above the outer one or NaN leaves no ring to build.
        // With an outer radius of 1 both calls give the square.
        Quad::UpdateMeshWithRing(ring, inner, outer);
        Quad::UpdateMeshWithDisc(disc, outer);
        ASSERT_EQ(ring.Vertices().size(), disc.Vertices().size()) << inner << " " << outer;
        for (std::size_t i = 0; i < ring.Vertices().size(); ++i)
            EXPECT_EQ(ring.Vertices()[i].XY(), disc.Vertices()[i].XY());
    }
}

TEST(Quad, FillsTheRectangleInPlaneToMeshConvention)
{
    engine::Mesh mesh;
    Quad::UpdateMeshWithBounds(mesh, {{-0.4f, -1.0f}, {0.6f, 0.2f}});
    // Half of the plane rectangle's corners, in the order upper left, lower left, lower right,
    // upper right.
    const engine::Vec3 vertices[] = {{-0.2f, 0.1f, 0}, {-0.2f, -0.5f, 0}, {0.3f, -0.5f, 0}, {0.3f, 0.1f, 0}};
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    ASSERT_EQ(mesh.Uvs().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(mesh.Vertices()[i].x, vertices[i].x);
        EXPECT_FLOAT_EQ(mesh.Vertices()[i].y, vertices[i].y);
        EXPECT_EQ(mesh.Vertices()[i].z, 0);
        // Plane point p = 2 · vertex has texture coordinate (p + 1) / 2.
        EXPECT_FLOAT_EQ(mesh.Uvs()[i].x, (2 * vertices[i].x + 1) / 2);
        EXPECT_FLOAT_EQ(mesh.Uvs()[i].y, (2 * vertices[i].y + 1) / 2);
    }
    // Both triangles share the diagonal from the upper left to the lower right corner.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(
        std::equal(mesh.Triangles().begin(), mesh.Triangles().end(), std::begin(indices), std::end(indices)));

    Quad::UpdateMeshWithBounds(mesh, {{-1, -1}, {1, 1}}); // refilling replaces, never appends
    EXPECT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_EQ(mesh.Triangles().size(), 6u);
}
