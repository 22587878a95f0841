#pragma once
// Scripted input for headless runs: when the touch goes down and up, in seconds of game time.
//
// File format, one event per line:
//     # a short tap, then a long hold
//     press 1.25
//     release 1.40
//     press 3
//     release 3.6
// Blank lines and everything after '#' are ignored. Times are seconds >= 0, never decreasing;
// presses and releases alternate, starting with a press. A final press may stay unreleased.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::platform
{
struct ScriptedTouch
{
    enum class Kind
    {
        Press,
        Release,
    };
    Kind What;
    double Time; // seconds since the run started
};

struct InputScript
{
    std::vector<ScriptedTouch> Events; // in time order
};

/// Parses script text; on a bad line logs one error "<file>:<line>: <fault>" and returns nothing.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string_view fileName);
/// A script is a few lines per touch; a larger file is refused rather than read without bound.
inline constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t(1) << 20;

/// Reads and parses a script file; a missing file, one that is not a regular file (a directory, a
/// device) or one over MAX_SCRIPT_BYTES is an error naming it.
std::optional<InputScript> LoadInputScript(const std::string& path);
} // namespace loopway::platform
