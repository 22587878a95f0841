#pragma once
// StatisticsData: the player's own counts as the preference store keeps them under "statistics", a
// JSON object whose keys are the fields below, in this order.

#include <string>
#include <string_view>
#include <vector>

namespace loopway
{
struct StatisticsData
{
    int daysPlayedInARow = 1;
    int skinsPlayedCount = 0;
    int reviveCount = 0;
    int totalDeathCount = 0;
    int deathsByProjectile = 0;
    /// Local date and time of the last start of the game ("YYYY-MM-DDTHH:MM:SS"); empty when fresh.
    std::string lastDatePlayed;
    /// Index i holds the deaths on level index i.
    std::vector<int> deathsByLevel;
    /// Skin enumeration names a level was started with.
    std::vector<std::string> playedSkins;
    /// Level indices completed in regular runs since the day changed.
    std::vector<int> levelsPassedToday;

    bool operator==(const StatisticsData&) const = default;

    /// The record as JSON text, keys in field order.
    std::string ToJson() const;
    /// The same text into `out` (replacing what it held); allocates only when `out` must grow, so a
    /// record saved at every death reuses one buffer.
    void WriteJson(std::string& out) const;
    /// Reads stored text. Text that is not a JSON object gives the fresh record; inside an object, a
    /// key that is missing keeps its fresh value, and one whose value does not fit (wrong type, out of
    /// int range) keeps its fresh value too, so one bad field never costs the others. Each fault is
    /// appended to `faults` (when given) as one readable phrase.
    static StatisticsData FromJson(std::string_view text, std::vector<std::string>* faults = nullptr);
};
} // namespace loopway
