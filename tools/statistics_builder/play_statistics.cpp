/*
 * Turns runs of a level into per-level figures and moves them through text. A run's report is
 * checked and reduced to its outcome, a play is written and read back as one JSON line, and a list
 * of plays is folded into a table that is written as the data file. Both parsers accept the same
 * three outcomes and report failure through an empty optional plus `fault`, without throwing on
 * malformed JSON. The functions share no state, so the caller carries plays and tables from one to
 * the next.
 */
#include "statistics_builder/play_statistics.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

namespace loopway::statistics_builder
{
namespace
{
bool IsOutcome(const std::string& outcome)
{
    return outcome == "won" || outcome == "died" || outcome == "timeout";
}

// Scales, rounds to a whole number and scales back: 4/3 to 2 decimals goes 133.33, 133, 1.33.
// Halves round away from zero.
double RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}
} // namespace

std::optional<std::string> ParseRunReport(std::string_view line, int expectedLevel, std::string& fault)
{
    // The false turns parse exceptions off, so bad text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        fault = "the run's report is not a JSON object";
        return std::nullopt;
    }
    // The order matters: operator[] on a const json needs the key to exist, and get needs the type
    // checked first.
    if (!json.contains("level") || !json["level"].is_number_integer() ||
        json["level"].get<int>() != expectedLevel)
    {
        fault = "the run's report is not of level " + std::to_string(expectedLevel);
        return std::nullopt;
    }
    if (!json.contains("outcome") || !json["outcome"].is_string() ||
        !IsOutcome(json["outcome"].get<std::string>()))
    {
        fault = "the run's report has no outcome \"won\", \"died\" or \"timeout\"";
        return std::nullopt;
    }
    return json["outcome"].get<std::string>();
}

std::string WriteRecordedPlay(const RecordedPlay& play)
{
    // ordered_json keeps the keys in the order they are set here; plain json would sort them by
    // name.
    nlohmann::ordered_json json;
    json["level"] = play.level;
    json["player"] = play.player;
    json["attempt"] = play.attempt;
    json["seed"] = play.seed;
    json["outcome"] = play.outcome;
    return json.dump();
}

std::optional<RecordedPlay> ParseRecordedPlay(std::string_view line, std::string& fault)
{
    const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        fault = "not a JSON object";
        return std::nullopt;
    }
    RecordedPlay play;
    // Each tuple pairs a key with the field it fills and its lowest legal value; the pointers
    // write straight into `play`.
    for (auto [key, field, minimum] :
         {std::tuple{"level", &play.level, 1}, std::tuple{"player", &play.player, 0},
          std::tuple{"attempt", &play.attempt, 0}})
    {
        // Compared as long long, so a value too large for int is refused before it is narrowed.
        if (!json.contains(key) || !json[key].is_number_integer() || json[key].get<long long>() < minimum ||
            json[key].get<long long>() > 1'000'000)
        {
            fault = std::string("\"") + key + "\" is not an int from " + std::to_string(minimum);
            return std::nullopt;
        }
        *field = json[key].get<int>();
    }
    // The seed is optional: when it is absent or not an integer, the play keeps 0 and is still
    // accepted.
    if (json.contains("seed") && json["seed"].is_number_integer())
        play.seed = json["seed"].get<std::int64_t>();
    if (!json.contains("outcome") || !json["outcome"].is_string() ||
        !IsOutcome(json["outcome"].get<std::string>()))
    {
        fault = "\"outcome\" is not \"won\", \"died\" or \"timeout\"";
        return std::nullopt;
    }
    play.outcome = json["outcome"].get<std::string>();
    return play;
}

LevelStatistics Summarise(const std::vector<RecordedPlay>& plays, int giveUpAfter)
{
    // level -> player -> outcome per attempt (a repeated attempt keeps its first record)
    std::map<int, std::map<int, std::map<int, bool>>> attempts;
    for (const RecordedPlay& play : plays)
        attempts[play.level][play.player].emplace(play.attempt, play.Won());

    LevelStatistics table;
    for (const auto& [level, players] : attempts)
    {
        int finished = 0, passed = 0;
        long long attemptsOfPassers = 0;
        for (const auto& [player, outcomes] : players)
        {
            // Attempts must follow on from 0 without gaps; a gap ends what can be counted.
            int tried = 0;
            std::optional<int> wonAt;
            for (const auto& [attempt, won] : outcomes)
            {
                // The map iterates attempts in ascending order, so `tried` is also the next number
                // expected. With attempts 0, 1 and 3, the loop stops at 3 with `tried` at 2, and a
                // win in attempt 3 is not seen.
                if (attempt != tried || tried >= giveUpAfter)
                    break;
                ++tried;
                if (won)
                {
                    // Already incremented, so a win in attempt 0 counts as 1 attempt.
                    wonAt = tried;
                    break;
                }
            }
            if (wonAt)
            {
                ++finished;
                ++passed;
                attemptsOfPassers += *wonAt;
            }
            else if (tried >= giveUpAfter)
            {
                ++finished; // gave up
            }
        }
        // Also keeps both divisions below from dividing by zero, since `finished` is at least
        // `passed`.
        if (passed == 0)
            continue;
        LevelStatisticsEntry entry;
        entry.level = level;
        entry.avg_runs_per_user = float(RoundTo(double(attemptsOfPassers) / passed, 2));
        // A fraction from 0 to 1, not a percentage: 3 passed of 4 finished gives 0.75.
        entry.users_percent_of_total = float(RoundTo(double(passed) / finished, 4));
        table.levels.push_back(entry);
    }
    return table;
}

std::string WriteStatisticsFile(const LevelStatistics& table)
{
    // The outer object is laid out by hand so that each row, dumped without indentation, stays on
    // one line.
    std::string text = "{\n  \"levels\": [";
    for (std::size_t i = 0; i < table.levels.size(); ++i)
    {
        const LevelStatisticsEntry& row = table.levels[i];
        nlohmann::ordered_json json;
        json["level"] = row.level;
        // Through double and rounded again, so the file shows 1.35 and not the float's 1.3500000238.
        json["avg_runs_per_user"] = RoundTo(double(row.avg_runs_per_user), 2);
        json["users_percent_of_total"] = RoundTo(double(row.users_percent_of_total), 4);
        text += (i == 0 ? "\n    " : ",\n    ") + json.dump();
    }
    // An empty table closes the bracket at once, giving "levels": [].
    text += table.levels.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}
} // namespace loopway::statistics_builder
