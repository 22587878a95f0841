#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <mutex>

namespace loopway::engine
{
AudioSource::AudioSource(AudioMixer& mixer) : mMixer(mixer)
{
    std::lock_guard lock(mMixer.mMutex);
    mSlot = mMixer.AcquireSource();
}

AudioSource::~AudioSource()
{
    std::lock_guard lock(mMixer.mMutex);
    mMixer.ReleaseSource(mSlot);
}

void AudioSource::SetClip(const AudioClip& clip)
{
    if (clip.SameAs(mClip))
        return;
    std::lock_guard lock(mMixer.mMutex);
    mMixer.ReleaseVoices(mSlot, true, AudioMixer::STOP_FADE_FRAMES);
    mClip = clip;
}

void AudioSource::SetLoop(bool loop)
{
    mLoop = loop;
    std::lock_guard lock(mMixer.mMutex);
    for (AudioMixer::Voice& v : mMixer.mVoices)
        if (v.active && v.source == mSlot && v.isMain && !v.releasing)
            v.loop = loop;
}

void AudioSource::Play()
{
    std::lock_guard lock(mMixer.mMutex);
    mMixer.ReleaseVoices(mSlot, true, AudioMixer::STOP_FADE_FRAMES);
    mMixer.StartVoice(mSlot, mClip, true, mLoop, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale)
{
    std::lock_guard lock(mMixer.mMutex);
    mMixer.StartVoice(mSlot, clip, false, false, std::max(0.0f, volumeScale));
}

void AudioSource::Stop()
{
    std::lock_guard lock(mMixer.mMutex);
    mMixer.ReleaseVoices(mSlot, false, AudioMixer::STOP_FADE_FRAMES);
}

bool AudioSource::IsPlaying() const
{
    std::lock_guard lock(mMixer.mMutex);
    for (const AudioMixer::Voice& v : mMixer.mVoices)
        if (v.active && v.source == mSlot && v.isMain && !v.releasing)
            return true;
    return false;
}

void AudioSource::SetVolume(float volume)
{
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain();
}

void AudioSource::SetMute(bool mute)
{
    mMute = mute;
    ApplyGain();
}

void AudioSource::ApplyGain()
{
    std::lock_guard lock(mMixer.mMutex);
    AudioMixer::SourceSlot& slot = mMixer.mSources[mSlot];
    slot.target = mMute ? 0.0f : mVolume;
    if (!mMixer.HasVoices(mSlot))
        slot.gain = slot.target;
}
} // namespace loopway::engine
