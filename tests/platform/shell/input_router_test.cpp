#include "platform/shell/input_router.h"

#include <gtest/gtest.h>

#include <string>

using namespace loopway::engine;
using loopway::platform::InputRouter;

namespace
{
// The router as the browser drives it: CSS pixels at twice the density, one tick at a time.
struct Rig
{
    InputQueue queue;
    InputRouter router{queue};
    InputState state;

    Rig() { router.SetScreen(720, 1280, 360, 640, 192); }

    // "B0" = finger 0 began, "M1" moved, "S0" stationary, "E0" ended, "C0" canceled; "!" back pressed.
    std::string Tick()
    {
        queue.Tick(state);
        std::string out;
        for (std::size_t i = 0; i < state.TouchCount(); ++i)
        {
            const Touch& t = state.GetTouch(i);
            const char* phase[] = {"B", "M", "S", "E", "C"};
            out += phase[int(t.Phase)] + std::to_string(t.FingerId) + " ";
        }
        if (state.BackPressed())
            out += "! ";
        return out;
    }
};
} // namespace

TEST(InputRouter, BrowserTouchesArePixelsFromTheBottomLeftAndACancelIsNotARelease)
{
    Rig r;
    r.router.FingerDown(0, 7, r.router.FromWindow(90, 160));
    EXPECT_EQ(r.Tick(), "B1 ");
    EXPECT_EQ(r.state.GetTouch(0).Position, Vec2(180, 960));
    EXPECT_EQ(r.state.ScreenSize(), Vec2(720, 1280));

    // A second report of the same finger is no second touch; another finger gets the next id.
    EXPECT_FALSE(r.router.FingerDown(0, 7, r.router.FromWindow(90, 160)));
    EXPECT_TRUE(r.router.FingerDown(0, 8, r.router.FromWindow(10, 10)));
    EXPECT_EQ(r.Tick(), "S1 B2 ");
    // The browser takes finger 7 away (touchcancel): the game hears no jump release.
    r.router.FingerCancel(0, 7);
    r.router.FingerUp(0, 7, {}); // and nothing more of it
    EXPECT_EQ(r.Tick(), "C1 S2 ");
    r.router.FingerUp(0, 8, r.router.FromWindow(10, 10));
    EXPECT_EQ(r.Tick(), "E2 ");
    EXPECT_FALSE(r.router.IsTouchHeld());
    // Ids are free again: the next finger is 1.
    r.router.FingerDown(0, 9, {});
    EXPECT_EQ(r.Tick(), "B1 ");
}

TEST(InputRouter, MouseAndKeysShareOneTouchAndAHiddenPageLetsGoOfEverything)
{
    Rig r;
    r.router.DesktopKey(InputRouter::SPACE, true);
    EXPECT_EQ(r.Tick(), "B0 ");
    EXPECT_EQ(r.state.GetTouch(0).Position, Vec2(360, 640)); // a key presses at the middle
    r.router.DesktopDown(InputRouter::MOUSE, {5, 5});
    r.router.DesktopKey(InputRouter::SPACE, false); // the mouse still holds it
    r.router.DesktopMove({50, 60});
    EXPECT_EQ(r.Tick(), "M0 ");
    r.router.Back(true);
    r.router.Back(true); // a repeat is not a second press
    r.router.FingerDown(0, 1, {1, 1});
    EXPECT_EQ(r.Tick(), "S0 B1 ! ");

    // The page is hidden: every touch is cancelled and Back released, so none stays held.
    r.router.ReleaseAll();
    EXPECT_EQ(r.Tick(), "C0 C1 ");
    EXPECT_FALSE(r.router.IsTouchHeld());
    r.router.DesktopUp(InputRouter::MOUSE, {50, 60}); // its release arrives later: ignored
    r.router.Back(false);
    r.router.Back(true); // a fresh press after the release counts again
    EXPECT_EQ(r.Tick(), "! ");
}
