#pragma once
// The clips read or synthesised on a worker thread at start-up, owned by whoever started them: its
// end stops the work (between two clips) and joins the thread, so no thread outlives the game that
// started it (a fork, as a death test makes, then finds none running) and a quit during the
// synthesis waits for one clip at most.

#include "content/audio/clip_cache.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace loopway
{
class AudioClipLoader
{
  public:
    /// The work: reads stop between its steps and gives up once it is set.
    using Job = std::function<ClipCacheResult(const std::atomic<bool>& stop)>;

    /// LoadOrBuildAudioClips(directory) on the worker.
    explicit AudioClipLoader(std::optional<std::filesystem::path> directory);
    explicit AudioClipLoader(Job job);
    /// Asks the work to stop and waits for the worker to end.
    ~AudioClipLoader();
    AudioClipLoader(const AudioClipLoader&) = delete;
    AudioClipLoader& operator=(const AudioClipLoader&) = delete;

    /// The work has ended; Result may be taken.
    bool Ready() const { return mReady.load(std::memory_order_acquire); }
    /// The work's result once Ready (the worker has ended by then); empty before.
    std::optional<ClipCacheResult> Take();

  private:
    std::atomic<bool> mStop{false};
    std::atomic<bool> mReady{false};
    ClipCacheResult mResult;
    std::thread mWorker;
};
} // namespace loopway
