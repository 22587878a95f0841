#include "platform/sdl/sdl_input.h"

#include <SDL2/SDL_touch.h>
#include <gtest/gtest.h>

#include <string>

using namespace loopway::engine;
using loopway::platform::SdlInput;
using loopway::platform::SdlInputAction;

namespace
{
SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Mouse(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Drives the translator and ticks the queue like the shell does; one letter per touch of a tick.
struct Rig
{
    InputQueue queue;
    SdlInput input{queue};
    InputState state;

    Rig() { input.SetScreen(540, 960, 540, 960, 160); }

    void Send(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& e : events)
            input.Translate(e);
    }
    // "B0" = finger 0 began, "S0" stationary, "M1" moved, "E0" ended, "C0" canceled; "!" back pressed.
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

TEST(SdlInput, MouseEventsMadeFromTouchesAreDroppedSoATapCountsOnce)
{
    Rig r;
    r.Send({Finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f), Mouse(true, 270, 240, SDL_TOUCH_MOUSEID),
            Motion(280, 250, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(r.Tick(), "B1 ");
    const Touch& t = r.state.GetTouch(0);
    EXPECT_EQ(t.Position, Vec2(270, 720)); // normalized, top-left origin → pixels, bottom-left origin
    r.Send({Finger(SDL_FINGERUP, 42, 0.5f, 0.25f), Mouse(false, 270, 240, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(r.Tick(), "E1 ");
    EXPECT_EQ(r.Tick(), "");

    // The reverse: touch events SDL makes from the mouse are dropped, the mouse itself counts.
    r.Send({Mouse(true, 10, 10), Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
    EXPECT_EQ(r.Tick(), "B0 ");
}

TEST(SdlInput, FingersGetSmallIdsThatAreReusedAndMoveTheirOwnTouch)
{
    Rig r;
    r.Send({Finger(SDL_FINGERDOWN, 1000, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 2000, 0.9f, 0.9f)});
    EXPECT_EQ(r.Tick(), "B1 B2 ");
    r.Send({Finger(SDL_FINGERMOTION, 2000, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1000, 0.1f, 0.1f)});
    EXPECT_EQ(r.Tick(), "E1 M2 ");
    EXPECT_EQ(r.state.GetTouch(1).Position, Vec2(270, 480));
    r.Send({Finger(SDL_FINGERDOWN, 3000, 0.2f, 0.2f)});
    EXPECT_EQ(r.Tick(), "S2 B1 ");
}

TEST(SdlInput, SpaceEnterAndTheMouseAreOneTouchAndKeyRepeatIsIgnored)
{
    Rig r;
    r.Send({Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(r.Tick(), "B0 ");
    EXPECT_EQ(r.state.GetTouch(0).Position, Vec2(270, 480)); // keys press at the middle
    r.Send({Key(SDL_SCANCODE_SPACE, true, true), Key(SDL_SCANCODE_SPACE, true, true)});
    EXPECT_EQ(r.Tick(), "S0 ");
    // Held by Space, then also by the mouse and Enter: still one touch, up with the last of them.
    r.Send({Mouse(true, 0, 0), Key(SDL_SCANCODE_RETURN, true), Key(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(r.Tick(), "S0 ");
    r.Send({Mouse(false, 0, 0)});
    EXPECT_EQ(r.Tick(), "S0 ");
    r.Send({Key(SDL_SCANCODE_RETURN, false)});
    EXPECT_EQ(r.Tick(), "E0 ");
    // Repeats arriving after the release do not press again.
    r.Send({Key(SDL_SCANCODE_RETURN, true, true)});
    EXPECT_EQ(r.Tick(), "");
}

TEST(SdlInput, AClickWithinOneTickIsAPressThenARelease)
{
    Rig r;
    r.input.SetScreen(1080, 1920, 540, 960, 320); // high-DPI: window coordinates are half the pixels
    r.Send({Mouse(true, 270, 240), Motion(100, 100), Mouse(false, 300, 240),
            Mouse(true, 5, 5, 0, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(r.Tick(), "B0 ");
    EXPECT_EQ(r.state.GetTouch(0).Position, Vec2(200, 1720)); // where the drag took it this tick
    EXPECT_EQ(r.state.Dpi(), 320);
    EXPECT_EQ(r.state.ScreenSize(), Vec2(1080, 1920));
    EXPECT_EQ(r.Tick(), "E0 ");
    EXPECT_EQ(r.state.GetTouch(0).Position, Vec2(600, 1440));
    EXPECT_EQ(r.Tick(), ""); // the right button is not a touch
}

TEST(SdlInput, EscapeAndAndroidBackAreTheBackButton)
{
    Rig r;
    for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK})
    {
        SCOPED_TRACE(int(code));
        r.Send({Key(code, true), Key(code, true, true)});
        EXPECT_EQ(r.Tick(), "! ");
        EXPECT_EQ(r.Tick(), "");
        r.Send({Key(code, false)});
        EXPECT_EQ(r.Tick(), "");
    }
}

TEST(SdlInput, LosingFocusCancelsHeldTouchesAndReleasesBack)
{
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED})
    {
        SCOPED_TRACE(int(id));
        Rig r;
        r.Send({Key(SDL_SCANCODE_SPACE, true), Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
                Key(SDL_SCANCODE_ESCAPE, true)});
        EXPECT_EQ(r.Tick(), "B0 B1 ! ");
        EXPECT_TRUE(r.input.IsTouchHeld());
        EXPECT_NE(r.input.Translate(WindowEvent(id)), SdlInputAction::None);
        EXPECT_FALSE(r.input.IsTouchHeld());
        EXPECT_EQ(r.Tick(), "C0 C1 ");
        // The releases that come after focus returns belong to presses already cancelled.
        r.Send({Key(SDL_SCANCODE_SPACE, false), Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
        EXPECT_EQ(r.Tick(), "");
        // Back was released with the focus, so the next Escape counts.
        r.Send({Key(SDL_SCANCODE_ESCAPE, true)});
        EXPECT_EQ(r.Tick(), "! ");
    }
}

TEST(SdlInput, WindowAndShortcutEventsBecomeActions)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    struct Case
    {
        SDL_Event Event;
        SdlInputAction Expected;
    };
    const Case cases[] = {
        {quit, SdlInputAction::Quit},
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), SdlInputAction::Quit},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), SdlInputAction::FocusLost},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), SdlInputAction::FocusGained},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), SdlInputAction::Hidden},
        {background, SdlInputAction::Hidden},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), SdlInputAction::Shown},
        {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), SdlInputAction::Resized},
        {Key(SDL_SCANCODE_F12, true), SdlInputAction::Screenshot},
        {Key(SDL_SCANCODE_PRINTSCREEN, true), SdlInputAction::Screenshot},
        {Key(SDL_SCANCODE_F12, true, true), SdlInputAction::None}, // held: one picture
        {Key(SDL_SCANCODE_F12, false), SdlInputAction::None},
        {Key(SDL_SCANCODE_A, true), SdlInputAction::None},
    };
    Rig r;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.input.Translate(cases[i].Event), cases[i].Expected);
    }
    EXPECT_EQ(r.queue.PendingCount(), 0u);
}
