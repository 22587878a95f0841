/*
 * Finds a free screenshot name by trying to create each numbered file in turn, resuming where the
 * previous call stopped.
 */
#include "platform/sdl/screenshot_series.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace loopway::platform
{
std::optional<std::filesystem::path> ScreenshotSeries::Claim()
{
    for (; mNext <= MAX_NUMBER; ++mNext)
    {
        char name[32];
        // The width is a minimum: 7 gives screenshot-0007.png, 12345 gives screenshot-12345.png.
        std::snprintf(name, sizeof name, "screenshot-%04d.png", mNext);
        std::filesystem::path path = mDirectory / name;
        // "x": fails if the file exists, atomically, instead of a check then a write.
        if (std::FILE* file = std::fopen(path.c_str(), "wbx"))
        {
            std::fclose(file);
            ++mNext;
            return path;
        }
        // Only a taken name moves the search on; any other error ends it with mNext unchanged, so
        // a later call retries the same number.
        if (errno != EEXIST)
        {
            engine::Log::Error("Screenshot", engine::Format("cannot create '{0}': {1}", path.string(),
                                                            std::strerror(errno)));
            return std::nullopt;
        }
    }
    engine::Log::Error("Screenshot", engine::Format("'{0}' already holds screenshots up to number {1}",
                                                    mDirectory.string(), MAX_NUMBER));
    return std::nullopt;
}
} // namespace loopway::platform
