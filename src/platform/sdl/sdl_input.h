#pragma once
// SdlInput: SDL events turned into InputRouter calls (the input rules shared with the browser),
// as a plain function of the event, so it is tested without a window.
//
//  - Touch-screen fingers are touches 1, 2, … (normalized positions → drawable pixels, origin
//    bottom-left). Touch events SDL makes from the mouse are dropped.
//  - The left mouse button, Space and Enter together are "the desktop touch", finger 0: it goes down
//    with the first of them and up with the last. Keys press it at the middle of the screen.
//  - Mouse events SDL makes from touches (which == SDL_TOUCH_MOUSEID) are dropped: a tap counts once.
//  - Key repeat is dropped. Escape and Android Back are the back button.
//  - Focus lost, minimized or sent to the background: every held touch is cancelled and the back
//    button released (the caller pauses the game on the returned action).
//  - F12 and PrintScreen ask for a screenshot; window close and SDL_QUIT ask to quit.

#include "engine/core/math.h"
#include "engine/input/input_queue.h"
#include "engine/input/input_state.h"
#include "platform/shell/input_router.h"

#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>

namespace loopway::platform
{
/// What the frame loop must do about an event, besides the input already queued.
enum class SdlInputAction
{
    None,
    Quit,
    FocusLost, // keyboard focus left the window
    FocusGained,
    Hidden,  // minimized or sent to the background
    Shown,   // restored or back in the foreground
    Resized, // the caller re-reads the sizes and calls SetScreen
    Screenshot,
};

class SdlInput
{
  public:
    /// Finger id of the mouse / Space / Enter touch; touch-screen fingers get 1 and up.
    static constexpr int DESKTOP_FINGER = InputRouter::DESKTOP_FINGER;

    explicit SdlInput(engine::InputQueue& queue) : mRouter(queue) {}

    /// Drawable size in pixels, window size in screen coordinates (mouse events come in those),
    /// and dots per inch; passed on to the queue.
    void SetScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float dpi)
    {
        mRouter.SetScreen(drawableWidth, drawableHeight, windowWidth, windowHeight, dpi);
    }
    /// Queues what the event means and tells the caller what else to do.
    SdlInputAction Translate(const SDL_Event& event);
    /// Cancels every held touch and releases the back button (focus lost).
    void ReleaseAll() { mRouter.ReleaseAll(); }

    /// True while any touch (desktop or touch screen) is down.
    bool IsTouchHeld() const { return mRouter.IsTouchHeld(); }
    engine::Vec2 ScreenSize() const { return mRouter.ScreenSize(); }

  private:
    SdlInputAction Key(const SDL_KeyboardEvent& key, bool down);
    SdlInputAction Window(const SDL_WindowEvent& window);

    InputRouter mRouter;
};
} // namespace loopway::platform
