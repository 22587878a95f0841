#include "platform/sdl/sdl_input.h"

#include <SDL2/SDL_touch.h>

namespace loopway::platform
{
using engine::Vec2;

SdlInputAction SdlInput::Key(const SDL_KeyboardEvent& key, bool down)
{
    if (key.repeat != 0)
        return SdlInputAction::None;
    switch (key.keysym.scancode)
    {
    case SDL_SCANCODE_SPACE:
        mRouter.DesktopKey(InputRouter::SPACE, down);
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        mRouter.DesktopKey(InputRouter::ENTER, down);
        break;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        mRouter.Back(down);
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
        mRouter.ReleaseAll();
        return SdlInputAction::FocusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return SdlInputAction::FocusGained;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        mRouter.ReleaseAll();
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
        mRouter.ReleaseAll();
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
            mRouter.DesktopDown(InputRouter::MOUSE,
                                mRouter.FromWindow(float(event.button.x), float(event.button.y)));
        else
            mRouter.DesktopUp(InputRouter::MOUSE,
                              mRouter.FromWindow(float(event.button.x), float(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            mRouter.DesktopMove(mRouter.FromWindow(float(event.motion.x), float(event.motion.y)));
        break;

    case SDL_FINGERDOWN:
        // Touch events SDL makes from the mouse are dropped: the mouse is the desktop touch.
        if (event.tfinger.touchId != SDL_MOUSE_TOUCHID)
            mRouter.FingerDown(event.tfinger.touchId, event.tfinger.fingerId,
                               mRouter.FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        mRouter.FingerMove(event.tfinger.touchId, event.tfinger.fingerId,
                           mRouter.FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        mRouter.FingerUp(event.tfinger.touchId, event.tfinger.fingerId,
                         mRouter.FromNormalized(event.tfinger.x, event.tfinger.y));
        break;
    default:
        break;
    }
    return SdlInputAction::None;
}
} // namespace loopway::platform
