#pragma once
// Raw input of one tick, as the backend leaves it for the game: touches, screen, back button.
// Filled once per tick (InputQueue::Tick); read by the game's input behaviours.

#include "engine/core/math.h"

#include <array>
#include <cstddef>

namespace loopway::engine
{
enum class TouchPhase
{
    Began,      // went down this tick
    Moved,      // held and moved this tick
    Stationary, // held, did not move
    Ended,      // lifted this tick (gone next tick)
    Canceled,   // taken away by the system (focus lost); gone next tick
};

struct Touch
{
    int FingerId = 0;
    TouchPhase Phase = TouchPhase::Began;
    Vec2 Position{}; // screen pixels, origin bottom-left
};

/// The UI toolkit's pointer-over test, installed into InputState.
class PointerOverUiTest
{
  public:
    virtual ~PointerOverUiTest() = default;
    /// True when the finger is over a user-interface element that takes pointer input.
    virtual bool IsPointerOverUi(int fingerId) const = 0;
};

class InputState
{
  public:
    static constexpr std::size_t MAX_TOUCHES = 10;

    /// Touches of this tick, oldest first (index 0 is the first finger down).
    std::size_t TouchCount() const { return mTouchCount; }
    const Touch& GetTouch(std::size_t index) const;
    /// The touch of a finger, or null.
    const Touch* FindTouch(int fingerId) const;

    Vec2 ScreenSize() const { return mScreenSize; }
    float Dpi() const { return mDpi; }
    /// The back button (Escape, Android Back) went down this tick.
    bool BackPressed() const { return mBackPressed; }

    /// False until the UI toolkit installs its test.
    bool IsPointerOverUi(int fingerId) const
    {
        return mPointerOverUi && mPointerOverUi->IsPointerOverUi(fingerId);
    }
    /// Installs (or with null removes) the UI's pointer-over test; not owned.
    void SetPointerOverUiTest(const PointerOverUiTest* test) { mPointerOverUi = test; }

    // Written by the backend (InputQueue) once per tick.
    void ClearTouches() { mTouchCount = 0; }
    /// Appends a touch; beyond MAX_TOUCHES the touch is dropped.
    void AddTouch(const Touch& touch);
    void SetScreen(Vec2 size, float dpi)
    {
        mScreenSize = size;
        mDpi = dpi;
    }
    void SetBackPressed(bool pressed) { mBackPressed = pressed; }

  private:
    std::array<Touch, MAX_TOUCHES> mTouches{};
    std::size_t mTouchCount = 0;
    Vec2 mScreenSize{1080, 1920};
    float mDpi = 160;
    bool mBackPressed = false;
    const PointerOverUiTest* mPointerOverUi = nullptr;
};
} // namespace loopway::engine
