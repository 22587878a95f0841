#pragma once
// The game in the window: started by AppInit as on a phone, from the title screen.

#include "app/options.h"
#include "platform/sdl/sdl_app.h"

namespace loopway::app
{
/// Hooks that build the whole game into the shell's World; the exit confirmation's Yes (or closing
/// the window) quits.
platform::GameHooks GameHooks(const Options& options);
} // namespace loopway::app
