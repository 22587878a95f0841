#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using loopway::engine::AudioClip;
using loopway::engine::AudioMixer;
using loopway::engine::AudioSource;

namespace
{
constexpr int RATE = AudioMixer::SAMPLE_RATE;

AudioClip Constant(float value, int frames)
{
    return AudioClip("constant", 1, std::vector<float>(std::size_t(frames), value));
}

AudioClip Sine(float hz, float amplitude, int frames)
{
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[std::size_t(i)] = amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(RATE));
    return AudioClip("sine", 1, std::move(s));
}

// Left channel of frames mixed frames.
std::vector<float> Pull(AudioMixer& mixer, int frames)
{
    std::vector<float> out(std::size_t(frames) * 2);
    mixer.Mix(out.data(), frames);
    std::vector<float> left(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        left[std::size_t(i)] = out[std::size_t(i) * 2];
    return left;
}

float MaxStep(const std::vector<float>& s)
{
    float m = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}
} // namespace

TEST(AudioMixer, SilentWithNothingPlaying)
{
    AudioMixer mixer;
    for (float v : Pull(mixer, 1000))
        ASSERT_EQ(v, 0.0f);
}

TEST(AudioMixer, VolumeAndMuteScaleTheSource)
{
    struct Case
    {
        float volume;
        bool mute;
        float expected;
    };
    const Case cases[] = {{1.0f, false, 0.6f}, {0.5f, false, 0.3f}, {0.25f, false, 0.15f},
                          {0.0f, false, 0.0f}, {1.0f, true, 0.0f},  {2.0f, false, 0.6f},
                          {-1.0f, false, 0.0f}};
    for (const Case& c : cases)
    {
        AudioMixer mixer;
        AudioSource source(mixer);
        source.SetVolume(c.volume);
        source.SetMute(c.mute);
        source.SetClip(Constant(0.6f, RATE));
        source.Play();
        std::vector<float> out = Pull(mixer, 2000);
        // After the 1 ms fade-in the level is exact.
        EXPECT_NEAR(out[1000], c.expected, 1e-5f) << "volume " << c.volume << " mute " << c.mute;
        EXPECT_TRUE(source.IsPlaying());
    }
}

TEST(AudioMixer, VolumeChangeWhilePlayingRampsWithoutAStep)
{
    AudioMixer mixer;
    AudioSource source(mixer);
    source.SetClip(Constant(0.8f, RATE));
    source.SetLoop(true);
    source.Play();
    Pull(mixer, 1000);
    source.SetMute(true);
    std::vector<float> muted = Pull(mixer, 2000);
    EXPECT_LT(MaxStep(muted), 0.01f);
    EXPECT_EQ(muted.back(), 0.0f);
    EXPECT_TRUE(source.IsPlaying()); // muted, not stopped
    source.SetMute(false);
    std::vector<float> back = Pull(mixer, 2000);
    EXPECT_LT(MaxStep(back), 0.01f);
    EXPECT_NEAR(back.back(), 0.8f, 1e-5f);
}

TEST(AudioMixer, OneShotsOverlapAndSum)
{
    AudioMixer mixer;
    AudioSource source(mixer);
    AudioClip clip = Constant(0.2f, RATE / 10);
    source.PlayOneShot(clip);
    Pull(mixer, 500);
    source.PlayOneShot(clip);
    source.PlayOneShot(clip, 0.5f);
    std::vector<float> out = Pull(mixer, 1000);
    EXPECT_NEAR(out[900], 0.2f + 0.2f + 0.1f, 1e-5f);
    EXPECT_FALSE(source.IsPlaying()); // one-shots are not the source's clip
    EXPECT_EQ(mixer.ActiveVoiceCount(), 3);
    Pull(mixer, RATE / 10);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(AudioMixer, OnceClipEndsAndLoopWrapsSampleExactly)
{
    AudioMixer mixer;
    AudioSource once(mixer);
    once.SetClip(Constant(0.3f, 1000));
    once.Play();
    Pull(mixer, 1200);
    EXPECT_FALSE(once.IsPlaying());

    // A continuous loop (a whole number of sine periods) comes back sample for sample: no gap,
    // no repeated or dropped frame at the seam.
    AudioSource looped(mixer);
    AudioClip sine = Sine(480.0f, 0.5f, 1000); // 10 periods
    looped.SetClip(sine);
    looped.SetLoop(true);
    looped.Play();
    std::vector<float> out = Pull(mixer, 3500);
    EXPECT_TRUE(looped.IsPlaying());
    for (int i = 100; i < 3500; ++i)
        ASSERT_NEAR(out[std::size_t(i)], sine.Sample(i % 1000, 0), 1e-5f) << "frame " << i;
}

TEST(AudioMixer, LoopSeamThatJumpsIsSmoothed)
{
    std::vector<float> ramp(2000);
    for (int i = 0; i < 2000; ++i)
        ramp[std::size_t(i)] = 0.8f * float(i) / 2000.0f; // a sawtooth: the seam drops by 0.8
    AudioMixer mixer;
    AudioSource source(mixer);
    source.SetClip(AudioClip("saw", 1, std::move(ramp)));
    source.SetLoop(true);
    source.Play();
    std::vector<float> out = Pull(mixer, 5000);
    EXPECT_LT(MaxStep(out), 0.03f);
}

TEST(AudioMixer, StopFadesToSilenceWithoutAStep)
{
    AudioMixer mixer;
    AudioSource source(mixer);
    source.SetClip(Constant(0.7f, RATE));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(Constant(0.1f, RATE));
    Pull(mixer, 1000);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    std::vector<float> out = Pull(mixer, AudioMixer::STOP_FADE_FRAMES + 200);
    EXPECT_GT(out[0], 0.7f); // fading, not cut
    EXPECT_LT(MaxStep(out), 0.8f * 2.0f / float(AudioMixer::STOP_FADE_FRAMES));
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(AudioMixer, PlayReplacesTheClipAndCrossfades)
{
    AudioMixer mixer;
    AudioSource music(mixer);
    music.SetLoop(true);
    music.SetClip(Constant(0.6f, RATE));
    music.Play();
    Pull(mixer, 1000);
    music.SetClip(Constant(0.2f, RATE));
    music.Play();
    std::vector<float> out = Pull(mixer, 2000);
    EXPECT_LT(MaxStep(out), 0.01f);
    EXPECT_NEAR(out.back(), 0.2f, 1e-5f);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
}

TEST(AudioMixer, FullPoolReplacesTheOldestOneShotAndKeepsClips)
{
    AudioMixer mixer;
    AudioSource music(mixer);
    AudioSource old(mixer);
    AudioSource effects(mixer);
    music.SetClip(Constant(0.01f, RATE));
    music.SetLoop(true);
    music.Play();
    old.PlayOneShot(Constant(0.01f, RATE)); // the oldest one-shot
    for (int i = 0; i < AudioMixer::MAX_VOICES - 2; ++i)
        effects.PlayOneShot(Constant(0.01f, RATE));
    EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixer::MAX_VOICES);

    effects.PlayOneShot(Constant(0.01f, RATE));
    EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixer::MAX_VOICES);
    EXPECT_TRUE(music.IsPlaying());
    Pull(mixer, 1000);
    effects.SetMute(true);
    std::vector<float> out = Pull(mixer, 2000);
    // Only the music is left: the stolen one-shot of `old` faded out in its tail.
    EXPECT_NEAR(out.back(), 0.01f, 1e-5f);
}

TEST(AudioMixer, OverlapsNeverExceedFullScaleAndInt16NeverWraps)
{
    AudioMixer mixer;
    AudioSource source(mixer);
    AudioClip loud = Sine(200.0f, 1.0f, RATE / 2);
    for (int i = 0; i < 20; ++i)
        source.PlayOneShot(loud);
    std::vector<float> out(std::size_t(RATE / 4) * 2);
    mixer.Mix(out.data(), RATE / 4);
    for (float v : out)
        ASSERT_LT(std::fabs(v), 1.0f);

    AudioMixer mixer16;
    AudioSource source16(mixer16);
    for (int i = 0; i < 20; ++i)
        source16.PlayOneShot(loud);
    std::vector<std::int16_t> pcm(std::size_t(RATE / 4) * 2);
    mixer16.MixInt16(pcm.data(), RATE / 4);
    // A wrap shows as a jump of nearly the whole range between neighbours.
    for (std::size_t i = 2; i < pcm.size(); i += 2)
        ASSERT_LT(std::abs(int(pcm[i]) - int(pcm[i - 2])), 20000) << "sample " << i;
}

TEST(AudioMixer, MasterVolumeAndDestroyedSourceFadeOut)
{
    AudioMixer mixer;
    mixer.SetMasterVolume(0.5f);
    auto source = std::make_unique<AudioSource>(mixer);
    source->SetClip(Constant(0.4f, RATE));
    source->SetLoop(true);
    source->Play();
    std::vector<float> out = Pull(mixer, 2000);
    EXPECT_NEAR(out.back(), 0.2f, 1e-3f); // master ramps from 1 at the start
    source.reset();
    out = Pull(mixer, 1000);
    EXPECT_LT(MaxStep(out), 0.01f);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(AudioMixerDeathTest, TooManySourcesFailsLoudly)
{
    EXPECT_DEATH(
        {
            AudioMixer mixer;
            std::vector<std::unique_ptr<AudioSource>> sources;
            for (int i = 0; i <= AudioMixer::MAX_SOURCES; ++i)
                sources.push_back(std::make_unique<AudioSource>(mixer));
        },
        "MAX_SOURCES");
}
