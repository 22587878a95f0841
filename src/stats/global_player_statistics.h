#pragma once
// GlobalPlayerStatistics: per-level figures about all players (the share that passed a level and the
// average attempts it took), read once, on first use, from the data file "statistics" shipped with
// the game (through FileService; not the preference key of the same name):
//
//     {"levels": [{"level": 1, "avg_runs_per_user": 1.4, "users_percent_of_total": 0.92}, ...]}
//
// A missing or malformed file logs one error naming the file and the fault and leaves the table
// empty, so no level has statistics and the post-run screen offers none. The table never changes
// after it is read.

#include <string_view>
#include <vector>

namespace loopway
{
/// One row of the global table.
struct LevelStatisticsEntry
{
    /// The level number, 1-based.
    int level = 0;
    /// Average attempts a player needed to pass the level.
    float avg_runs_per_user = 0;
    /// Share of all players who passed the level, as a fraction (0.45 is 45 %).
    float users_percent_of_total = 0;

    float AverageAttempts() const { return avg_runs_per_user; }
    float PlayerPercentage() const { return users_percent_of_total; }
    bool operator==(const LevelStatisticsEntry&) const = default;
};

/// The data file's record.
struct LevelStatistics
{
    std::vector<LevelStatisticsEntry> levels;
};

class GlobalPlayerStatistics
{
  public:
    static constexpr std::string_view FILE_NAME = "statistics";

    /// Index of the first row whose level is levelIndex + 1, or -1.
    static int GetEntryIndexForLevel(int levelIndex);
    static bool HasStatisticsForLevel(int levelIndex) { return GetEntryIndexForLevel(levelIndex) >= 0; }
    /// The level's row; asserts when HasStatisticsForLevel does not hold (callers check first).
    static const LevelStatisticsEntry& GetStatisticsForLevel(int levelIndex);
    /// The whole table (read on first use).
    static const LevelStatistics& Table();

    /// Parses the file's text; false with the fault in `fault` (and an empty table) when it does not fit.
    /// A row needs an int level of at least 1, a finite avg_runs_per_user of at least 0 and a
    /// users_percent_of_total from 0 to 1.
    static bool Parse(std::string_view text, LevelStatistics& out, std::string& fault);
    /// Forgets the table, so the next use reads the file again (tests).
    static void Reset();

  private:
    static void EnsureLoaded();
    static inline bool smLoaded = false;
    static inline LevelStatistics smStatistics;
};
} // namespace loopway
