#pragma once
// Turns the difficulty curve into the shipped level files. Output depends only on the curve, the
// level count and the seed: the same inputs always give byte-identical files.

#include "game/gld.h"
#include "level_generator/curve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace loopway::tools
{
struct GeneratedFile
{
    std::string name; // "level_info.json", "level_1.json", …
    std::string text;
};

struct GenerateResult
{
    std::vector<GeneratedFile> files; // level_info first, then the levels in order
    std::string error;                // empty on success; names the level and the fault otherwise
    bool Ok() const { return error.empty(); }
};

/// Every level file for levels 1…count, each checked with the game's own parser.
GenerateResult GenerateLevels(const Curve& curve, int count, uint64_t seed);

/// Whether the one-based level is marked "difficult": the last of each stage and every
/// difficultEvery-th level, never the tutorial level.
bool IsDifficult(const Curve& curve, int levelNumber);

/// Highest point (plane units above the ground) of a jump pressed for `holdTicks` ticks (1: the
/// shortest, released the next tick), integrated as the game's jump and physics systems do.
double TapPeakHeight(const Gld::Jump& jump, double tickSeconds = 1.0 / 120, int holdTicks = 1);

/// Empty when the jump gives a press length a felt height: a one-tick press at most 0.55 of a
/// full hold's peak, a 100 ms press at most 0.75, a full hold (400 ms) within 10 % of maxHeight.
std::string CheckJumpRange(const Gld::Jump& jump, double tickSeconds = 1.0 / 120);

/// Empty when the definition suits the first-run tutorial, else what is wrong with it.
std::string CheckTutorialLevel(const Gld::LevelDefinition& level);

/// "#RRGGBB" turned around the colour wheel by the given degrees (saturation and value kept).
std::string ShiftHue(const std::string& color, double degrees);
} // namespace loopway::tools
