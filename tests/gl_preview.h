#pragma once
// Picture tests on real GLES 2: one hidden offscreen window per test process, and the folder the
// pictures go to (LOOPWAY_PREVIEW_DIR to keep them, else the test's temporary folder).

#include "engine/core/log.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace loopway::test
{
/// The process's offscreen window, or null when no GLES 2 context can be made here; `reason` (if
/// given) receives the driver's complaint. Never destroyed on purpose: unloading the GL driver
/// mid-run leaves its own allocations unreachable, which the leak checker would blame on us.
inline platform::SdlWindow* OffscreenWindow(std::string* reason = nullptr)
{
    static std::string failure;
    static platform::SdlWindow* window = []
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // no display needed; an existing choice wins
        auto previous = engine::Log::SetSink([](engine::LogLevel, std::string_view, std::string_view message)
                                             { failure = message; });
        platform::SdlWindow* w =
            platform::SdlWindow::Create({"loopway test", 64, 64, false, true, false}).release();
        engine::Log::SetSink(std::move(previous));
        return w;
    }();
    if (reason)
        *reason = failure;
    return window;
}

/// Where picture tests write their PNGs.
inline std::string PreviewDir()
{
    const char* dir = std::getenv("LOOPWAY_PREVIEW_DIR");
    return dir && *dir ? std::string(dir) : ::testing::TempDir();
}
} // namespace loopway::test
