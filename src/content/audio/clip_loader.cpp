#include "content/audio/clip_loader.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <utility>

namespace loopway
{
AudioClipLoader::AudioClipLoader(std::optional<std::filesystem::path> directory)
    : AudioClipLoader(Job([directory = std::move(directory)](const std::atomic<bool>& stop)
                          { return LoadOrBuildAudioClips(directory, &stop); }))
{
}

AudioClipLoader::AudioClipLoader(Job job)
{
    mWorker = std::thread(
        [this, job = std::move(job)]
        {
#ifdef __linux__
            // Below the main thread and the renderer's: the first frames come first.
            setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#endif
            mResult = job(mStop);
            mReady.store(true, std::memory_order_release);
        });
}

AudioClipLoader::~AudioClipLoader()
{
    mStop.store(true, std::memory_order_relaxed);
    if (mWorker.joinable())
        mWorker.join();
}

std::optional<ClipCacheResult> AudioClipLoader::Take()
{
    if (!Ready())
        return std::nullopt;
    if (mWorker.joinable())
        mWorker.join(); // it has only its return left
    return std::move(mResult);
}
} // namespace loopway
