/*
 * Buffers raw touch and back-button events and turns them into one consistent input state per
 * tick. The push methods only append to a list; Tick replays that list against the held touches
 * and the back-button flag, which persist between ticks, then writes the result out. Replay halts
 * at the first event that would change the same finger or button twice in one tick, and that event
 * and those behind it stay queued.
 */
#include "engine/input/input_queue.h"

#include "engine/core/screen_area.h"

#include <cmath>

namespace loopway::engine
{
InputQueue::InputQueue()
{
    mEvents.reserve(64);
}

void InputQueue::Push(Kind kind, int fingerId, Vec2 position)
{
    // The offset is subtracted at push time, so events already queued keep the one in force when
    // they arrived, even if SetScreen runs before Tick.
    mEvents.push_back({kind, fingerId, position - mAreaOffset});
}

void InputQueue::PushPress(int fingerId, Vec2 position)
{
    Push(Kind::Press, fingerId, position);
}
void InputQueue::PushMove(int fingerId, Vec2 position)
{
    Push(Kind::Move, fingerId, position);
}
void InputQueue::PushRelease(int fingerId, Vec2 position)
{
    Push(Kind::Release, fingerId, position);
}
void InputQueue::PushCancel(int fingerId)
{
    // The position is a filler: Tick reads it for presses, moves and releases, and a canceled
    // touch keeps its last one.
    Push(Kind::Cancel, fingerId, {});
}
void InputQueue::PushBackPressed()
{
    Push(Kind::BackPress, 0, {});
}
void InputQueue::PushBackReleased()
{
    Push(Kind::BackRelease, 0, {});
}

void InputQueue::SetScreen(Vec2 windowSize, float dpi)
{
    const ScreenArea area = PortraitArea(int(std::lround(windowSize.x)), int(std::lround(windowSize.y)));
    mScreenSize = {float(area.Width), float(area.Height)};
    mAreaOffset = {float(area.X), float(area.Y)};
    mDpi = dpi;
}

InputQueue::Held* InputQueue::FindHeld(int fingerId)
{
    for (std::size_t i = 0; i < mHeldCount; ++i)
        if (mHeld[i].FingerId == fingerId)
            return &mHeld[i];
    return nullptr;
}

const InputQueue::Held* InputQueue::FindHeld(int fingerId) const
{
    return const_cast<InputQueue*>(this)->FindHeld(fingerId);
}

void InputQueue::Tick(InputState& state)
{
    // Touches that ended last tick are gone; the rest are stationary until an event says otherwise.
    std::size_t kept = 0;
    // Compacts in place and keeps the order, so the oldest touch stays at index 0. Clearing the
    // change flags also means the first queued event can never stop the loop below, so a backlog
    // always shrinks.
    for (std::size_t i = 0; i < mHeldCount; ++i)
    {
        Held h = mHeld[i];
        if (h.Phase == TouchPhase::Ended || h.Phase == TouchPhase::Canceled)
            continue;
        h.Phase = TouchPhase::Stationary;
        h.ChangedThisTick = false;
        mHeld[kept++] = h;
    }
    mHeldCount = kept;

    bool backPressed = false;
    bool backChanged = false;
    std::size_t applied = 0;
    // Example: press, release, press of one finger queued together give Began in this tick, Ended
    // in the next and Began again in the third.
    for (; applied < mEvents.size(); ++applied)
    {
        const RawEvent& e = mEvents[applied];
        Held* held = FindHeld(e.FingerId);
        bool ending = held && (held->Phase == TouchPhase::Ended || held->Phase == TouchPhase::Canceled);
        bool stop = false;
        switch (e.What)
        {
        case Kind::Press:
            if (ending)
                stop = true; // lifted this tick: the new press belongs to the next tick
            else if (!held && mHeldCount < mHeld.size())
                mHeld[mHeldCount++] = {e.FingerId, e.Position, TouchPhase::Began, true};
            break; // held already: a repeat, ignored (as is a press past MAX_TOUCHES)
        case Kind::Move:
            if (held && !ending)
            {
                held->Position = e.Position;
                // A touch that began this tick stays Began and only takes the new position, so the
                // game still sees the press.
                if (held->Phase == TouchPhase::Stationary)
                    held->Phase = TouchPhase::Moved;
            }
            break;
        case Kind::Release:
        case Kind::Cancel:
            if (!held || ending)
                break;
            // Ending touches were handled above, so the flag can only mean Began here.
            if (held->ChangedThisTick)
            {
                stop = true; // began this tick: the release shows next tick
                break;
            }
            held->Phase = e.What == Kind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
            if (e.What == Kind::Release)
                held->Position = e.Position;
            held->ChangedThisTick = true;
            break;
        case Kind::BackPress:
            if (mBackHeld)
                break;
            if (backChanged)
            {
                stop = true;
                break;
            }
            mBackHeld = backPressed = backChanged = true;
            break;
        case Kind::BackRelease:
            if (!mBackHeld)
                break;
            if (backChanged)
            {
                stop = true;
                break;
            }
            mBackHeld = false;
            backChanged = true;
            break;
        }
        if (stop)
            break; // later events keep their order behind this one
    }
    // The event that stopped the loop was not counted in applied, so it stays at the front for the
    // next tick.
    mEvents.erase(mEvents.begin(), mEvents.begin() + static_cast<std::ptrdiff_t>(applied));

    // AddTouch appends, so the previous tick's touches must be cleared first.
    state.ClearTouches();
    for (std::size_t i = 0; i < mHeldCount; ++i)
        state.AddTouch({mHeld[i].FingerId, mHeld[i].Phase, mHeld[i].Position});
    state.SetScreen(mScreenSize, mDpi);
    state.SetBackPressed(backPressed);
}
} // namespace loopway::engine
