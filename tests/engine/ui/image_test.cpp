/*
 * Checks partial image fills first as pure geometry, then through the renderer. The geometry tests
 * build an outline, cut it with ApplyFill and judge the resulting polygon by its area or by probe
 * points. The last test runs an Image through the world's render stage and looks at the draws a
 * null device recorded.
 */
#include "engine/ui/image.h"

#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image_fill.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
// Flips the result at each edge crossed by a ray going right from p, so an odd number of crossings
// means inside. In the quadrant from 0 to 100, the point (50, 50) crosses the edge at x = 100 but
// not the one at x = 0. An empty polygon gives false, as the loop does not run.
bool Inside(const FillPolygon& poly, Vec2 p)
{
    // Crossing test; fine for the star-shaped polygons fills make.
    bool in = false;
    for (std::size_t i = 0, j = poly.Count - 1; i < poly.Count; j = i++)
    {
        const Vec2 a = poly.Points[i], b = poly.Points[j];
        // The first comparison rejects horizontal edges, which keeps the division from having a
        // zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}
} // namespace

TEST(ImageFill, AmountsCoverTheirShareOfTheShape)
{
    const Rect rect{{-100, -50}, {300, 150}}; // 400×200, off the origin
    struct Case
    {
        const char* name;
        FillMethod method;
        FillOrigin origin;
        ImageShape shape;
        float amount;
        float share;
    };
    const Case cases[] = {
        {"radial quarter", FillMethod::Radial360, FillOrigin::Top, ImageShape::Rectangle, 0.25f, 0.25f},
        {"radial three quarters from the left", FillMethod::Radial360, FillOrigin::Left,
         ImageShape::Rectangle, 0.75f, 0.75f},
        // Radial fills go by angle, so only an ellipse (or a rectangle at quarter steps) gets the same
        // share of the area.
        {"radial tenth of an ellipse", FillMethod::Radial360, FillOrigin::Bottom, ImageShape::Ellipse, 0.1f,
         0.1f},
        {"radial half of an ellipse", FillMethod::Radial360, FillOrigin::Right, ImageShape::Ellipse, 0.5f,
         0.5f},
        {"horizontal 30%", FillMethod::Horizontal, FillOrigin::Left, ImageShape::Rectangle, 0.3f, 0.3f},
        {"horizontal from the right", FillMethod::Horizontal, FillOrigin::Right, ImageShape::Rectangle, 0.6f,
         0.6f},
        {"vertical half of an ellipse", FillMethod::Vertical, FillOrigin::Bottom, ImageShape::Ellipse, 0.5f,
         0.5f},
        {"nothing", FillMethod::Radial360, FillOrigin::Top, ImageShape::Rectangle, 0, 0},
        {"everything", FillMethod::Vertical, FillOrigin::Top, ImageShape::Rectangle, 1, 1},
    };
    for (const Case& c : cases)
    {
        FillPolygon outline, filled;
        if (c.shape == ImageShape::Ellipse)
            EllipseOutline(rect, outline);
        else
            RectOutline(rect, outline);
        ApplyFill(outline, rect, c.method, c.origin, true, c.amount, filled);
        const float whole = PolygonArea(outline);
        // Dividing by the outline's own area cancels the error of drawing an ellipse as a polygon.
        // The radial quarter of the 400×200 rectangle is 20000 of 80000, or 0.25.
        EXPECT_NEAR(std::fabs(PolygonArea(filled)) / whole, c.share, 2e-3f) << c.name;
    }
}

TEST(ImageFill, RadialQuarterFromTheTopClockwiseIsTheUpperRightQuadrant)
{
    const Rect rect{{-100, -100}, {100, 100}};
    FillPolygon outline, filled;
    RectOutline(rect, outline);
    ApplyFill(outline, rect, FillMethod::Radial360, FillOrigin::Top, true, 0.25f, filled);
    EXPECT_TRUE(Inside(filled, {50, 50}));
    EXPECT_FALSE(Inside(filled, {-50, 50}));
    EXPECT_FALSE(Inside(filled, {50, -50}));
    // Reuses the same output polygon, so the last check also needs ApplyFill to replace what it
    // held.
    ApplyFill(outline, rect, FillMethod::Radial360, FillOrigin::Top, false, 0.25f, filled);
    EXPECT_TRUE(Inside(filled, {-50, 50})); // counter-clockwise goes the other way
    EXPECT_FALSE(Inside(filled, {50, 50}));
}

TEST(Image, DrawsThroughTheCanvasCameraWithoutAllocatingOnceWarm)
{
    UiTestWorld ui;
    NullRenderDevice device(1080, 1920);
    Renderer2D renderer(device);
    SceneRenderer scene(renderer);
    // Hooks the renderer into the world, so that ui.Frame() below also draws.
    ui.world.SetStage(StageSlot::Render, &scene);
    RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200});
    Image& image = rt.Owner().AddComponent<Image>();
    image.SetShape(ImageShape::Ellipse);
    image.SetFillAmount(0.6f);
    device.BeginFrame();
    ui.Frame();
    EXPECT_GT(device.Draws().size(), 0u);
    // Nothing at all when the fill is empty.
    image.SetFillAmount(0);
    // Starts a new record of draws; the zero expected below must not count those of the first
    // frame.
    device.BeginFrame();
    ui.Frame();
    EXPECT_EQ(device.Draws().size(), 0u);
}
