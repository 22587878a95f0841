#pragma once
// SDL2 audio output: opens the default device and lets its thread pull the mixer. Float32 stereo
// 48 kHz is asked for; a device that only takes signed 16-bit gets the mixer's int16 path, and any
// other rate, channel count or format is converted by SDL. Without an audio device (CI, a server)
// the game runs silent after one logged line; that is never a failure.
//
// Finding a device costs a sound server's or ALSA's probing, and giving up on one costs more (SDL
// joins ALSA's device-watching thread, which sleeps in 100 ms steps), so StartOpening does it on a
// worker thread. The worker never touches this object: it opens the device paused and leaves the
// result; Poll, on the owner's thread, takes the device over and starts the mixer. Close while the
// worker is still at it does not wait: the worker is left to finish alone and closes what it opened.

#include "engine/audio/audio_mixer.h"

#include <cstdint>
#include <functional>
#include <memory>

struct SDL_Thread;

namespace loopway::platform
{
class SdlAudioOutput
{
  public:
    /// beforeOpening, when given, runs on the worker before it opens anything (tests hold it there).
    explicit SdlAudioOutput(engine::AudioMixer& mixer, std::function<void()> beforeOpening = {});
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Starts looking for the device on a worker thread and returns at once; nothing when output is
    /// open or being opened already.
    void StartOpening();
    /// Once a refresh: when the worker is done, takes the device over and starts output (paused if
    /// SetPaused asked so), or logs one info line naming why there is none. True on the call that
    /// took a device over.
    bool Poll();
    /// Opens and waits for it: StartOpening, the worker's end, Poll. False (logged) without a device.
    bool Open();
    bool IsOpening() const { return mOpening != nullptr; }
    /// Stops output; the mixer is no longer pulled once this returns. Never waits for an opening.
    void Close();
    bool IsOpen() const { return mDevice != 0; }
    /// Pauses the device (application in the background); the mixer's position holds. Kept for a
    /// device still being opened, which starts paused then.
    void SetPaused(bool paused);
    /// What the device runs at (0 while closed).
    int DeviceRate() const { return mRate; }
    /// SDL's id of the open device (0 while closed).
    std::uint32_t DeviceId() const { return mDevice; }

  private:
    struct Opening;
    struct WorkerStart;
    static void Callback(void* user, std::uint8_t* stream, int bytes);
    static int RunWorker(void* start);
    static void OpenOnWorker(Opening& opening, void* user);
    /// Waits for the worker's end, joins it and keeps what it opened (not started yet).
    void TakeOver();

    engine::AudioMixer& mMixer;
    std::function<void()> mBeforeOpening;
    std::shared_ptr<Opening> mOpening; // set while a worker runs or its result waits for Poll
    SDL_Thread* mWorker = nullptr;     // an SDL thread: SDL frees what it keeps per thread when it ends
    std::uint32_t mDevice = 0;
    bool mInt16 = false;
    bool mPaused = false;
    int mRate = 0;
};
} // namespace loopway::platform
