#pragma once
// Per-level figures from recorded plays. Each simulated player of a level tries attempt after
// attempt (each attempt one headless run with its own seed) until it wins or gives up; the level's
// share of players who passed and the average attempts of those who passed follow from that.
//
// The plays come from the game's bot, not from people: the figures say how hard a level is for the
// bot, which tracks the difficulty curve, and nothing about real players.

#include "stats/global_player_statistics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::statistics_builder
{
/// One attempt of one simulated player, as recorded.
struct RecordedPlay
{
    int level = 0;   // 1-based
    int player = 0;  // 0-based, per level
    int attempt = 0; // 0-based, per player
    std::int64_t seed = 0;
    /// The run's outcome as the headless report gives it: "won", "died" or "timeout".
    std::string outcome;

    bool Won() const { return outcome == "won"; }
};

/// The outcome of a `loopway --headless` report line; nullopt with `fault` set when the line is not a
/// report of the expected level.
std::optional<std::string> ParseRunReport(std::string_view line, int expectedLevel, std::string& fault);

/// One recording line: {"level":L,"player":P,"attempt":A,"seed":S,"outcome":"won"}.
std::string WriteRecordedPlay(const RecordedPlay& play);
/// Reads a recording line back; nullopt with `fault` set when it does not fit.
std::optional<RecordedPlay> ParseRecordedPlay(std::string_view line, std::string& fault);

/// The table of the levels that at least one player passed, ordered by level. A player passed when
/// one of its first `giveUpAfter` attempts was won; its attempts count up to and with that win.
/// Players whose recording stops before a win and before `giveUpAfter` attempts did not finish and
/// are left out; levels where nobody passed get no row (the game then offers no statistics).
LevelStatistics Summarise(const std::vector<RecordedPlay>& plays, int giveUpAfter);

/// The data file's text: {"levels":[{"level":..,"avg_runs_per_user":..,"users_percent_of_total":..}]},
/// averages to two decimals and shares to four, one row per line.
std::string WriteStatisticsFile(const LevelStatistics& table);
} // namespace loopway::statistics_builder
