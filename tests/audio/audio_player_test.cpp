// The audio player: volumes by the sound and music switches and the SDK's mute, the three sources,
// random clips of a list, and silence without a mixer.

#include "audio/audio_player.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"
#include "game/settings.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace loopway;
using engine::AudioClip;

namespace
{
AudioClip Constant(float value, int frames = AudioClip::SAMPLE_RATE)
{
    return AudioClip("constant", 1, std::vector<float>(std::size_t(frames), value));
}

float Level(engine::AudioMixer& mixer)
{
    std::vector<float> out(4000 * 2);
    mixer.Mix(out.data(), 4000);
    return out[3999 * 2];
}

class AudioPlayerTest : public test::PrefsFixture
{
  protected:
    AudioPlayer& Create() { return world.CreateObject("Audio").AddComponent<AudioPlayer>(&mixer); }
    engine::AudioMixer mixer; // declared first: outlives the world and the player's sources
    engine::World world;
};
} // namespace

TEST_F(AudioPlayerTest, VolumesFollowTheSwitchesAndTheMute)
{
    struct Case
    {
        bool sound, music, mute;
        float musicVolume, effectVolume;
    };
    const Case cases[] = {
        {true, true, false, 1, 1},   {false, true, false, 1, 0}, {true, false, false, 0, 1},
        {false, false, false, 0, 0}, {true, true, true, 0, 0},   {false, true, true, 0, 0},
    };
    AudioPlayer& audio = Create();
    ASSERT_EQ(AudioPlayer::Instance(), &audio);
    for (const Case& c : cases)
    {
        // Each setter notifies, and the player follows at once.
        Settings::SetSoundEnabled(c.sound);
        Settings::SetMusicEnabled(c.music);
        c.mute ? audio.Mute() : audio.Unmute();
        EXPECT_EQ(audio.IsMute(), c.mute);
        EXPECT_EQ(audio.MusicSource()->Volume(), c.musicVolume) << c.sound << c.music << c.mute;
        EXPECT_EQ(audio.SoundSource()->Volume(), c.effectVolume) << c.sound << c.music << c.mute;
        EXPECT_EQ(audio.AuxSoundSource()->Volume(), c.effectVolume) << c.sound << c.music << c.mute;
    }
}

TEST_F(AudioPlayerTest, CreationReadsTheStoredSwitches)
{
    Settings::SetMusicEnabled(false);
    AudioPlayer& audio = Create();
    EXPECT_EQ(audio.MusicSource()->Volume(), 0.0f);
    EXPECT_EQ(audio.SoundSource()->Volume(), 1.0f);
}

TEST_F(AudioPlayerTest, MusicOffStillStartsTheTrackAndTurningItOnMakesItAudibleMidTrack)
{
    Settings::SetMusicEnabled(false);
    AudioPlayer& audio = Create();
    audio.PlayMusic(std::vector<AudioClip>{Constant(0.5f)}, PlayMode::Looped);
    EXPECT_TRUE(audio.MusicSource()->IsPlaying());
    EXPECT_TRUE(audio.MusicSource()->Loop());
    EXPECT_NEAR(Level(mixer), 0.0f, 1e-6f);
    Settings::SetMusicEnabled(true);
    EXPECT_NEAR(Level(mixer), 0.5f, 1e-4f);
    EXPECT_TRUE(audio.MusicSource()->IsPlaying()) << "nothing was restarted or stopped";

    // While the SDK asks for silence everything is at 0; afterwards the settings' volumes return.
    audio.Mute();
    EXPECT_NEAR(Level(mixer), 0.0f, 1e-6f);
    audio.Unmute();
    EXPECT_NEAR(Level(mixer), 0.5f, 1e-4f);
}

TEST_F(AudioPlayerTest, MusicReplacesTheTrackEffectsOverlapAndTheAuxiliaryLoops)
{
    AudioPlayer& audio = Create();
    const AudioClip first = Constant(0.1f), second = Constant(0.2f);
    audio.PlayMusic(first, PlayMode::Looped);
    audio.PlayMusic(second, PlayMode::Once);
    EXPECT_TRUE(audio.MusicSource()->Clip().SameAs(second));
    EXPECT_FALSE(audio.MusicSource()->Loop());

    audio.PlaySound(Constant(0.1f));
    audio.PlaySound(Constant(0.15f));
    EXPECT_NEAR(Level(mixer), 0.2f + 0.1f + 0.15f, 1e-3f) << "one-shots sum with the music";

    audio.PlayAuxSound(first);
    EXPECT_TRUE(audio.AuxSoundSource()->IsPlaying());
    EXPECT_TRUE(audio.AuxSoundSource()->Loop());
    audio.StopAuxSound();
    EXPECT_FALSE(audio.AuxSoundSource()->IsPlaying());
}

TEST_F(AudioPlayerTest, RandomClipCoversEveryEntry)
{
    const std::vector<AudioClip> clips = {Constant(0.1f, 10), Constant(0.2f, 10), Constant(0.3f, 10)};
    engine::Random::Seed(5);
    std::set<const AudioClip*> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(&AudioPlayer::GetRandomClip(clips));
    EXPECT_EQ(seen.size(), clips.size());
}

TEST_F(AudioPlayerTest, WithoutAMixerItIsSilentAndStillFollowsTheFlags)
{
    AudioPlayer& audio = world.CreateObject("Silent").AddComponent<AudioPlayer>(nullptr);
    EXPECT_EQ(audio.MusicSource(), nullptr);
    audio.PlayMusic(Constant(0.5f), PlayMode::Looped);
    audio.PlaySound(Constant(0.5f));
    audio.PlayAuxSound(Constant(0.5f));
    audio.StopAuxSound();
    audio.Mute();
    EXPECT_TRUE(audio.IsMute());
    Settings::SetSoundEnabled(false);
    EXPECT_EQ(AudioPlayer::Instance(), &audio);
}

TEST_F(AudioPlayerTest, DestructionUnsubscribesAndGivesUpTheInstance)
{
    const std::size_t listeners = Settings::OnSettingsChanged.Count();
    AudioPlayer& audio = Create();
    EXPECT_EQ(Settings::OnSettingsChanged.Count(), listeners + 1);
    world.Destroy(&audio.Owner());
    EXPECT_EQ(AudioPlayer::Instance(), nullptr);
    EXPECT_EQ(Settings::OnSettingsChanged.Count(), listeners);
    Settings::SetMusicEnabled(false); // must not reach the destroyed player
}

TEST(AudioPlayerDeathTest, PlayingAnEmptyListFailsLoudly)
{
    EXPECT_DEATH(AudioPlayer::GetRandomClip({}), "at least one clip");
}
