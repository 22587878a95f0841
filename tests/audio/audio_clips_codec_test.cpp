#include "audio/audio_clips_codec.h"

#include <gtest/gtest.h>

using loopway::AudioClips;
using loopway::DecodeAudioClips;
using loopway::EncodeAudioClips;
using loopway::engine::AudioClip;

namespace
{
AudioClips SmallClips()
{
    AudioClips clips;
    clips.Music = {AudioClip("slow", 2, {0.5f, -0.5f, 0.25f, -0.25f}), AudioClip("fast", 1, {1.0f, -1.0f})};
    clips.Jump = {AudioClip("jump", 1, {0.125f, 3e-8f, -0.0f})};
    clips.Steps = AudioClip("steps", 2, {0.1f, 0.2f});
    // Rebound stays empty; so do the other lists.
    return clips;
}

void ExpectSame(const AudioClip& a, const AudioClip& b)
{
    ASSERT_EQ(a.Name(), b.Name());
    ASSERT_EQ(a.Channels(), b.Channels());
    ASSERT_EQ(a.Frames(), b.Frames());
    for (int i = 0; i < a.Frames() * a.Channels(); ++i)
        EXPECT_EQ(a.Data()[i], b.Data()[i]) << a.Name() << " sample " << i;
}
} // namespace

TEST(AudioClipsCodec, RoundTripsEveryListAndSingleClipExactly)
{
    const AudioClips clips = SmallClips();
    const std::vector<std::uint8_t> bytes = EncodeAudioClips(clips);
    auto decoded = DecodeAudioClips(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Music.size(), 2u);
    ExpectSame(decoded->Music[0], clips.Music[0]);
    ExpectSame(decoded->Music[1], clips.Music[1]);
    ASSERT_EQ(decoded->Jump.size(), 1u);
    ExpectSame(decoded->Jump[0], clips.Jump[0]);
    ExpectSame(decoded->Steps, clips.Steps);
    EXPECT_TRUE(decoded->Rebound.IsEmpty());
    EXPECT_TRUE(decoded->LevelWin.empty());

    // Step by step, no step decodes more than one clip (here five, the empty Rebound among them; a
    // clip longer than a step's worth of samples takes more steps).
    loopway::AudioClipsDecoder decoder(bytes.data(), bytes.size());
    int steps = 0;
    while (decoder.Step() == loopway::AudioClipsDecoder::Status::More)
        ++steps;
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(decoder.Step(), loopway::AudioClipsDecoder::Status::Done);
    EXPECT_EQ(decoder.Take().Music.size(), 2u);
}

TEST(AudioClipsCodec, AShortOrForeignBufferIsRefusedWithoutReadingPastIt)
{
    const std::vector<std::uint8_t> bytes = EncodeAudioClips(SmallClips());
    // Every cut, including inside a length word and inside the samples.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(DecodeAudioClips(cut.data(), cut.size())) << size;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeAudioClips(longer.data(), longer.size()));
    std::vector<std::uint8_t> foreign = bytes;
    foreign[0] ^= 0xff;
    EXPECT_FALSE(DecodeAudioClips(foreign.data(), foreign.size()));
    std::vector<std::uint8_t> hugeCount = bytes;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xff; // the first list's count
    EXPECT_FALSE(DecodeAudioClips(hugeCount.data(), hugeCount.size()));
    EXPECT_FALSE(DecodeAudioClips(nullptr, 0));
}

TEST(AudioClipsCodec, ALongClipIsDecodedOverSeveralStepsToTheSameSamples)
{
    AudioClips clips;
    std::vector<float> samples((std::size_t(1) << 19) + 6); // two steps' worth and a little more
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 1000) / 1000.0f - 0.5f;
    clips.DeathMusic = {AudioClip("calm", 2, samples)};
    const std::vector<std::uint8_t> bytes = EncodeAudioClips(clips);
    loopway::AudioClipsDecoder decoder(bytes.data(), bytes.size());
    int steps = 0;
    while (decoder.Step() == loopway::AudioClipsDecoder::Status::More)
        ++steps;
    EXPECT_EQ(steps, 3 + 2); // three pieces of the long clip, then Steps and Rebound
    const AudioClips decoded = decoder.Take();
    ASSERT_EQ(decoded.DeathMusic.size(), 1u);
    ExpectSame(decoded.DeathMusic[0], clips.DeathMusic[0]);
}
