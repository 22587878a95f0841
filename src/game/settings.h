#pragma once
// The user's switches for sound, music and vibration. A static holder over the preference store;
// every switch is on until the user turns it off.

#include "engine/core/event.h"
#include "game/preference_keys.h"

namespace loopway
{
class Settings
{
  public:
    static constexpr std::string_view SOUND_KEY = PreferenceKeys::SOUND;
    static constexpr std::string_view MUSIC_KEY = PreferenceKeys::MUSIC;
    static constexpr std::string_view VIBRATION_KEY = PreferenceKeys::VIBRATION;
    static constexpr std::string_view REDUCED_MOTION_KEY = PreferenceKeys::REDUCED_MOTION;

    /// True unless the store holds 0 for the switch.
    static bool IsSoundEnabled();
    static bool IsMusicEnabled();
    static bool IsVibrationEnabled();
    /// Less movement on screen: the rays behind a won level stand still and blinking fades softly.
    static bool IsReducedMotionEnabled();

    /// Each setter stores 1 or 0, then notifies; writing the same value again still notifies.
    static void SetSoundEnabled(bool enabled);
    static void SetMusicEnabled(bool enabled);
    static void SetVibrationEnabled(bool enabled);
    static void SetReducedMotionEnabled(bool enabled);

    /// Raised after any switch was written; listeners run in subscription order.
    static inline engine::Event<> OnSettingsChanged;
    /// Raises OnSettingsChanged (nothing happens without subscribers).
    static void NotifySettingsChanged() { OnSettingsChanged.Raise(); }
};
} // namespace loopway
