/*
 * Builds the shared, read-only storage behind a clip and gives checked access to it. The
 * constructor measures the loop seam of each channel once, so later queries only read a stored
 * value.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
// A seam counts as a click when its step is clearly larger than any step inside the clip; a loop
// made to be continuous keeps its samples exactly.
float SeamOffsetOf(const std::vector<float>& samples, int channels, int frames, int channel)
{
    if (frames < 4)
        return 0.0f;
    auto at = [&](int frame)
    { return samples[std::size_t(frame) * std::size_t(channels) + std::size_t(channel)]; };
    float maxStep = 0.0f;
    for (int i = 1; i < frames; ++i)
        maxStep = std::max(maxStep, std::fabs(at(i) - at(i - 1)));
    float seam = at(frames - 1) - at(0);
    // With a largest inner step of 0.1 the limit is 0.1501: a seam of 0.5 is returned, one of 0.12
    // gives 0. The sign is kept, last minus first.
    return std::fabs(seam) > 1.5f * maxStep + 1e-4f ? seam : 0.0f;
}
} // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
{
    LOOPWAY_ASSERT(channels == 1 || channels == 2, "AudioClip: channels must be 1 (mono) or 2 (stereo)");
    LOOPWAY_ASSERT(samples.size() % std::size_t(channels) == 0,
                   "AudioClip: the sample count must be a whole number of frames");
    auto data = std::make_shared<Storage>();
    data->name = std::move(name);
    data->channels = channels;
    data->frames = int(samples.size() / std::size_t(channels));
    for (int c = 0; c < channels; ++c)
        data->seamOffset[c] = SeamOffsetOf(samples, channels, data->frames, c);
    // Mono fills both entries, so asking for channel 1 gives the same offset.
    if (channels == 1)
        data->seamOffset[1] = data->seamOffset[0];
    // The seam scan above reads the samples, so they are moved only now.
    data->samples = std::move(samples);
    mData = std::move(data);
}

const std::string& AudioClip::Name() const
{
    // Being static, the string outlives the call, so the returned reference stays valid.
    static const std::string empty;
    return mData ? mData->name : empty;
}

float AudioClip::Sample(int frame, int channel) const
{
    // An empty clip has 0 frames, so every index fails here before mData is dereferenced.
    LOOPWAY_ASSERT(frame >= 0 && frame < Frames(), "AudioClip::Sample: frame out of range");
    LOOPWAY_ASSERT(channel >= 0 && channel < Channels(), "AudioClip::Sample: channel out of range");
    return mData->samples[std::size_t(frame) * std::size_t(mData->channels) + std::size_t(channel)];
}
} // namespace loopway::engine
