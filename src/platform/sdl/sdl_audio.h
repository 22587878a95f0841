#pragma once
// SDL2 audio output: opens the default device and lets its thread pull the mixer. Float32 stereo
// 48 kHz is asked for; a device that only takes signed 16-bit gets the mixer's int16 path, and any
// other rate, channel count or format is converted by SDL. Without an audio device (CI, a server)
// Open() logs one line and the game runs silent; that is never a failure.

#include "engine/audio/audio_mixer.h"

#include <cstdint>

namespace loopway::platform
{
class SdlAudioOutput
{
  public:
    explicit SdlAudioOutput(engine::AudioMixer& mixer) : mMixer(mixer) {}
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Starts output; false (after one info line naming the reason) when there is no device.
    bool Open();
    /// Stops output; the mixer is no longer pulled once this returns.
    void Close();
    bool IsOpen() const { return mDevice != 0; }
    /// Pauses the device (application in the background); the mixer's position holds.
    void SetPaused(bool paused);
    /// What the device runs at (0 while closed).
    int DeviceRate() const { return mRate; }

  private:
    static void Callback(void* user, std::uint8_t* stream, int bytes);

    engine::AudioMixer& mMixer;
    std::uint32_t mDevice = 0;
    bool mInt16 = false;
    bool mOwnsSubsystem = false;
    int mRate = 0;
};
} // namespace loopway::platform
