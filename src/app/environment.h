#pragma once
// Where the game reads its data and keeps the player's progress, from the command line.

#include "app/options.h"

namespace loopway::app
{
/// Points resources at --assets, the user data directory at --data-dir, and opens the durable
/// preference store there. Call once, before anything reads a level or a stored value.
void ApplyEnvironment(const Options& options);
} // namespace loopway::app
