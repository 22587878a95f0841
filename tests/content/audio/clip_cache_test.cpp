// The sound cache: what is written reads back sample for sample, and any file that is not exactly
// what this synthesiser wrote is refused (so the clips are synthesised again), never trusted.

#include "content/audio/clip_cache.h"
#include "content/audio/synth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace loopway;
using engine::AudioClip;

namespace
{
// Saves small made-up clips to a cache file, loads them back and compares them, then damages the
// file in different ways and expects each load to be refused. Tone makes a rising ramp, sample i
// being i * step - 0.5, so a shifted or swapped sample is noticed: "slow" has 600 samples from
// -0.5 to about 0.099. Names, lengths and steps differ between clips, so mixed-up lists are
// noticed as well. Each test works in a folder of its own that is removed before and after.
AudioClip Tone(const std::string& name, int channels, int frames, float step)
{
    std::vector<float> samples(std::size_t(frames * channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) * step - 0.5f;
    return AudioClip(name, channels, std::move(samples));
}

// Small stand-ins for every list (synthesising the real ones takes seconds in a sanitizer build).
AudioClips SmallClips()
{
    AudioClips clips;
    clips.Music = {Tone("slow", 2, 300, 0.001f), Tone("standard", 2, 200, 0.002f),
                   Tone("fast", 2, 100, 0.003f)};
    clips.WinMusic = {Tone("win", 2, 50, 0.01f)};
    clips.DeathMusic = {Tone("calm", 2, 80, 0.004f)};
    // Two clips in one list, one frame apart in length, so a wrong order or a wrong count fails.
    clips.Jump = {Tone("jump", 1, 40, 0.02f), Tone("jump2", 1, 41, 0.021f)};
    clips.Steps = Tone("steps", 1, 64, 0.01f);
    clips.LevelWin = {Tone("w1", 1, 10, 0.05f)};
    clips.CannonShot = {Tone("shot", 1, 12, 0.04f)};
    clips.Rebound = Tone("spring", 1, 9, 0.06f);
    clips.ButtonPress = {Tone("click", 1, 5, 0.1f)};
    return clips; // the other lists stay empty, which the cache must keep too
}

// A failed ASSERT leaves only this helper; the calling test goes on to its next comparison.
void ExpectSame(const AudioClip& a, const AudioClip& b)
{
    ASSERT_EQ(a.Name(), b.Name());
    ASSERT_EQ(a.Channels(), b.Channels());
    ASSERT_EQ(a.Frames(), b.Frames());
    // An empty clip may have no sample buffer, and memcmp must not be given a null pointer even
    // for zero bytes.
    if (a.Frames() > 0)
    {
        // Compares bits rather than values, so even a sign change on a zero would count as a
        // difference.
        EXPECT_EQ(std::memcmp(a.Data(), b.Data(), std::size_t(a.Frames() * a.Channels()) * sizeof(float)), 0)
            << a.Name();
    }
}

void ExpectSame(const std::vector<AudioClip>& a, const std::vector<AudioClip>& b)
{
    // Must stop on unequal sizes, because the loop indexes both lists by the length of the first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ExpectSame(a[i], b[i]);
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A default-made iterator marks the end of the stream; a file that cannot be opened reads as
    // an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller loads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ClipCacheTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder.
        mDirectory =
            std::filesystem::temp_directory_path() / ("loopway-clip-cache-" + std::to_string(getpid()));
        // Clears what an aborted run with the same id may have left, and makes sure the first save
        // finds no folder.
        std::filesystem::remove_all(mDirectory);
        mFile = ClipCacheFile(mDirectory);
    }
    void TearDown() override { std::filesystem::remove_all(mDirectory); }

    std::filesystem::path mDirectory, mFile;
};
} // namespace

TEST_F(ClipCacheTest, WrittenClipsReadBackSampleForSampleUnderTheSynthVersionsName)
{
    const AudioClips clips = SmallClips();
    ASSERT_TRUE(SaveClipCache(mFile, clips)) << "the folder is created as needed";
    // A file of an older synthesiser is never read again: it goes with the next write.
    WriteAll(mDirectory / "audio-clips-v0.bin", "old sounds");
    ASSERT_TRUE(SaveClipCache(mFile, clips));
    EXPECT_NE(mFile.filename().string().find("v" + std::to_string(synth::VERSION)), std::string::npos);
    // Exactly one entry may remain, the cache file itself: this covers the old v0 file as well as
    // any temporary one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDirectory), {}), 1)
        << "no temporary file left";

    const std::optional<AudioClips> loaded = LoadClipCache(mFile);
    ASSERT_TRUE(loaded.has_value());
    ExpectSame(loaded->Music, clips.Music);
    ExpectSame(loaded->WinMusic, clips.WinMusic);
    ExpectSame(loaded->DeathMusic, clips.DeathMusic);
    ExpectSame(loaded->Jump, clips.Jump);
    ExpectSame(loaded->JumpVoice, clips.JumpVoice);
    ExpectSame(loaded->Steps, clips.Steps);
    ExpectSame(loaded->LevelWin, clips.LevelWin);
    ExpectSame(loaded->CannonShot, clips.CannonShot);
    ExpectSame(loaded->Rebound, clips.Rebound);
    ExpectSame(loaded->ButtonPress, clips.ButtonPress);
    // The seam fix is computed again from the samples, as for a synthesised clip.
    EXPECT_EQ(loaded->Music[0].SeamOffset(1), clips.Music[0].SeamOffset(1));

    // LoadOrBuild takes the cache (the stand-ins prove nothing was synthesised).
    const ClipCacheResult result = LoadOrBuildAudioClips(mDirectory);
    // A build from scratch would also return clips, so the flag and the ramp samples together show
    // where these came from.
    EXPECT_TRUE(result.FromCache);
    ExpectSame(result.Clips.Music, clips.Music);
}

TEST_F(ClipCacheTest, AFileThatIsNotExactlyWhatWasWrittenIsRefused)
{
    ASSERT_TRUE(SaveClipCache(mFile, SmallClips()));
    const std::string good = ReadAll(mFile);
    // Makes sure the cuts and byte offsets used below lie inside the file.
    ASSERT_GT(good.size(), 64u);
    // A constant known at compile time, which is why the lambda below can use it without capturing
    // it.
    const std::size_t header = 32; // magic, two versions, payload size, checksum

    const struct
    {
        const char* what;
        // Takes its string by value, so a case can edit its copy while the good bytes stay whole
        // for the next one.
        std::function<std::string(std::string)> damage;
    } cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"cut inside the header", [](const std::string& s) { return s.substr(0, 20); }},
        {"cut inside the samples", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        {"one more byte", [](const std::string& s) { return s + "x"; }},
        {"a flipped sample bit",
         [](std::string s)
         {
             // The length and the header stay right, so only a check over the content can notice
             // this.
             s[s.size() - 7] ^= 0x10;
             return s;
         }},
        {"another synth version",
         [](std::string s)
         {
             // The synth version starts at byte 12, after the magic and the first version;
             // flipping its lowest bit always gives another number.
             s[12] ^= 0x01;
             return s;
         }},
        {"a payload size of a terabyte",
         [](std::string s)
         {
             // The size field starts at byte 16, low byte first, so a 1 in its byte 5 stands for
             // 2^40 bytes. The loader has to refuse it rather than try to set aside that much
             // memory.
             s[16 + 5] = 0x01;
             return s;
         }},
        {"text instead", [](const std::string&) { return std::string(100, 'a'); }},
        {"the header alone", [](const std::string& s) { return s.substr(0, header); }},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the good bytes and replaces the whole file, so damage never adds
        // up.
        WriteAll(mFile, c.damage(good));
        EXPECT_FALSE(LoadClipCache(mFile).has_value()) << c.what;
    }
    // With no file at all the loader must return empty as well, which is what a first start looks
    // like.
    std::filesystem::remove(mFile);
    EXPECT_FALSE(LoadClipCache(mFile).has_value()) << "missing";
}
