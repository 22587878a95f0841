/*
 * Builds the game's clips once and measures the samples themselves: level, offset, loop seams,
 * edges, length and repeatability. AllClips flattens the record into one list with a loop flag,
 * and that flag decides whether a clip is held to the seam rule or to the silent-edge rule. The
 * tests only read the shared record, so their order does not matter.
 */
#include "content/audio/audio_clips_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using loopway::AudioClip;
using loopway::AudioClips;
using loopway::BuildAudioClips;

namespace
{
struct Entry
{
    // Points into the AudioClips given to AllClips, which must outlive the entries.
    const AudioClip* clip;
    bool loop;
};

// Every clip of the record, each marked as loop or one-shot (the way the game plays it).
std::vector<Entry> AllClips(const AudioClips& c)
{
    // The order is fixed, so entry i of two records is the same clip; the determinism test pairs
    // them by index. A list missing here would escape the sample checks.
    std::vector<Entry> all;
    auto add = [&](const std::vector<AudioClip>& list, bool loop)
    {
        for (const AudioClip& clip : list)
            all.push_back({&clip, loop});
    };
    add(c.Music, true);
    add(c.WinMusic, false);
    // Unlike the win music this one loops, so its seam is tested and its edges need not be silent.
    add(c.DeathMusic, true);
    add(c.Jump, false);
    add(c.JumpVoice, false);
    add(c.JumpingBall, false);
    add(c.Grounding, false);
    add(c.Death, false);
    add(c.DeathVoice, false);
    all.push_back({&c.Steps, true});
    add(c.LevelWin, false);
    add(c.CannonShot, false);
    all.push_back({&c.Rebound, false});
    add(c.LevelUp, false);
    add(c.ButtonPress, false);
    return all;
}

// Set LOOPWAY_AUDIO_DUMP to a folder to get every clip as a 16-bit WAV for listening.
void DumpWav(const std::string& folder, const AudioClip& clip)
{
    // The stream does not create folders, so the folder must exist already.
    std::ofstream out(folder + "/" + clip.Name() + ".wav", std::ios::binary);
    // Writes the bytes as they lie in memory; WAV wants little-endian, so this relies on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Counts samples over all channels: 1000 stereo frames are 2000 samples, or 4000 bytes of
    // data.
    std::uint32_t samples = std::uint32_t(clip.Frames() * clip.Channels());
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM.
    u16(1);
    u16(std::uint16_t(clip.Channels()));
    u32(AudioClip::SAMPLE_RATE);
    u32(AudioClip::SAMPLE_RATE * std::uint32_t(clip.Channels()) * 2);
    u16(std::uint16_t(clip.Channels() * 2));
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // Scales -1..1 to 16 bits; 0.5 gives 16383.5, which lrint by default rounds to the even 16384.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(std::uint16_t(std::int16_t(std::lrint(clip.Data()[i] * 32767.0f))));
}

class AudioClipsTest : public testing::Test
{
  protected:
    // Built once for the whole suite, since synthesis is too slow to repeat for each test.
    static void SetUpTestSuite() { smClips = new AudioClips(BuildAudioClips()); }
    static void TearDownTestSuite()
    {
        delete smClips;
        smClips = nullptr;
    }
    static inline AudioClips* smClips = nullptr;
};
} // namespace

TEST_F(AudioClipsTest, EveryListTheGameNamesIsFilled)
{
    const AudioClips& c = *smClips;
    EXPECT_EQ(c.Music.size(), 3u); // slow, standard, fast
    EXPECT_GE(c.LevelWin.size(), 8u);
    for (const std::vector<AudioClip>* list :
         {&c.WinMusic, &c.DeathMusic, &c.Jump, &c.JumpVoice, &c.JumpingBall, &c.Grounding, &c.Death,
          &c.DeathVoice, &c.CannonShot, &c.LevelUp, &c.ButtonPress})
        EXPECT_FALSE(list->empty());
    EXPECT_FALSE(c.Steps.IsEmpty());
    EXPECT_FALSE(c.Rebound.IsEmpty());
}

TEST_F(AudioClipsTest, ClipsAreCleanAudibleAndBelowFullScale)
{
    const char* dump = std::getenv("LOOPWAY_AUDIO_DUMP");
    for (const Entry& e : AllClips(*smClips))
    {
        const AudioClip& clip = *e.clip;
        SCOPED_TRACE(clip.Name());
        // The averages divide by the frame count and the edge checks read the last frame, so an
        // empty clip must stop the test here.
        ASSERT_GT(clip.Frames(), 0);
        ASSERT_TRUE(clip.Channels() == 1 || clip.Channels() == 2);
        if (dump)
            DumpWav(dump, clip);
        for (int ch = 0; ch < clip.Channels(); ++ch)
        {
            double sum = 0, squares = 0;
            float peak = 0;
            for (int i = 0; i < clip.Frames(); ++i)
            {
                float s = clip.Sample(i, ch);
                ASSERT_TRUE(std::isfinite(s));
                peak = std::max(peak, std::fabs(s));
                sum += s;
                squares += double(s) * s;
            }
            double mean = sum / clip.Frames();
            double rms = std::sqrt(squares / clip.Frames());
            EXPECT_LT(peak, 1.0f);
            EXPECT_GT(peak, 0.1f) << "channel " << ch << " is nearly silent";
            EXPECT_GT(rms, 0.005) << "channel " << ch;
            // A mean away from zero wastes headroom and can click where a clip starts or stops.
            EXPECT_LT(std::fabs(mean), 0.003) << "DC offset on channel " << ch;
        }
        if (e.loop)
        {
            // The mixer treats a seam as continuous when its step is no larger than the clip's own
            // steps; a loop must also not jump more than its typical neighbouring samples do.
            for (int ch = 0; ch < clip.Channels(); ++ch)
            {
                // A loop must join by its own samples, with no correction needed at the seam.
                EXPECT_EQ(clip.SeamOffset(ch), 0.0f);
                double squares = 0;
                for (int i = 1; i < clip.Frames(); ++i)
                {
                    double d = clip.Sample(i, ch) - clip.Sample(i - 1, ch);
                    squares += d * d;
                }
                double rmsStep = std::sqrt(squares / (clip.Frames() - 1));
                float seam = std::fabs(clip.Sample(0, ch) - clip.Sample(clip.Frames() - 1, ch));
                // With a typical step of 0.01 the jump from last to first sample must stay below
                // 0.041; the small constant leaves room for very quiet loops.
                EXPECT_LT(seam, 4.0 * rmsStep + 1e-3) << "loop seam of channel " << ch;
            }
        }
        else
        {
            for (int ch = 0; ch < clip.Channels(); ++ch)
            {
                // A one-shot starts from silence and returns to it, so near-zero ends keep it from
                // clicking.
                EXPECT_LT(std::fabs(clip.Sample(0, ch)), 1e-3f);
                EXPECT_LT(std::fabs(clip.Sample(clip.Frames() - 1, ch)), 1e-3f);
            }
        }
    }
}

TEST_F(AudioClipsTest, MusicLoopsAreWholeBarsAtDistinctTempos)
{
    const AudioClips& c = *smClips;
    // 8 bars of 4 beats at 90, 120 and 150 bpm.
    const double bpm[3] = {90, 120, 150};
    // 32 beats last 21.33 s at 90 bpm, 16 s at 120 and 12.8 s at 150; a frame more or less would
    // put the loop off the beat.
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(c.Music[std::size_t(m)].Frames(), int(8 * 4 * 60.0 / bpm[m] * AudioClip::SAMPLE_RATE)) << m;
    for (const AudioClip& music : c.Music)
        EXPECT_EQ(music.Channels(), 2);
    // The one-shot stingers stay short next to the win jingle.
    for (const AudioClip& win : c.LevelWin)
        EXPECT_LT(win.Length(), 3.0f) << win.Name();
}

TEST_F(AudioClipsTest, SynthesisIsDeterministic)
{
    AudioClips again = BuildAudioClips();
    std::vector<Entry> a = AllClips(*smClips);
    std::vector<Entry> b = AllClips(again);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ(a[i].clip->Frames(), b[i].clip->Frames()) << a[i].clip->Name();
        std::size_t n = std::size_t(a[i].clip->Frames()) * std::size_t(a[i].clip->Channels());
        // Compares exact floats with no tolerance, so any state carried over from the first build
        // would show.
        EXPECT_TRUE(std::equal(a[i].clip->Data(), a[i].clip->Data() + n, b[i].clip->Data()))
            << a[i].clip->Name();
    }
}
