#pragma once
// The publisher SDK the game starts with, from the command line: the sandbox SDK (--sdk sandbox, the
// window's default) or none (--sdk none, the headless default, so bot runs and tests stay as they
// were). --sdk-scenario FILE chooses the sandbox's answers ahead; headless, its screens answer
// themselves after half a second unless the scenario says otherwise.

#include "app/options.h"

namespace loopway
{
namespace engine
{
class World;
}
} // namespace loopway

namespace loopway::app
{
struct ShotScreen;

/// Installs the sandbox behind VelaMgr when the options ask for it. A scenario file that cannot be
/// read or understood gets one error naming the file and the fault, and nothing is installed: the
/// game runs on its null services. Installs the reachability test (the platform's, in the window)
/// with the sandbox's forced-offline switch on top. Call after the data directory is set, before
/// AppInit.
/// A screenshot run (`shot`) takes the sandbox only for the screens that show it (and its screens then
/// wait for the director's taps), so the other pictures stay as they were.
void InstallSdk(const Options& options, engine::World& world, bool headless,
                const ShotScreen* shot = nullptr);
/// Removes the installed SDK and its screens; call after AppInit is gone, while the World lives.
void UninstallSdk();
/// "sandbox" or "none": what --sdk means for this run.
const char* SdkChoice(const Options& options, bool headless, const ShotScreen* shot = nullptr);
} // namespace loopway::app
