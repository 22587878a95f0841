#pragma once
// InputRouter: the platform-free rules that turn a device's pointers, keys and fingers into the
// game's touches; each backend (SDL on the desktop, the browser's events) only translates its own
// events into these calls.
//
//  - The mouse's main button and the Space and Enter keys together are "the desktop touch", finger
//    0: it goes down with the first of them and up with the last. Keys press it at the middle of the
//    screen; only a held mouse drags it.
//  - Touch-screen fingers get the lowest free game id from 1 up, so ids stay small and a lifted
//    finger's id is reused; more fingers than the game tracks are dropped, and a second report of a
//    finger already down is ignored. Positions arrive in the backend's units and are turned into
//    drawable pixels with the origin bottom-left.
//  - The back button (Escape, a phone's Back) goes down once and up once, however often it repeats.
//  - ReleaseAll (focus lost, page hidden, minimized): every held touch is cancelled and the back
//    button released, so nothing stays held while the game cannot hear the release.

#include "engine/core/math.h"
#include "engine/input/input_queue.h"
#include "engine/input/input_state.h"

#include <array>
#include <cstdint>

namespace loopway::platform
{
class InputRouter
{
  public:
    /// Finger id of the desktop touch; touch-screen fingers get 1 and up.
    static constexpr int DESKTOP_FINGER = 0;
    /// What holds the desktop touch down.
    enum Source : std::uint8_t
    {
        MOUSE = 1,
        SPACE = 2,
        ENTER = 4,
    };

    explicit InputRouter(engine::InputQueue& queue) : mQueue(queue) {}

    /// Drawable size in pixels, window (or page) size in the units pointer events come in, and dots
    /// per inch; passed on to the queue.
    void SetScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float dpi);
    /// A point in window units (origin top-left) in drawable pixels (origin bottom-left).
    engine::Vec2 FromWindow(float x, float y) const;
    /// A point in [0, 1]² of the screen (origin top-left) in drawable pixels.
    engine::Vec2 FromNormalized(float x, float y) const;

    void DesktopDown(Source source, engine::Vec2 position);
    void DesktopUp(Source source, engine::Vec2 position);
    /// A key's press or release of the desktop touch: at the middle of the screen, up where it is.
    void DesktopKey(Source source, bool down);
    /// The mouse moved: drags the desktop touch while the mouse holds it.
    void DesktopMove(engine::Vec2 position);

    /// A touch-screen finger, named by the device's own ids. False when it was dropped.
    bool FingerDown(std::int64_t deviceId, std::int64_t fingerId, engine::Vec2 position);
    void FingerMove(std::int64_t deviceId, std::int64_t fingerId, engine::Vec2 position);
    void FingerUp(std::int64_t deviceId, std::int64_t fingerId, engine::Vec2 position);
    /// The system took one finger away (a browser's touchcancel): Canceled, not Ended.
    void FingerCancel(std::int64_t deviceId, std::int64_t fingerId);

    void Back(bool down);
    /// Cancels every held touch and releases the back button.
    void ReleaseAll();

    /// True while any touch (desktop or touch screen) is down.
    bool IsTouchHeld() const { return mDesktopSources != 0 || mFingerCount > 0; }
    engine::Vec2 ScreenSize() const { return {float(mDrawableWidth), float(mDrawableHeight)}; }

  private:
    struct Finger
    {
        std::int64_t DeviceId = 0;
        std::int64_t DeviceFinger = 0;
        int Id = 0; // 0: slot free
    };
    Finger* FindFinger(std::int64_t deviceId, std::int64_t fingerId);

    engine::InputQueue& mQueue;
    std::array<Finger, engine::InputState::MAX_TOUCHES> mFingers{};
    int mFingerCount = 0;
    std::uint8_t mDesktopSources = 0;
    engine::Vec2 mDesktopPosition{};
    bool mBackHeld = false;
    int mDrawableWidth = 540, mDrawableHeight = 960;
    float mScaleX = 1, mScaleY = 1; // drawable pixels per window unit
};
} // namespace loopway::platform
