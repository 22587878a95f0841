/*
 * Turns a JSON text into a checked table and answers lookups by zero-based level index. Lookups go
 * through Table, which has EnsureLoaded read the file on first use and keep the result in static
 * members shared by all callers. Parse is all or nothing: the first bad row empties the output and
 * is named in the fault text.
 */
#include "stats/global_player_statistics.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/file_service.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>

namespace loopway
{
namespace
{
// Beyond any real average (it is shown as a count of attempts).
constexpr int MAX_AVERAGE_RUNS = 100000;

// Gives an empty result for anything but a JSON number, so the string "0.5" is refused while the
// integer 1 passes as 1.0.
std::optional<float> AsNumber(const nlohmann::json& value)
{
    if (!value.is_number())
        return std::nullopt;
    // Checked as a double: a value past the float range would become infinity on the way.
    const double number = value.get<double>();
    // The bound lies well inside the float maximum of about 3.4e38, so the cast below stays
    // finite.
    if (!std::isfinite(number) || std::abs(number) > 1e30)
        return std::nullopt;
    return float(number);
}
} // namespace

bool GlobalPlayerStatistics::Parse(std::string_view text, LevelStatistics& out, std::string& fault)
{
    out.levels.clear();
    fault.clear();
    // The last argument turns exceptions off: a syntax error comes back as a discarded value
    // instead of being thrown.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
    {
        fault = "not valid JSON";
        return false;
    }
    // The order matters: the const operator[] needs an existing key, so contains has to come
    // first.
    if (!json.is_object() || !json.contains("levels") || !json["levels"].is_array())
    {
        fault = "no \"levels\" array";
        return false;
    }
    const nlohmann::json& rows = json["levels"];
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const nlohmann::json& row = rows[i];
        // Shared exit of the row checks: a fault in the third row reads "levels[2]: ..." and the
        // rows already accepted are dropped, so a caller never gets half a table.
        const auto bad = [&](std::string_view what)
        {
            fault = engine::Format("levels[{0}]: {1}", i, what);
            out.levels.clear();
            return false;
        };
        if (!row.is_object())
            return bad("not an object");
        LevelStatisticsEntry entry;
        // Compared as long long, so a number too large for int fails the range test instead of
        // being narrowed into a plausible level. A value written as 1.0 is refused too, being a
        // JSON float.
        if (!row.contains("level") || !row["level"].is_number_integer() ||
            row["level"].get<long long>() < 1 || row["level"].get<long long>() > 1'000'000)
            return bad("\"level\" is not a level number (an int from 1)");
        entry.level = row["level"].get<int>();
        const std::optional<float> runs =
            row.contains("avg_runs_per_user") ? AsNumber(row["avg_runs_per_user"]) : std::nullopt;
        // A missing key and a wrong type both arrive as an empty optional, and testing that first
        // keeps the dereferences valid. Both limits are allowed values.
        if (!runs || *runs < 0 || *runs > MAX_AVERAGE_RUNS)
            return bad(
                engine::Format("\"avg_runs_per_user\" is not a number from 0 to {0}", MAX_AVERAGE_RUNS));
        entry.avg_runs_per_user = *runs;
        const std::optional<float> share =
            row.contains("users_percent_of_total") ? AsNumber(row["users_percent_of_total"]) : std::nullopt;
        if (!share || *share < 0 || *share > 1)
            return bad("\"users_percent_of_total\" is not a fraction from 0 to 1");
        entry.users_percent_of_total = *share;
        out.levels.push_back(entry);
    }
    return true;
}

void GlobalPlayerStatistics::EnsureLoaded()
{
    if (smLoaded)
        return;
    // Set before the read, so a missing or malformed file is tried and logged once, not on every
    // lookup.
    smLoaded = true;
    smStatistics.levels.clear();
    const std::string file(FILE_NAME);
    std::optional<std::string> text = FileService::ReadFile(file);
    if (!text)
    {
        engine::Log::Error(
            "GlobalPlayerStatistics",
            engine::Format("data file \"{0}\" is missing; no level has global statistics", file));
        return;
    }
    std::string fault;
    if (!Parse(*text, smStatistics, fault))
        engine::Log::Error(
            "GlobalPlayerStatistics",
            engine::Format("data file \"{0}\": {1}; no level has global statistics", file, fault));
}

const LevelStatistics& GlobalPlayerStatistics::Table()
{
    EnsureLoaded();
    return smStatistics;
}

int GlobalPlayerStatistics::GetEntryIndexForLevel(int levelIndex)
{
    const auto& rows = Table().levels;
    // Index 4 matches the row with level 5. Rows may come in any order, and of duplicates the
    // first one wins.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].level - 1 == levelIndex) // level is at least 1, so this cannot overflow
            return int(i);
    return -1;
}

const LevelStatisticsEntry& GlobalPlayerStatistics::GetStatisticsForLevel(int levelIndex)
{
    const int index = GetEntryIndexForLevel(levelIndex);
    LOOPWAY_ASSERT(index >= 0,
                   "GetStatisticsForLevel for a level without a row; check HasStatisticsForLevel first");
    // The reference points into the static vector, so it must not be kept across a Reset.
    return Table().levels[std::size_t(index)];
}

void GlobalPlayerStatistics::Reset()
{
    smLoaded = false;
    smStatistics.levels.clear();
}
} // namespace loopway
