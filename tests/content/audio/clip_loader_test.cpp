// The sounds made on a worker: the owner's end stops the work between clips and leaves no thread
// behind, and a synthesis told to stop makes no more clips and stores nothing.

#include "content/audio/audio_clips_builder.h"
#include "content/audio/clip_cache.h"
#include "content/audio/clip_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

using namespace loopway;

namespace
{
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

bool ThreadAlive(pid_t tid)
{
    return std::filesystem::exists("/proc/self/task/" + std::to_string(tid));
}
} // namespace

TEST(AudioClipLoaderTest, EndingTheOwnerStopsTheWorkAndLeavesNoThread)
{
    // Threads of earlier tests may still be ending in a one-process run, so the worker is looked for
    // by its id, and the count may only have gone down by the time the owner is gone.
    std::atomic<pid_t> workerTid{0};
    int during = 0;
    std::atomic<bool> sawStop{false};
    {
        AudioClipLoader loader(AudioClipLoader::Job(
            [&](const std::atomic<bool>& stop)
            {
                workerTid = pid_t(gettid());
                // A long synthesis that looks at the flag between its clips; the bound only keeps a
                // broken owner (one that joins without asking to stop) from hanging the suite.
                for (int clip = 0; clip < 60000 && !stop.load(); ++clip)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sawStop = stop.load();
                return ClipCacheResult{};
            }));
        while (workerTid == 0)
            std::this_thread::yield();
        during = ThreadCount();
        EXPECT_TRUE(ThreadAlive(workerTid));
        EXPECT_FALSE(loader.Ready());
        EXPECT_FALSE(loader.Take().has_value());
    }
    // Joined, not abandoned: the worker was told to stop and has ended.
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(ThreadAlive(workerTid));
    EXPECT_LT(ThreadCount(), during);
}

TEST(AudioClipLoaderTest, AFinishedResultIsTakenOnceTheWorkerHasEnded)
{
    std::atomic<pid_t> workerTid{0};
    AudioClipLoader loader(AudioClipLoader::Job(
        [&](const std::atomic<bool>&)
        {
            workerTid = pid_t(gettid());
            ClipCacheResult result;
            result.FromCache = true;
            result.Clips.Steps = engine::AudioClip("steps", 1, std::vector<float>(8, 0.25f));
            return result;
        }));
    while (!loader.Ready())
        std::this_thread::yield();
    std::optional<ClipCacheResult> result = loader.Take();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->FromCache);
    EXPECT_EQ(result->Clips.Steps.Frames(), 8);
    EXPECT_FALSE(ThreadAlive(workerTid));
}

TEST(AudioClipLoaderTest, ClipsAreMadeOneByOneUntilStopIsSet)
{
    // The stop is set while the second clip is made: it is finished, the third is never started.
    std::atomic<bool> stop{false};
    int made = 0;
    auto make = [&]
    {
        if (++made == 2)
            stop = true;
        return engine::AudioClip("clip", 1, std::vector<float>(4, 0.0f));
    };
    std::vector<engine::AudioClip> list;
    EXPECT_FALSE(audio_content::AddClips(list, &stop, make, make, make));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(list.size(), 2u);

    // Without a stop every clip is made.
    made = 0;
    list.clear();
    EXPECT_TRUE(audio_content::AddClips(list, nullptr, make, make, make));
    EXPECT_EQ(list.size(), 3u);
}

TEST(AudioClipLoaderTest, AStoppedSynthesisGivesNoClipsAndStoresNothing)
{
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("loopway-clip-loader-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory);
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(BuildAudioClips(stop).has_value());
    const ClipCacheResult result = LoadOrBuildAudioClips(directory, &stop);
    EXPECT_TRUE(result.Stopped);
    EXPECT_FALSE(result.Stored);
    EXPECT_FALSE(result.FromCache);
    EXPECT_TRUE(result.Clips.Music.empty());
    EXPECT_FALSE(std::filesystem::exists(ClipCacheFile(directory)));
    std::filesystem::remove_all(directory);
}
