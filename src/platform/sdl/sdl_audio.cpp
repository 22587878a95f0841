#include "platform/sdl/sdl_audio.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "platform/sdl/sdl_subsystems.h"

#include <SDL.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace loopway::platform
{
using engine::AudioMixer;
using engine::Format;
using engine::Log;

namespace
{
constexpr const char* LOG_SOURCE = "SdlAudioOutput::Open";

// Each open device holds one count of the audio subsystem, so several outputs (tests) and a worker
// left to finish never shut it down under one another.
void ReleaseSubsystem()
{
    auto lock = LockSdlSubsystems();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
} // namespace

// What the worker and the owner share. The worker writes the result and Done; the owner reads them
// once Done is set, or sets Abandoned, after which the worker cleans up alone.
struct SdlAudioOutput::Opening
{
    std::function<void()> BeforeOpening;
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;
    bool Abandoned = false;
    std::uint32_t Device = 0;
    bool Int16 = false;
    int Rate = 0;
    int Samples = 0;
    std::string Failure; // why there is no device, for the owner to log
};

// What the worker starts with: its own hold on the shared state.
struct SdlAudioOutput::WorkerStart
{
    std::shared_ptr<Opening> Shared;
    void* User;
};

SdlAudioOutput::SdlAudioOutput(AudioMixer& mixer, std::function<void()> beforeOpening)
    : mMixer(mixer), mBeforeOpening(std::move(beforeOpening))
{
}

SdlAudioOutput::~SdlAudioOutput()
{
    Close();
}

void SdlAudioOutput::StartOpening()
{
    if (mDevice != 0 || mOpening)
        return;
    mOpening = std::make_shared<Opening>();
    mOpening->BeforeOpening = mBeforeOpening;
    auto* start = new WorkerStart{mOpening, this};
    mWorker = SDL_CreateThread(&SdlAudioOutput::RunWorker, "audio-open", start);
    if (!mWorker)
    {
        delete start;
        mOpening.reset();
        Log::Info(LOG_SOURCE,
                  Format("no thread to open audio on ({0}); the game runs silent", SDL_GetError()));
    }
}

int SdlAudioOutput::RunWorker(void* start)
{
    std::unique_ptr<WorkerStart> owned(static_cast<WorkerStart*>(start));
    OpenOnWorker(*owned->Shared, owned->User);
    return 0;
}

// On the worker: everything slow, nothing of the owner's (user is only handed to SDL as the
// callback's argument; the device opens paused, so the callback cannot run before Poll starts it).
void SdlAudioOutput::OpenOnWorker(Opening& opening, void* user)
{
    if (opening.BeforeOpening)
        opening.BeforeOpening();

    std::uint32_t device = 0;
    SDL_AudioSpec have;
    SDL_zero(have);
    std::string failure;
    bool initialised = false;
    {
        auto lock = LockSdlSubsystems();
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!initialised)
        failure = Format("no audio ({0}); the game runs silent", SDL_GetError());
    else
    {
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = AudioMixer::SAMPLE_RATE;
        want.format = AUDIO_F32SYS;
        want.channels = AudioMixer::CHANNELS;
        want.samples = 512; // about 10 ms: short enough for a tap's sound, long enough not to starve
        want.callback = &SdlAudioOutput::Callback;
        want.userdata = user;

        // The mixer makes float and int16 itself; everything else (rate, channels, other formats)
        // SDL converts, so only a format change is allowed, and only to those two.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
        if (device != 0 && have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS)
        {
            SDL_CloseAudioDevice(device);
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
        if (device == 0)
        {
            failure = Format("no audio device ({0}); the game runs silent", SDL_GetError());
            ReleaseSubsystem(); // the slow part without a device: SDL joins ALSA's watcher
        }
    }

    std::unique_lock lock(opening.Mutex);
    if (opening.Abandoned)
    {
        lock.unlock();
        if (device != 0)
        {
            SDL_CloseAudioDevice(device);
            ReleaseSubsystem();
        }
        return;
    }
    opening.Device = device;
    opening.Int16 = have.format == AUDIO_S16SYS;
    opening.Rate = have.freq;
    opening.Samples = have.samples;
    opening.Failure = std::move(failure);
    opening.Done = true;
    opening.Finished.notify_all();
}

void SdlAudioOutput::TakeOver()
{
    std::uint32_t device = 0;
    std::string failure;
    {
        std::unique_lock lock(mOpening->Mutex);
        mOpening->Finished.wait(lock, [this] { return mOpening->Done; });
        device = mOpening->Device;
        mInt16 = mOpening->Int16;
        mRate = device != 0 ? mOpening->Rate : 0;
        failure = std::move(mOpening->Failure);
        if (device != 0)
            Log::Info(LOG_SOURCE, Format("{0} Hz, {1}, {2} frames per buffer", mOpening->Rate,
                                         mInt16 ? "int16" : "float32", mOpening->Samples));
    }
    SDL_WaitThread(mWorker, nullptr); // it has only its return left
    mWorker = nullptr;
    mOpening.reset();
    mDevice = device;
    if (device == 0)
        Log::Info(LOG_SOURCE, failure);
}

bool SdlAudioOutput::Poll()
{
    if (!mOpening)
        return false;
    {
        std::lock_guard lock(mOpening->Mutex);
        if (!mOpening->Done)
            return false;
    }
    TakeOver();
    if (mDevice == 0)
        return false;
    SDL_PauseAudioDevice(mDevice, mPaused ? 1 : 0); // the mixer starts being pulled here
    return true;
}

bool SdlAudioOutput::Open()
{
    if (mDevice != 0)
        return true;
    StartOpening();
    if (!mOpening)
        return false;
    TakeOver();
    if (mDevice != 0)
        SDL_PauseAudioDevice(mDevice, mPaused ? 1 : 0);
    return mDevice != 0;
}

void SdlAudioOutput::Close()
{
    if (mOpening)
    {
        bool done = false;
        {
            std::lock_guard lock(mOpening->Mutex);
            done = mOpening->Done;
            if (!done)
                mOpening->Abandoned = true;
        }
        if (done)
            TakeOver(); // never started; closed below
        else
        {
            SDL_DetachThread(mWorker); // it closes what it opens; the shared state outlives us
            mWorker = nullptr;
            mOpening.reset();
        }
    }
    if (mDevice != 0)
    {
        SDL_CloseAudioDevice(mDevice); // waits for a running callback to finish
        mDevice = 0;
        mRate = 0;
        ReleaseSubsystem();
    }
}

void SdlAudioOutput::SetPaused(bool paused)
{
    mPaused = paused;
    if (mDevice != 0)
        SDL_PauseAudioDevice(mDevice, paused ? 1 : 0);
}

void SdlAudioOutput::Callback(void* user, std::uint8_t* stream, int bytes)
{
    auto* self = static_cast<SdlAudioOutput*>(user);
    if (self->mInt16)
    {
        int frames = bytes / int(sizeof(std::int16_t) * AudioMixer::CHANNELS);
        self->mMixer.MixInt16(reinterpret_cast<std::int16_t*>(stream), frames);
    }
    else
    {
        int frames = bytes / int(sizeof(float) * AudioMixer::CHANNELS);
        self->mMixer.Mix(reinterpret_cast<float*>(stream), frames);
    }
}
} // namespace loopway::platform
