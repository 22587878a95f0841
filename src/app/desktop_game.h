#pragma once
// The game in the window: the level view, the runner and its obstacles, played with the one touch.

#include "app/options.h"
#include "platform/sdl/sdl_app.h"

namespace loopway::app
{
/// Hooks that build the game into the shell's World. The level played is --level (1 by default);
/// a won level moves on to the next, a lost one starts again.
platform::GameHooks GameHooks(const Options& options);
} // namespace loopway::app
