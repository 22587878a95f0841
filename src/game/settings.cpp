/*
 * Reads and writes the player's switches straight through the preference store, keeping no copy
 * here. Each setter writes before it notifies, so a listener that reads the switch back sees the
 * stored result.
 */
#include "game/settings.h"

#include "game/stored.h"

namespace loopway
{
bool Settings::IsSoundEnabled()
{
    return Stored::GetBool(SOUND_KEY, true);
}

bool Settings::IsMusicEnabled()
{
    return Stored::GetBool(MUSIC_KEY, true);
}

bool Settings::IsVibrationEnabled()
{
    return Stored::GetBool(VIBRATION_KEY, true);
}

void Settings::SetSoundEnabled(bool enabled)
{
    Stored::SetBool(SOUND_KEY, enabled);
    NotifySettingsChanged();
}

void Settings::SetMusicEnabled(bool enabled)
{
    Stored::SetBool(MUSIC_KEY, enabled);
    NotifySettingsChanged();
}

void Settings::SetVibrationEnabled(bool enabled)
{
    Stored::SetBool(VIBRATION_KEY, enabled);
    NotifySettingsChanged();
}

bool Settings::IsReducedMotionEnabled()
{
    // Missing reads as off, unlike the other three switches, so full motion is the default.
    return Stored::GetBool(REDUCED_MOTION_KEY, false);
}

void Settings::SetReducedMotionEnabled(bool enabled)
{
    Stored::SetBool(REDUCED_MOTION_KEY, enabled);
    NotifySettingsChanged();
}
} // namespace loopway
