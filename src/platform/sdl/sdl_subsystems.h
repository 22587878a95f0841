#pragma once
// SDL2 counts each subsystem's initialisations in plain variables, and the audio device is opened on
// a worker thread: every SDL_InitSubSystem and SDL_QuitSubSystem of ours runs under this one lock.

#include <mutex>

namespace loopway::platform
{
std::unique_lock<std::mutex> LockSdlSubsystems();
} // namespace loopway::platform
