#pragma once
// The software mixer: every AudioSource's voices summed into interleaved stereo at 48 kHz.
//
// Threads: the backend pulls Mix() on the audio device's thread while the game calls AudioSource
// from the main thread. Both sides share one mutex. A game call holds it for a few hundred
// nanoseconds (it only edits a voice slot); a Mix() holds it for one buffer, a few tens of
// microseconds. That is far simpler than a command queue, and IsPlaying() answers exactly what
// the device has played. The audio thread never allocates or frees: voices keep their clip alive
// and only the main thread replaces a voice's clip.
//
// Click-free by construction: voices fade in over FADE_IN_FRAMES, Stop() fades out over
// STOP_FADE_FRAMES, a stolen voice fades over STEAL_FADE_FRAMES in a tail slot, volume changes ramp,
// loops wrap sample-exactly (with AudioClip::SeamOffset smoothing a seam that is not continuous),
// and a limiter with a soft clipper keeps any pile-up of one-shots below full scale.

#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <mutex>

namespace loopway::engine
{
class AudioSource;

class AudioMixer
{
  public:
    static constexpr int SAMPLE_RATE = AudioClip::SAMPLE_RATE;
    static constexpr int CHANNELS = 2;
    /// Voices playing at once; when all are busy the oldest one-shot is replaced.
    static constexpr int MAX_VOICES = 32;
    /// Replaced voices fade out here instead of being cut.
    static constexpr int MAX_TAILS = 8;
    static constexpr int MAX_SOURCES = 16;
    static constexpr int FADE_IN_FRAMES = 48;     // 1 ms
    static constexpr int STOP_FADE_FRAMES = 480;  // 10 ms
    static constexpr int STEAL_FADE_FRAMES = 144; // 3 ms
    static constexpr int SEAM_FRAMES = 64;        // smoothing of a non-continuous loop seam
    static constexpr int GAIN_RAMP_FRAMES = 480;  // a volume change from 0 to 1 takes 10 ms
    /// Peaks above this are pulled down by the limiter (about -1 dBFS).
    static constexpr float LIMITER_THRESHOLD = 0.89f;

    AudioMixer() = default;
    /// Every AudioSource of this mixer must be gone first.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Audio thread: fills frames interleaved stereo frames in [-1, 1]. Allocates nothing.
    void Mix(float* out, int frames);
    /// Audio thread: the same mix as signed 16-bit (for devices and backends that want it).
    void MixInt16(std::int16_t* out, int frames);

    /// Scales everything; ramps like a source volume. Clamped to [0, 1].
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    /// Voices in the pool that are still sounding (fading ones included, tails not).
    int ActiveVoiceCount() const;
    /// Fades out every voice of every source.
    void StopAll();

  private:
    friend class AudioSource;

    struct Voice
    {
        AudioClip clip; // keeps the samples alive; only the main thread assigns it
        const float* data = nullptr;
        int channels = 0;
        int frames = 0;
        int position = 0;
        int source = -1; // owning source slot; -1 once orphaned (then fixedGain applies)
        float fixedGain = 1.0f;
        float scale = 1.0f;    // PlayOneShot's volume scale
        float fade = 0.0f;     // envelope 0..1
        float fadeStep = 0.0f; // per frame; negative while releasing
        float seam[2] = {0, 0};
        int seamRemaining = 0;
        std::uint64_t order = 0;
        bool active = false;
        bool isMain = false; // the source's Play() voice, as opposed to a one-shot
        bool loop = false;
        bool releasing = false;
    };
    struct SourceSlot
    {
        bool used = false;
        float target = 1.0f; // volume, or 0 when muted
        float gain = 1.0f;   // what the last mixed frame used
    };

    // Main-thread side, called by AudioSource with mMutex held.
    int AcquireSource();
    void ReleaseSource(int source);
    void StartVoice(int source, const AudioClip& clip, bool isMain, bool loop, float scale);
    void ReleaseVoices(int source, bool mainOnly, int fadeFrames);
    bool HasVoices(int source) const;
    Voice& AllocateVoice();

    // Audio-thread side, mMutex held.
    void MixBlock(float* out, int frames);
    static void MixVoice(Voice& voice, float* accum, int frames, float gain0, float gain1);

    mutable std::mutex mMutex;
    Voice mVoices[MAX_VOICES];
    Voice mTails[MAX_TAILS];
    SourceSlot mSources[MAX_SOURCES];
    std::uint64_t mNextOrder = 1;
    float mMasterTarget = 1.0f;
    float mMasterGain = 1.0f;
    float mLimiterEnvelope = 0.0f;
    float mLimiterGain = 1.0f;
};
} // namespace loopway::engine
