/*
 * Turns mouse, key, finger and back-button reports into press, move, release and cancel events on
 * one InputQueue. The desktop side keeps a bit mask of what holds its single touch, while fingers
 * sit in a slot table that maps device ids to game ids. An up, move or cancel with no recorded
 * press is ignored, which lets late reports arrive harmlessly after ReleaseAll. Positions passed
 * in must already be drawable pixels, so SetScreen has to run before the From conversions give
 * results for a new size.
 */
#include "platform/shell/input_router.h"

namespace loopway::platform
{
using engine::Vec2;

void InputRouter::SetScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight,
                            float dpi)
{
    mDrawableWidth = drawableWidth > 0 ? drawableWidth : 1;
    mDrawableHeight = drawableHeight > 0 ? drawableHeight : 1;
    // A 1080-pixel drawable in a 540-unit window gives 2, so x = 100 maps to pixel 200.
    mScaleX = windowWidth > 0 ? float(mDrawableWidth) / float(windowWidth) : 1.0f;
    mScaleY = windowHeight > 0 ? float(mDrawableHeight) / float(windowHeight) : 1.0f;
    mQueue.SetScreen(ScreenSize(), dpi);
}

Vec2 InputRouter::FromWindow(float x, float y) const
{
    // Window coordinates start top-left; the game's pixels start bottom-left.
    return {x * mScaleX, float(mDrawableHeight) - y * mScaleY};
}

Vec2 InputRouter::FromNormalized(float x, float y) const
{
    return {x * float(mDrawableWidth), (1.0f - y) * float(mDrawableHeight)};
}

InputRouter::Finger* InputRouter::FindFinger(std::int64_t deviceId, std::int64_t fingerId)
{
    // Free slots are zeroed, so without the Id test a device reporting ids 0 and 0 would match
    // one.
    for (Finger& f : mFingers)
        if (f.Id != 0 && f.DeviceId == deviceId && f.DeviceFinger == fingerId)
            return &f;
    return nullptr;
}

void InputRouter::DesktopDown(Source source, Vec2 position)
{
    if (mDesktopSources & source)
        return;
    bool first = mDesktopSources == 0;
    mDesktopSources |= source;
    if (first)
    {
        mDesktopPosition = position;
        mQueue.PushPress(DESKTOP_FINGER, position);
    }
}

void InputRouter::DesktopUp(Source source, Vec2 position)
{
    if (!(mDesktopSources & source))
        return; // pressed before focus was lost, or never seen
    // With mouse and Space held the mask is 3; lifting the mouse leaves 2, and the release waits
    // for Space.
    mDesktopSources &= std::uint8_t(~source);
    if (mDesktopSources == 0)
        mQueue.PushRelease(DESKTOP_FINGER, position);
}

void InputRouter::DesktopKey(Source source, bool down)
{
    down ? DesktopDown(source, ScreenSize() * 0.5f) : DesktopUp(source, mDesktopPosition);
}

void InputRouter::DesktopMove(Vec2 position)
{
    if (!(mDesktopSources & MOUSE))
        return; // a key-held touch stays where it went down
    mDesktopPosition = position;
    mQueue.PushMove(DESKTOP_FINGER, mDesktopPosition);
}

bool InputRouter::FingerDown(std::int64_t deviceId, std::int64_t fingerId, Vec2 position)
{
    if (FindFinger(deviceId, fingerId))
        return false; // a double report
    // With ids 1 and 3 held, the new finger gets 2. Held ids are distinct and there are as many
    // ids as slots, so a free id guarantees a free slot.
    for (int id = 1; id <= int(mFingers.size()); ++id)
    {
        bool taken = false;
        for (const Finger& f : mFingers)
            taken = taken || f.Id == id;
        if (taken)
            continue;
        for (Finger& f : mFingers)
            if (f.Id == 0)
            {
                f = {deviceId, fingerId, id};
                break;
            }
        ++mFingerCount;
        mQueue.PushPress(id, position);
        return true;
    }
    return false; // more fingers than the game tracks
}

void InputRouter::FingerMove(std::int64_t deviceId, std::int64_t fingerId, Vec2 position)
{
    if (Finger* f = FindFinger(deviceId, fingerId))
        mQueue.PushMove(f->Id, position);
}

void InputRouter::FingerUp(std::int64_t deviceId, std::int64_t fingerId, Vec2 position)
{
    if (Finger* f = FindFinger(deviceId, fingerId))
    {
        // Pushed before the slot is cleared, because clearing resets the id to 0.
        mQueue.PushRelease(f->Id, position);
        *f = {};
        --mFingerCount;
    }
}

void InputRouter::FingerCancel(std::int64_t deviceId, std::int64_t fingerId)
{
    if (Finger* f = FindFinger(deviceId, fingerId))
    {
        mQueue.PushCancel(f->Id);
        *f = {};
        --mFingerCount;
    }
}

void InputRouter::Back(bool down)
{
    if (down && !mBackHeld)
        mQueue.PushBackPressed();
    else if (!down && mBackHeld)
        mQueue.PushBackReleased();
    mBackHeld = down;
}

void InputRouter::ReleaseAll()
{
    if (mDesktopSources != 0)
        mQueue.PushCancel(DESKTOP_FINGER);
    // Emptying the mask makes a later DesktopUp for the same hold return early, so no release
    // follows the cancel.
    mDesktopSources = 0;
    for (Finger& f : mFingers)
        if (f.Id != 0)
        {
            mQueue.PushCancel(f.Id);
            f = {};
        }
    mFingerCount = 0;
    if (mBackHeld)
        mQueue.PushBackReleased();
    mBackHeld = false;
}
} // namespace loopway::platform
