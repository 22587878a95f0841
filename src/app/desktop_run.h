#pragma once
// `loopway` in a window: the SDL shell with the game built into its World.

#include "app/options.h"

namespace loopway::app
{
class DesktopGame;

/// Opens the window and runs the game (real time; one screenshot with --screenshot, of the --show
/// screen when given; every named screen with --screenshots); returns the process exit code.
int RunDesktop(const Options& options, DesktopGame& game);
} // namespace loopway::app
