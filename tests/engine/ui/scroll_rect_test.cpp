/*
 * Drives a vertical scroll list with simulated touches and checks where its content ends up.
 * ScrollWorld builds the list and runs one frame so that it is laid out before the first touch.
 * Tests then feed began, moved and ended phases frame by frame, call Settle to let glide or
 * spring-back finish, and read the offset through Y. Dragging, edges, normalized positions and the
 * choice between scroll and click are covered.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
constexpr Vec2 CENTRE{540, 960};

/// A vertical list: viewport 600×800 at the screen centre, content 600×2000 hanging from its top.
struct ScrollWorld : UiTestWorld
{
    ScrollRect* scroll;
    RectTransform* viewport;
    RectTransform* content;
    ScrollWorld(ScrollMovement movement)
    {
        viewport = &Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 800});
        viewport->Owner().AddComponent<Image>();
        scroll = &viewport->Owner().AddComponent<ScrollRect>();
        content = &Rect({0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 2000}, &viewport->Owner());
        scroll->SetContent(content);
        scroll->SetDirections(false, true);
        scroll->SetMovementType(movement);
        Frame();
    }
    // 0 shows the top of the list, and the value grows as the content moves up. The bottom is at
    // 2000 - 800 = 1200, the limit used throughout these tests.
    float Y() const { return content->AnchoredPosition().y; }
    // Runs a fixed number of frames without a touch instead of waiting for rest, so a list that
    // keeps moving fails the checks that follow.
    void Settle(int frames = 240)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
};
} // namespace

TEST(ScrollRect, DraggingMovesTheContentWithTheFinger)
{
    ScrollWorld ui(ScrollMovement::Elastic);
    EXPECT_NEAR(ui.scroll->VerticalNormalizedPosition(), 1, 1e-4f); // starts at the top
    ui.Frame(TouchPhase::Began, CENTRE);
    for (int i = 1; i <= 10; ++i)
        ui.Frame(TouchPhase::Moved, CENTRE + Vec2{7, 30.0f * float(i)});
    EXPECT_NEAR(ui.Y(), 300 - 30, 1e-3f); // follows the finger from where the drag began (first move)
    EXPECT_NEAR(ui.content->AnchoredPosition().x, 0, 1e-6f); // horizontal is off
    ui.Frame(TouchPhase::Ended, CENTRE + Vec2{7, 300});
    EXPECT_GT(ui.scroll->Velocity().y, 0);
    const float released = ui.Y();
    ui.Settle();
    EXPECT_GT(ui.Y(), released); // inertia carries it on
    // Exact equality: the glide has to stop outright, not just fade to a tiny speed.
    EXPECT_EQ(ui.scroll->Velocity().y, 0);
}

TEST(ScrollRect, EdgesClampOrSpringBack)
{
    struct Case
    {
        const char* name;
        ScrollMovement movement;
        Vec2 swipeBy;  // pixels, from the lower part of the viewport
        // At the bottom the finger travels 1300 against a range of 1200, so 100 is the most it
        // could pull past the edge. Unused for clamped cases.
        float maxPull; // furthest past the edge seen while held
        float restY;   // where it comes to rest
    };
    const Case cases[] = {
        {"clamped at the top", ScrollMovement::Clamped, {0, -400}, 0, 0},
        {"clamped at the bottom", ScrollMovement::Clamped, {0, 1300}, 0, 1200},
        {"elastic at the top springs back", ScrollMovement::Elastic, {0, -400}, 400, 0},
        {"elastic at the bottom springs back", ScrollMovement::Elastic, {0, 1300}, 100, 1200},
    };
    for (const Case& c : cases)
    {
        ScrollWorld ui(c.movement);
        // At y = 960 - 350 = 610 the touch lands inside the viewport, which spans 560 to 1360, and
        // leaves room for the long upward swipe.
        const Vec2 start = CENTRE + Vec2{0, -350};
        ui.Frame(TouchPhase::Began, start);
        float furthest = 0;
        for (int i = 1; i <= 20; ++i)
        {
            ui.Frame(TouchPhase::Moved, start + c.swipeBy * (float(i) / 20));
            // The first term is the overshoot at the top, the second at the bottom; both are
            // negative between the edges, so furthest stays 0 there.
            furthest = std::max({furthest, -ui.Y(), ui.Y() - 1200});
        }
        if (c.movement == ScrollMovement::Clamped)
            EXPECT_NEAR(furthest, 0, 1e-3f) << c.name;
        else
        {
            EXPECT_GT(furthest, 1) << c.name;         // it does go past the edge …
            EXPECT_LT(furthest, c.maxPull) << c.name; // … by less than the finger moved
        }
        ui.Frame(TouchPhase::Ended, start + c.swipeBy);
        ui.Settle();
        EXPECT_NEAR(ui.Y(), c.restY, 0.5f) << c.name;
    }
}

TEST(ScrollRect, NormalizedPositionMapsTopToOneAndBottomToZero)
{
    ScrollWorld ui(ScrollMovement::Elastic);
    int changes = 0;
    loopway::engine::EventConnections listening;
    listening += ui.scroll->OnValueChanged.Add([&](Vec2) { ++changes; });
    ui.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ui.Y(), 1200, 1e-3f);
    ui.scroll->SetVerticalNormalizedPosition(0.25f);
    // (1 - 0.25) × 1200 = 900.
    EXPECT_NEAR(ui.Y(), 900, 1e-3f);
    EXPECT_NEAR(ui.scroll->VerticalNormalizedPosition(), 0.25f, 1e-4f);
    ui.Frame();
    // Two position changes ahead of a single frame must add up to one notification.
    EXPECT_EQ(changes, 1);
    ui.Settle(10);
    EXPECT_NEAR(ui.Y(), 900, 1e-3f); // stays put: nothing past an edge, no glide
}

TEST(ScrollRect, ADragThatStartsOnAButtonScrollsAndDoesNotClick)
{
    ScrollWorld ui(ScrollMovement::Elastic);
    RectTransform& cell = ui.Rect({0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 200}, &ui.content->Owner());
    cell.Owner().AddComponent<Image>();
    int clicks = 0;
    loopway::engine::EventConnections listening;
    listening += cell.Owner().AddComponent<Button>().OnClick.Add([&] { ++clicks; });
    // The cell covers y 1160 to 1360 on screen, and this point is at 1260.
    const Vec2 onCell = CENTRE + Vec2{0, 300}; // the top row of the list
    ui.Swipe(onCell, onCell + Vec2{0, 200}, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ui.Y(), 100);
    ui.Settle();
    // Puts the cell back under onCell for the tap; settling first keeps leftover glide from moving
    // it away again.
    ui.scroll->SetVerticalNormalizedPosition(1);
    ui.Frame(TouchPhase::Began, onCell);
    ui.Frame(TouchPhase::Ended, onCell + Vec2{3, 3}); // within the drag threshold: a tap
    EXPECT_EQ(clicks, 1);
}
