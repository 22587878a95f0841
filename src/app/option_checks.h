#pragma once
// The checks of a parsed command line that need more than one option or the file system: options
// that only mean something with another, and the files and folders named, so that a path the run
// cannot use is refused before anything starts instead of failing, or silently doing nothing, later.

#include "app/options.h"

#include <string>

namespace loopway::app
{
/// The first fault of `options` as one line ("--script needs --headless", "--data-dir 'x': is a
/// file, not a folder"), or empty when the run can start. May create the --data-dir folder and the
/// --analytics-log file, as the run would.
std::string FindOptionFault(const Options& options);
} // namespace loopway::app
