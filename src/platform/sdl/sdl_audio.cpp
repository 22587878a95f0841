#include "platform/sdl/sdl_audio.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <SDL.h>

#include <cstring>

namespace loopway::platform
{
using engine::AudioMixer;
using engine::Format;
using engine::Log;

SdlAudioOutput::~SdlAudioOutput()
{
    Close();
}

bool SdlAudioOutput::Open()
{
    if (mDevice != 0)
        return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            Log::Info("SdlAudioOutput::Open", Format("no audio ({0}); the game runs silent", SDL_GetError()));
            return false;
        }
        mOwnsSubsystem = true;
    }

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AudioMixer::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::CHANNELS;
    want.samples = 512; // about 10 ms: short enough for a tap's sound, long enough not to starve
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;

    // The mixer makes float and int16 itself; everything else (rate, channels, other formats) SDL
    // converts, so only a format change is allowed, and only to those two.
    SDL_AudioSpec have;
    SDL_zero(have);
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (mDevice != 0 && have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS)
    {
        SDL_CloseAudioDevice(mDevice);
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (mDevice == 0)
    {
        Log::Info("SdlAudioOutput::Open",
                  Format("no audio device ({0}); the game runs silent", SDL_GetError()));
        if (mOwnsSubsystem)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            mOwnsSubsystem = false;
        }
        return false;
    }
    mInt16 = have.format == AUDIO_S16SYS;
    mRate = have.freq;
    Log::Info("SdlAudioOutput::Open", Format("{0} Hz, {1}, {2} frames per buffer", have.freq,
                                             mInt16 ? "int16" : "float32", have.samples));
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void SdlAudioOutput::Close()
{
    if (mDevice != 0)
    {
        SDL_CloseAudioDevice(mDevice); // waits for a running callback to finish
        mDevice = 0;
        mRate = 0;
    }
    if (mOwnsSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mOwnsSubsystem = false;
    }
}

void SdlAudioOutput::SetPaused(bool paused)
{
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
