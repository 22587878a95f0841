#include "platform/sdl/sdl_rumble.h"

#include "engine/core/log.h"
#include "platform/sdl/sdl_subsystems.h"

#include <SDL2/SDL.h>

namespace loopway::platform
{
namespace
{
constexpr Uint32 SUBSYSTEMS = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
} // namespace

SdlRumble::~SdlRumble()
{
    Close();
    if (mInitialised)
    {
        auto lock = LockSdlSubsystems();
        SDL_QuitSubSystem(SUBSYSTEMS);
    }
}

void SdlRumble::Close()
{
    if (mController)
        SDL_GameControllerClose(mController);
    if (mHaptic)
        SDL_HapticClose(mHaptic);
    mController = nullptr;
    mHaptic = nullptr;
}

bool SdlRumble::Open()
{
    if (!mInitialised)
    {
        auto lock = LockSdlSubsystems();
        if (SDL_InitSubSystem(SUBSYSTEMS) != 0)
        {
            // Logged once: a machine without the subsystems simply never vibrates.
            static bool reported = false;
            if (!reported)
                engine::Log::Info("SdlRumble", std::string("no controllers or haptics: ") + SDL_GetError());
            reported = true;
            return false;
        }
        mInitialised = true;
    }
    for (int i = 0; i < SDL_NumJoysticks() && !mController; ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* controller = SDL_GameControllerOpen(i))
            {
                if (SDL_GameControllerHasRumble(controller))
                    mController = controller;
                else
                    SDL_GameControllerClose(controller);
            }
    if (mController)
        return true;
    for (int i = 0; i < SDL_NumHaptics() && !mHaptic; ++i)
        if (SDL_Haptic* haptic = SDL_HapticOpen(i))
        {
            if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
                mHaptic = haptic;
            else
                SDL_HapticClose(haptic);
        }
    return mHaptic != nullptr;
}

bool SdlRumble::Vibrate()
{
    // A controller unplugged since: look again.
    if (mController && !SDL_GameControllerGetAttached(mController))
        Close();
    if (!mController && !mHaptic && !Open())
        return false;
    if (mController)
        return SDL_GameControllerRumble(mController, 0xC000, 0xC000, DURATION_MS) == 0;
    return SDL_HapticRumblePlay(mHaptic, 0.75f, DURATION_MS) == 0;
}
} // namespace loopway::platform
