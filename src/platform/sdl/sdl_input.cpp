#include "platform/sdl/sdl_input.h"

#include <SDL2/SDL_touch.h>

namespace loopway::platform
{
using engine::Vec2;

void SdlInput::SetScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight, float dpi)
{
    mDrawableWidth = drawableWidth > 0 ? drawableWidth : 1;
    mDrawableHeight = drawableHeight > 0 ? drawableHeight : 1;
    mScaleX = windowWidth > 0 ? float(mDrawableWidth) / float(windowWidth) : 1.0f;
    mScaleY = windowHeight > 0 ? float(mDrawableHeight) / float(windowHeight) : 1.0f;
    mQueue.SetScreen(ScreenSize(), dpi);
}

Vec2 SdlInput::FromWindow(float x, float y) const
{
    // Window coordinates start top-left; the game's pixels start bottom-left.
    return {x * mScaleX, float(mDrawableHeight) - y * mScaleY};
}

Vec2 SdlInput::FromNormalized(float x, float y) const
{
    return {x * float(mDrawableWidth), (1.0f - y) * float(mDrawableHeight)};
}

SdlInput::Finger* SdlInput::FindFinger(std::int64_t touchId, std::int64_t fingerId)
{
    for (Finger& f : mFingers)
        if (f.Id != 0 && f.TouchId == touchId && f.SdlFingerId == fingerId)
            return &f;
    return nullptr;
}

void SdlInput::DesktopDown(std::uint8_t source, Vec2 position)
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

void SdlInput::DesktopUp(std::uint8_t source, Vec2 position)
{
    if (!(mDesktopSources & source))
        return; // pressed before focus was lost, or never seen
    mDesktopSources &= std::uint8_t(~source);
    if (mDesktopSources == 0)
        mQueue.PushRelease(DESKTOP_FINGER, position);
}

void SdlInput::ReleaseAll()
{
    if (mDesktopSources != 0)
        mQueue.PushCancel(DESKTOP_FINGER);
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

SdlInputAction SdlInput::Key(const SDL_KeyboardEvent& key, bool down)
{
    if (key.repeat != 0)
        return SdlInputAction::None;
    const Vec2 centre = ScreenSize() * 0.5f;
    switch (key.keysym.scancode)
    {
    case SDL_SCANCODE_SPACE:
        down ? DesktopDown(SPACE, centre) : DesktopUp(SPACE, mDesktopPosition);
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        down ? DesktopDown(ENTER, centre) : DesktopUp(ENTER, mDesktopPosition);
        break;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        if (down && !mBackHeld)
            mQueue.PushBackPressed();
        else if (!down && mBackHeld)
            mQueue.PushBackReleased();
        mBackHeld = down;
        break;
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN:
        return down ? SdlInputAction::Screenshot : SdlInputAction::None;
    default:
        break;
    }
    return SdlInputAction::None;
}

SdlInputAction SdlInput::Window(const SDL_WindowEvent& window)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseAll();
        return SdlInputAction::FocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return SdlInputAction::FocusGained;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        ReleaseAll();
        return SdlInputAction::Hidden;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        return SdlInputAction::Shown;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return SdlInputAction::Resized;
    case SDL_WINDOWEVENT_CLOSE:
        return SdlInputAction::Quit;
    default:
        return SdlInputAction::None;
    }
}

SdlInputAction SdlInput::Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        return SdlInputAction::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
        ReleaseAll();
        return SdlInputAction::Hidden;
    case SDL_APP_DIDENTERFOREGROUND:
        return SdlInputAction::Shown;
    case SDL_WINDOWEVENT:
        return Window(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return Key(event.key, event.type == SDL_KEYDOWN);

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            DesktopDown(MOUSE, FromWindow(float(event.button.x), float(event.button.y)));
        else
            DesktopUp(MOUSE, FromWindow(float(event.button.x), float(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        // Only a held mouse drags the touch; a key-held touch stays where it went down.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !(mDesktopSources & MOUSE))
            break;
        mDesktopPosition = FromWindow(float(event.motion.x), float(event.motion.y));
        mQueue.PushMove(DESKTOP_FINGER, mDesktopPosition);
        break;

    case SDL_FINGERDOWN:
    {
        const SDL_TouchFingerEvent& t = event.tfinger;
        if (t.touchId == SDL_MOUSE_TOUCHID || FindFinger(t.touchId, t.fingerId))
            break; // made from the mouse, or a double report
        // The lowest free id, so ids stay small and a lifted finger's id is reused.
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
                    f = {t.touchId, t.fingerId, id};
                    break;
                }
            ++mFingerCount;
            mQueue.PushPress(id, FromNormalized(t.x, t.y));
            break;
        }
        break; // more fingers than the game tracks: dropped
    }
    case SDL_FINGERMOTION:
        if (Finger* f = FindFinger(event.tfinger.touchId, event.tfinger.fingerId))
            mQueue.PushMove(f->Id, FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (Finger* f = FindFinger(event.tfinger.touchId, event.tfinger.fingerId))
        {
            mQueue.PushRelease(f->Id, FromNormalized(event.tfinger.x, event.tfinger.y));
            *f = {};
            --mFingerCount;
        }
        break;
    default:
        break;
    }
    return SdlInputAction::None;
}
} // namespace loopway::platform
