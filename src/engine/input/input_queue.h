#pragma once
// InputQueue: raw events from the backend, turned into one InputState per tick.
//
// Rules:
//  - Events are applied in the order they were pushed.
//  - One change of "held" per finger per tick: a press and a release of the same finger that both
//    arrive between two ticks give a Began in one tick and an Ended in the next (no tap is lost).
//    Everything after the second change waits for the next tick.
//  - A press of a finger that is already held is ignored (key repeat, double reports); so is a
//    release or move of a finger that is not held.
//  - The back button works the same way: a press while it is held is ignored, and BackPressed is
//    true only in the tick its press is applied.
//  - A held touch with no move this tick is Stationary. Ended and Canceled touches are gone the tick
//    after. Pushing allocates only when the queue outgrows its reserve.

#include "engine/core/math.h"
#include "engine/input/input_state.h"

#include <array>
#include <cstddef>
#include <vector>

namespace loopway::engine
{
class InputQueue
{
  public:
    InputQueue();

    void PushPress(int fingerId, Vec2 position);
    void PushMove(int fingerId, Vec2 position);
    void PushRelease(int fingerId, Vec2 position);
    /// The system took the touch away (focus lost): Canceled instead of Ended.
    void PushCancel(int fingerId);
    void PushBackPressed();
    void PushBackReleased();
    /// Window size in pixels and dots per inch. The tick's state gets the size of the window's
    /// portrait column (engine/core/screen_area.h), and positions pushed from now on are taken
    /// relative to that column.
    void SetScreen(Vec2 windowSize, float dpi);

    /// Applies the pending events this tick allows and writes the tick's state.
    void Tick(InputState& state);
    /// Events still waiting (for a later tick).
    std::size_t PendingCount() const { return mEvents.size(); }
    bool IsHeld(int fingerId) const { return FindHeld(fingerId) != nullptr; }

  private:
    enum class Kind
    {
        Press,
        Move,
        Release,
        Cancel,
        BackPress,
        BackRelease,
    };
    struct RawEvent
    {
        Kind What;
        int FingerId;
        Vec2 Position;
    };
    struct Held
    {
        int FingerId = 0;
        Vec2 Position{};
        TouchPhase Phase = TouchPhase::Began;
        bool ChangedThisTick = false; // began or ended this tick
    };

    Held* FindHeld(int fingerId);
    const Held* FindHeld(int fingerId) const;
    void Push(Kind kind, int fingerId, Vec2 position);

    std::vector<RawEvent> mEvents;
    std::array<Held, InputState::MAX_TOUCHES> mHeld{};
    std::size_t mHeldCount = 0; // includes touches that end this tick
    Vec2 mScreenSize{1080, 1920};
    Vec2 mAreaOffset{};
    float mDpi = 160;
    bool mBackHeld = false;
};
} // namespace loopway::engine
