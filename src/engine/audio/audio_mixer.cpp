#include "engine/audio/audio_mixer.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
constexpr int BLOCK_FRAMES = 256;
// Limiter: peaks pull the gain down within about 1.5 ms (the soft clipper catches that overshoot)
// and it recovers over about a quarter of a second, slow enough not to pump audibly.
const float LIMITER_ATTACK = 1.0f - std::exp(-1.0f / (0.0015f * float(AudioMixer::SAMPLE_RATE)));
const float LIMITER_RELEASE = std::exp(-1.0f / (0.25f * float(AudioMixer::SAMPLE_RATE)));
constexpr float SOFT_KNEE = 0.9f;

float MoveTowards(float from, float to, float maxDelta)
{
    if (from < to)
        return std::min(to, from + maxDelta);
    return std::max(to, from - maxDelta);
}

// Linear up to the knee, then bends smoothly toward full scale: a pile-up saturates, never wraps.
float SoftClip(float x)
{
    float a = std::fabs(x);
    if (a <= SOFT_KNEE)
        return x;
    float bent = SOFT_KNEE + (1.0f - SOFT_KNEE) * std::tanh((a - SOFT_KNEE) / (1.0f - SOFT_KNEE));
    bent = std::min(bent, 0.99997f);
    return x < 0 ? -bent : bent;
}
} // namespace

AudioMixer::~AudioMixer()
{
    for (const SourceSlot& slot : mSources)
        LOOPWAY_ASSERT(!slot.used,
                       "AudioMixer destroyed while an AudioSource still uses it; destroy sources first");
}

// [SECTION] main-thread side

void AudioMixer::SetMasterVolume(float volume)
{
    std::lock_guard lock(mMutex);
    mMasterTarget = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() const
{
    std::lock_guard lock(mMutex);
    return mMasterTarget;
}

int AudioMixer::ActiveVoiceCount() const
{
    std::lock_guard lock(mMutex);
    int count = 0;
    for (const Voice& v : mVoices)
        count += v.active ? 1 : 0;
    return count;
}

void AudioMixer::StopAll()
{
    std::lock_guard lock(mMutex);
    for (int s = 0; s < MAX_SOURCES; ++s)
        ReleaseVoices(s, false, STOP_FADE_FRAMES);
}

int AudioMixer::AcquireSource()
{
    for (int s = 0; s < MAX_SOURCES; ++s)
    {
        if (!mSources[s].used)
        {
            mSources[s] = SourceSlot{};
            mSources[s].used = true;
            return s;
        }
    }
    LOOPWAY_ASSERT(false, "AudioMixer: more than MAX_SOURCES AudioSources; raise AudioMixer::MAX_SOURCES");
    return -1;
}

void AudioMixer::ReleaseSource(int source)
{
    // The slot may be reused at once, so its voices become orphans that fade at their current gain.
    for (Voice& v : mVoices)
    {
        if (v.active && v.source == source)
        {
            v.fixedGain = mSources[source].gain;
            v.source = -1;
            if (!v.releasing || v.fadeStep < -1.0f / float(STOP_FADE_FRAMES))
            {
                v.releasing = true;
                v.fadeStep = -1.0f / float(STOP_FADE_FRAMES);
            }
        }
    }
    mSources[source].used = false;
}

bool AudioMixer::HasVoices(int source) const
{
    for (const Voice& v : mVoices)
        if (v.active && v.source == source)
            return true;
    return false;
}

void AudioMixer::ReleaseVoices(int source, bool mainOnly, int fadeFrames)
{
    float step = -1.0f / float(fadeFrames);
    for (Voice& v : mVoices)
    {
        if (!v.active || v.source != source || (mainOnly && !v.isMain))
            continue;
        v.releasing = true;
        v.fadeStep = std::min(v.fadeStep, step); // an already faster fade stays faster
    }
}

AudioMixer::Voice& AudioMixer::AllocateVoice()
{
    for (Voice& v : mVoices)
        if (!v.active)
            return v;

    // Pool full: prefer a voice that is fading out anyway, then the oldest one-shot, then
    // (only if every voice is some source's clip) the oldest voice of all.
    Voice* victim = nullptr;
    auto rank = [](const Voice& v) { return v.releasing ? 0 : (!v.isMain ? 1 : 2); };
    for (Voice& v : mVoices)
        if (!victim || rank(v) < rank(*victim) || (rank(v) == rank(*victim) && v.order < victim->order))
            victim = &v;

    // The replaced voice fades out in a tail slot (or in the oldest tail's place) instead of clicking.
    Voice* tail = nullptr;
    for (Voice& t : mTails)
        if (!t.active || !tail || (tail->active && t.order < tail->order))
            tail = &t;
    float gain = victim->source >= 0 ? mSources[victim->source].gain : victim->fixedGain;
    *tail = *victim;
    tail->source = -1;
    tail->fixedGain = gain;
    tail->releasing = true;
    tail->fadeStep = std::min(tail->fadeStep, -1.0f / float(STEAL_FADE_FRAMES));
    victim->active = false;
    return *victim;
}

void AudioMixer::StartVoice(int source, const AudioClip& clip, bool isMain, bool loop, float scale)
{
    if (clip.IsEmpty())
        return;
    SourceSlot& slot = mSources[source];
    if (!HasVoices(source))
        slot.gain = slot.target; // nothing sounds on this source, so there is nothing to ramp from
    Voice& v = AllocateVoice();
    v.clip = clip;
    v.data = clip.Data();
    v.channels = clip.Channels();
    v.frames = clip.Frames();
    v.position = 0;
    v.source = source;
    v.fixedGain = 1.0f;
    v.scale = scale;
    v.fade = 0.0f;
    v.fadeStep = 1.0f / float(FADE_IN_FRAMES);
    v.seamRemaining = 0;
    v.order = mNextOrder++;
    v.active = true;
    v.isMain = isMain;
    v.loop = loop;
    v.releasing = false;
}

// [SECTION] audio-thread side

void AudioMixer::Mix(float* out, int frames)
{
    std::lock_guard lock(mMutex);
    while (frames > 0)
    {
        int n = std::min(frames, BLOCK_FRAMES);
        MixBlock(out, n);
        out += n * CHANNELS;
        frames -= n;
    }
}

void AudioMixer::MixInt16(std::int16_t* out, int frames)
{
    float block[BLOCK_FRAMES * CHANNELS];
    std::lock_guard lock(mMutex);
    while (frames > 0)
    {
        int n = std::min(frames, BLOCK_FRAMES);
        MixBlock(block, n);
        for (int i = 0; i < n * CHANNELS; ++i)
            out[i] = std::int16_t(std::lrint(block[i] * 32767.0f)); // |block| < 1, so this never wraps
        out += n * CHANNELS;
        frames -= n;
    }
}

void AudioMixer::MixBlock(float* out, int frames)
{
    std::fill(out, out + frames * CHANNELS, 0.0f);
    const float rampStep = float(frames) / float(GAIN_RAMP_FRAMES);

    float start[MAX_SOURCES];
    float end[MAX_SOURCES];
    for (int s = 0; s < MAX_SOURCES; ++s)
    {
        start[s] = mSources[s].gain;
        end[s] = MoveTowards(start[s], mSources[s].target, rampStep);
        mSources[s].gain = end[s];
    }
    for (Voice& v : mVoices)
    {
        if (!v.active)
            continue;
        float g0 = v.source >= 0 ? start[v.source] : v.fixedGain;
        float g1 = v.source >= 0 ? end[v.source] : v.fixedGain;
        MixVoice(v, out, frames, g0, g1);
    }
    for (Voice& t : mTails)
        if (t.active)
            MixVoice(t, out, frames, t.fixedGain, t.fixedGain);

    float master0 = mMasterGain;
    mMasterGain = MoveTowards(mMasterGain, mMasterTarget, rampStep);
    const float masterStep = (mMasterGain - master0) / float(frames);
    for (int i = 0; i < frames; ++i)
    {
        float m = master0 + masterStep * float(i + 1);
        float l = out[2 * i] * m;
        float r = out[2 * i + 1] * m;
        float peak = std::max(std::fabs(l), std::fabs(r));
        mLimiterEnvelope = peak > mLimiterEnvelope ? peak : mLimiterEnvelope * LIMITER_RELEASE;
        float target = mLimiterEnvelope > LIMITER_THRESHOLD ? LIMITER_THRESHOLD / mLimiterEnvelope : 1.0f;
        mLimiterGain =
            target < mLimiterGain ? mLimiterGain + (target - mLimiterGain) * LIMITER_ATTACK : target;
        out[2 * i] = SoftClip(l * mLimiterGain);
        out[2 * i + 1] = SoftClip(r * mLimiterGain);
    }
}

void AudioMixer::MixVoice(Voice& v, float* accum, int frames, float gain0, float gain1)
{
    const float gainStep = (gain1 - gain0) / float(frames);
    for (int i = 0; i < frames; ++i)
    {
        if (v.position >= v.frames)
        {
            if (!v.loop)
            {
                v.active = false;
                return;
            }
            v.position = 0;
            v.seam[0] = v.clip.SeamOffset(0);
            v.seam[1] = v.clip.SeamOffset(1);
            v.seamRemaining = (v.seam[0] != 0.0f || v.seam[1] != 0.0f) ? SEAM_FRAMES : 0;
        }
        v.fade += v.fadeStep;
        if (v.fade >= 1.0f)
        {
            v.fade = 1.0f;
            v.fadeStep = 0.0f;
        }
        else if (v.fade <= 0.0f && v.releasing)
        {
            v.active = false;
            return;
        }
        const float* frame = v.data + std::size_t(v.position) * std::size_t(v.channels);
        float l = frame[0];
        float r = v.channels == 2 ? frame[1] : l;
        if (v.seamRemaining > 0)
        {
            // Smoothstep from the old level to the clip's own, so a seam step becomes a 1 ms glide.
            float w = float(v.seamRemaining) / float(SEAM_FRAMES);
            w = w * w * (3.0f - 2.0f * w);
            l += v.seam[0] * w;
            r += v.seam[1] * w;
            --v.seamRemaining;
        }
        float g = (gain0 + gainStep * float(i + 1)) * v.fade * v.scale;
        accum[2 * i] += l * g;
        accum[2 * i + 1] += r * g;
        ++v.position;
    }
}
} // namespace loopway::engine
