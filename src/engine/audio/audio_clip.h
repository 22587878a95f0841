#pragma once
// A clip of sound: mono or stereo float PCM at the mixer's rate (48 kHz). Clips are immutable
// values; copies share one buffer (copying only bumps a reference count and never allocates), so
// clip lists can be passed around and played from a frame without touching the heap.

#include <memory>
#include <string>
#include <vector>

namespace loopway::engine
{
class AudioClip
{
  public:
    /// Every clip and the mixer run at this rate; content is synthesised at it, so nothing resamples.
    static constexpr int SAMPLE_RATE = 48000;

    /// An empty clip: playing it does nothing.
    AudioClip() = default;
    /// samples are interleaved when channels is 2; their count must be a multiple of channels.
    AudioClip(std::string name, int channels, std::vector<float> samples);

    const std::string& Name() const;
    /// 1 (mono) or 2 (stereo); 0 for an empty clip.
    int Channels() const { return mData ? mData->channels : 0; }
    /// Number of sample frames (one frame holds one sample per channel).
    int Frames() const { return mData ? mData->frames : 0; }
    /// Length in seconds.
    float Length() const { return float(Frames()) / float(SAMPLE_RATE); }
    bool IsEmpty() const { return Frames() == 0; }
    /// Interleaved samples, Frames() * Channels() of them; null for an empty clip.
    const float* Data() const { return mData ? mData->samples.data() : nullptr; }
    /// One sample; frame in [0, Frames()), channel in [0, Channels()).
    float Sample(int frame, int channel) const;
    /// What the mixer adds (fading to nothing) right after it wraps a loop of this clip, per channel:
    /// 0 when the clip ends where it starts, else the step between last and first frame, so even a
    /// clip that was not made to loop does not click at its seam.
    float SeamOffset(int channel) const { return mData ? mData->seamOffset[channel] : 0.0f; }
    /// Same samples (not merely equal ones).
    bool SameAs(const AudioClip& other) const { return mData == other.mData; }

  private:
    struct Storage
    {
        std::string name;
        int channels = 0;
        int frames = 0;
        float seamOffset[2] = {0, 0};
        std::vector<float> samples;
    };
    std::shared_ptr<const Storage> mData;
};
} // namespace loopway::engine
