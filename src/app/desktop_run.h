#pragma once
// `loopway` in a window: the SDL shell with the game built into its World.

#include "app/options.h"
#include "platform/sdl/sdl_app.h"

namespace loopway::app
{
/// Opens the window and runs the game the hooks build (real time, or one screenshot with
/// --screenshot); returns the process exit code.
int RunDesktop(const Options& options, const platform::GameHooks& hooks);
} // namespace loopway::app
