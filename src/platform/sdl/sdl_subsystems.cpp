#include "platform/sdl/sdl_subsystems.h"

namespace loopway::platform
{
std::unique_lock<std::mutex> LockSdlSubsystems()
{
    // Never destroyed: a worker left to finish may still take it while the process exits.
    static std::mutex* const mutex = new std::mutex;
    return std::unique_lock<std::mutex>(*mutex);
}
} // namespace loopway::platform
