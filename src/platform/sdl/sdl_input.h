#pragma once
// SdlInput: SDL events turned into InputQueue calls, as a plain function of the event and a little
// state, so it is tested without a window.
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
    FocusLost,   // keyboard focus left the window
    FocusGained,
    Hidden,      // minimized or sent to the background
    Shown,       // restored or back in the foreground
    Resized,     // the caller re-reads the sizes and calls SetScreen
    Screenshot,
};

class SdlInput
{
public:
    /// Finger id of the mouse / Space / Enter touch; touch-screen fingers get 1 and up.
    static constexpr int DESKTOP_FINGER = 0;

    explicit SdlInput(engine::InputQueue& queue) : mQueue(queue) {}

    /// Drawable size in pixels, window size in screen coordinates (mouse events come in those),
    /// and dots per inch; passed on to the queue.
    void SetScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float dpi);
    /// Queues what the event means and tells the caller what else to do.
    SdlInputAction Translate(const SDL_Event& event);
    /// Cancels every held touch and releases the back button (focus lost).
    void ReleaseAll();

    /// True while any touch (desktop or touch screen) is down.
    bool IsTouchHeld() const { return mDesktopSources != 0 || mFingerCount > 0; }
    engine::Vec2 ScreenSize() const { return {float(mDrawableWidth), float(mDrawableHeight)}; }

private:
    enum DesktopSource : std::uint8_t
    {
        MOUSE = 1,
        SPACE = 2,
        ENTER = 4,
    };
    struct Finger
    {
        std::int64_t TouchId = 0;
        std::int64_t SdlFingerId = 0;
        int Id = 0; // 0: slot free
    };

    void DesktopDown(std::uint8_t source, engine::Vec2 position);
    void DesktopUp(std::uint8_t source, engine::Vec2 position);
    engine::Vec2 FromWindow(float x, float y) const;
    engine::Vec2 FromNormalized(float x, float y) const;
    Finger* FindFinger(std::int64_t touchId, std::int64_t fingerId);
    SdlInputAction Key(const SDL_KeyboardEvent& key, bool down);
    SdlInputAction Window(const SDL_WindowEvent& window);

    engine::InputQueue& mQueue;
    std::array<Finger, engine::InputState::MAX_TOUCHES> mFingers{};
    int mFingerCount = 0;
    std::uint8_t mDesktopSources = 0;
    engine::Vec2 mDesktopPosition{};
    bool mBackHeld = false;
    int mDrawableWidth = 540, mDrawableHeight = 960;
    float mScaleX = 1, mScaleY = 1; // drawable pixels per window coordinate
};
} // namespace loopway::platform
