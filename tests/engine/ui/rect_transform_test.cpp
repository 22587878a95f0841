/*
 * Checks how anchors, pivots, canvas scale, safe area and bottom inset decide where a rect lands.
 * Most tests build a UiTestWorld, change one input, bring the layout up to date with a frame or a
 * refresh, and compare corners in screen pixels. The refresh matters because layout is lazy:
 * positions read before it can still be the old ones. On the 1080×1920 reference screen the scale
 * is 1, so canvas units and pixels agree.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/transform.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
void ExpectNear(Vec2 actual, Vec2 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

/// Corners of a rect in screen pixels (canvas at the screen, world = canvas units).
void ScreenCorners(UiTestWorld& ui, RectTransform& rt, Vec2& min, Vec2& max)
{
    // Corner 0 is the lower left and corner 2 the upper right, so these two are enough for an
    // unrotated rect.
    Vec2 c[4];
    rt.GetWorldCorners(c);
    min = ui.canvas->WorldToScreen(c[0]);
    max = ui.canvas->WorldToScreen(c[2]);
}
} // namespace

TEST(RectTransform, AnchorsAndPivotsPlaceTheRectInScreenPixels)
{
    struct Case
    {
        const char* name;
        Vec2 screen;
        // The size is the anchor span plus sizeDelta, and position offsets the pivot from the
        // anchors. The inset stretch is 1080 - 100 = 980 by 1920 - 200 = 1720, centred, which
        // gives 50 to 1030 and 100 to 1820. At half scale the top-left case puts its pivot at x =
        // 20 × 0.5 = 10 and y = 960 - 30 × 0.5 = 945.
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vec2 expectedMin, expectedMax; // screen pixels
    };
    // Reference 1080×1920, matching the width: a 540×960 screen has scale 0.5.
    const Case cases[] = {
        {"stretch", {1080, 1920}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, {0, 0}, {1080, 1920}},
        {"stretch inset",
         {1080, 1920},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -200},
         {50, 100},
         {1030, 1820}},
        {"centre",
         {1080, 1920},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910},
         {640, 1010}},
        {"top-left corner, pivot top-left",
         {1080, 1920},
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {200, 100},
         {20, 1790},
         {220, 1890}},
        {"bottom-right corner, pivot bottom-right",
         {1080, 1920},
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 10},
         {100, 50},
         {970, 10},
         {1070, 60}},
        {"top strip", {1080, 1920}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}, {0, 1620}, {1080, 1920}},
        {"centre, half scale",
         {540, 960},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 0},
         {200, 100},
         {270 + 0, 480 - 25},
         {270 + 100, 480 + 25}},
        {"corner, half scale",
         {540, 960},
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {200, 100},
         {10, 895},
         {110, 945}},
        {"stretch, wider screen keeps width match",
         {1440, 1920},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {},
         {},
         {0, 0},
         {1440, 1920}},
    };
    for (const Case& c : cases)
    {
        UiTestWorld ui(c.screen);
        RectTransform& rt = ui.Rect(c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        Vec2 min, max;
        ScreenCorners(ui, rt, min, max);
        ExpectNear(min, c.expectedMin, c.name);
        ExpectNear(max, c.expectedMax, c.name);
    }
}

TEST(RectTransform, ScaleFactorBlendsWidthAndHeightInLogSpace)
{
    struct Case
    {
        Vec2 screen;
        float match;
        float expected;
    };
    // A 1080×960 screen has a width ratio of 1 and a height ratio of 0.5. Halfway in log space is
    // 2^((0 - 1) / 2), about 0.707, where a linear blend would give 0.75.
    const Case cases[] = {
        {{540, 960}, 0, 0.5f},
        {{540, 960}, 1, 0.5f},
        {{1080, 960}, 0, 1.0f},
        {{1080, 960}, 1, 0.5f},
        {{1080, 960}, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases)
    {
        UiTestWorld ui(c.screen);
        ui.canvas->SetMatchWidthOrHeight(c.match);
        ui.canvas->RefreshLayout();
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.expected, 1e-5f);
        // The canvas measures the screen in its own units: 1080 pixels at scale 0.5 are 2160
        // units. Values this large carry more float error, hence the looser tolerance.
        EXPECT_NEAR(ui.canvas->Size().x, c.screen.x / c.expected, 1e-2f);
        EXPECT_NEAR(ui.Root().Size().y, c.screen.y / c.expected, 1e-2f);
    }
}

TEST(RectTransform, ChildrenFollowParentChangesAndTheScreenSize)
{
    UiTestWorld ui;
    RectTransform& panel = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
    RectTransform& child = ui.Rect({1, 1}, {1, 1}, {1, 1}, {}, {50, 50}, &panel.Owner());
    child.Refresh(); // layout is lazy: reading the Transform alone does not bring it up to date
    // The child's pivot sits on the panel's upper right corner, half of 400 away from the panel's
    // centre on both axes.
    EXPECT_EQ(child.GetTransform().LocalPosition().XY(), (Vec2{200, 200}));
    panel.SetSizeDelta({600, 400});
    ui.canvas->RefreshLayout();
    // Half the new width is 300; the height did not change.
    EXPECT_EQ(child.GetTransform().LocalPosition().XY(), (Vec2{300, 200}));

    // A stretched child follows a screen change once the canvas lays out again.
    RectTransform& full = ui.Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    // The width stays 1080, so the scale stays 1 and the extra height reaches the canvas as 2400
    // units.
    ui.world.Input().SetScreen({1080, 2400}, 160);
    ui.Frame();
    EXPECT_NEAR(full.Size().y, 2400, 1e-3f);

    // Reparenting is noticed.
    child.Owner().SetParent(&ui.canvas->Owner(), false);
    child.Refresh();
    // The child now hangs from the canvas's top edge, 2400 / 2 = 1200 above its centre; under the
    // panel y would still be 200.
    EXPECT_NEAR(child.GetTransform().LocalPosition().y, 1200, 1e-3f);
}

TEST(RectTransform, EdgeAnchoredControlsStayInsideTheSafeAreaUnlessTheyIgnoreIt)
{
    UiTestWorld ui;
    RectTransform& topBar = ui.Rect({0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 100});
    RectTransform& background = ui.Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    background.SetIgnoreSafeArea(true);
    // The second argument is the upper corner, not a size: the bar's top is expected at 1840, and
    // its 100 units of height put its bottom at 1740.
    ui.canvas->SetSafeArea({0, 60}, {1080, 1840}); // a notch at the top, a bar at the bottom
    ui.Frame();
    Vec2 min, max;
    ScreenCorners(ui, topBar, min, max);
    ExpectNear(max, {1080, 1840}, "top bar under the notch");
    ExpectNear(min, {0, 1740}, "top bar under the notch");
    ScreenCorners(ui, background, min, max);
    ExpectNear(min, {0, 0}, "background fills the screen");
    ExpectNear(max, {1080, 1920}, "background fills the screen");

    // A report outside the screen is clipped to it.
    ui.canvas->SetSafeArea({-50, -50}, {5000, 5000});
    ui.Frame();
    ScreenCorners(ui, topBar, min, max);
    // Unclipped, the bar's top would sit at 5000, far above the screen.
    ExpectNear(max, {1080, 1920}, "clipped report");
}

TEST(RectTransform, ABottomInsetLiftsBottomAnchoredControlsAboveABannerOverTheSafeArea)
{
    // One world serves every case, so each case sets both the safe area and the inset, zeros
    // included, to replace the values left by the one before.
    UiTestWorld ui;
    RectTransform& panel = ui.Rect({0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 150});
    RectTransform& background = ui.Rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    background.SetIgnoreSafeArea(true);
    struct Case
    {
        float inset, safeBottom, expectedBottom;
    };
    // The larger of the two decides; 0 gives the room back; an inset taller than the screen stops at its top.
    for (const Case c :
         {Case{110, 0, 110}, Case{110, 60, 110}, Case{30, 60, 60}, Case{0, 0, 0}, Case{5000, 0, 1920}})
    {
        SCOPED_TRACE(std::to_string(c.inset) + " over a safe bottom of " + std::to_string(c.safeBottom));
        ui.canvas->SetSafeArea({0, c.safeBottom}, {1080, 1920});
        ui.canvas->SetBottomInset(c.inset);
        ui.Frame();
        Vec2 min, max;
        ScreenCorners(ui, panel, min, max);
        // The panel's pivot and anchors are at the bottom with no offset, so its lower edge marks
        // where the usable area begins: max(110, 60) = 110, and 5000 is held at 1920.
        EXPECT_NEAR(min.y, c.expectedBottom, 1e-3f);
        ScreenCorners(ui, background, min, max);
        ExpectNear(min, {0, 0}, "the background still fills the screen");
    }
}
