#pragma once
// SdlRumble: the desktop's vibration. A short rumble on the first game controller that can rumble,
// else on the first haptic device with a rumble effect; nothing (and no error) where there is
// neither. Devices are looked for again on a call that finds none open, so a controller plugged in
// later rumbles too. Whether to vibrate at all is the game's setting, not this class's.

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>

namespace loopway::platform
{
class SdlRumble
{
  public:
    static constexpr unsigned DURATION_MS = 180;

    SdlRumble() = default;
    ~SdlRumble();
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    /// One short rumble; false when no device could rumble.
    bool Vibrate();

  private:
    bool Open();
    void Close();

    bool mInitialised = false;
    SDL_GameController* mController = nullptr;
    SDL_Haptic* mHaptic = nullptr;
};
} // namespace loopway::platform
