#pragma once
// `loopway --headless`: run the world without a window and print one JSON report line.

#include "app/options.h"

namespace loopway::app
{
/// Runs headless as the options say; returns the process exit code.
int RunHeadless(const Options& options);
} // namespace loopway::app
