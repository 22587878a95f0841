#pragma once
// `loopway --verify-levels`: plays every shipped level with the bot, several seeds each, one child
// process per run (`loopway --headless --level N --autoplay --seed S`; engine state is global, so runs
// never share a process), as many at once as there are cores. Prints per level the win rate, the mean
// painted share at the end, the mean seconds to a win and the deaths; then the levels below the
// threshold and the mean win rate of every stage of ten levels, so the difficulty curve shows.

#include "app/options.h"

#include <string>
#include <vector>

namespace loopway::app
{
/// Parses "A-B", "N" or a comma list of those ("1,2,11-20") into sorted, distinct level numbers
/// within 1..levelCount. False with a message naming the fault otherwise.
bool ParseLevelList(const std::string& text, int levelCount, std::vector<int>& levels, std::string& error);

/// Runs the verification; exit code 0 when every level's win rate reaches the threshold, 1 when one
/// does not (or a run failed), 2 for a bad command line.
int RunVerifyLevels(const Options& options);
} // namespace loopway::app
