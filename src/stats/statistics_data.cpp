#include "stats/statistics_data.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace loopway
{
namespace
{
using Json = nlohmann::ordered_json;

std::optional<int> AsInt(const Json& value)
{
    if (value.is_number_integer())
    {
        // Signed and unsigned storage both fit a long long check once the unsigned is in range.
        if (value.is_number_unsigned())
        {
            const auto u = value.get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<int>::max()))
                return std::nullopt;
            return int(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(i);
    }
    return std::nullopt;
}

void ReadInt(const Json& object, const char* key, int& field, std::vector<std::string>* faults)
{
    auto it = object.find(key);
    if (it == object.end())
        return;
    if (std::optional<int> value = AsInt(*it))
        field = *value;
    else if (faults != nullptr)
        faults->push_back(std::string("\"") + key + "\" is not an int");
}

void ReadString(const Json& object, const char* key, std::string& field, std::vector<std::string>* faults)
{
    auto it = object.find(key);
    if (it == object.end())
        return;
    if (it->is_string())
        field = it->get<std::string>();
    else if (faults != nullptr)
        faults->push_back(std::string("\"") + key + "\" is not a string");
}

void ReadIntList(const Json& object, const char* key, std::vector<int>& field,
                 std::vector<std::string>* faults)
{
    auto it = object.find(key);
    if (it == object.end())
        return;
    std::vector<int> values;
    bool fits = it->is_array();
    if (fits)
        for (const Json& entry : *it)
        {
            std::optional<int> value = AsInt(entry);
            if (!value)
            {
                fits = false;
                break;
            }
            values.push_back(*value);
        }
    if (fits)
        field = std::move(values);
    else if (faults != nullptr)
        faults->push_back(std::string("\"") + key + "\" is not a list of ints");
}

void ReadStringList(const Json& object, const char* key, std::vector<std::string>& field,
                    std::vector<std::string>* faults)
{
    auto it = object.find(key);
    if (it == object.end())
        return;
    std::vector<std::string> values;
    bool fits = it->is_array();
    if (fits)
        for (const Json& entry : *it)
        {
            if (!entry.is_string())
            {
                fits = false;
                break;
            }
            values.push_back(entry.get<std::string>());
        }
    if (fits)
        field = std::move(values);
    else if (faults != nullptr)
        faults->push_back(std::string("\"") + key + "\" is not a list of strings");
}
} // namespace

std::string StatisticsData::ToJson() const
{
    Json json;
    json["daysPlayedInARow"] = daysPlayedInARow;
    json["skinsPlayedCount"] = skinsPlayedCount;
    json["reviveCount"] = reviveCount;
    json["totalDeathCount"] = totalDeathCount;
    json["deathsByProjectile"] = deathsByProjectile;
    json["lastDatePlayed"] = lastDatePlayed;
    json["deathsByLevel"] = deathsByLevel;
    json["playedSkins"] = playedSkins;
    json["levelsPassedToday"] = levelsPassedToday;
    return json.dump();
}

StatisticsData StatisticsData::FromJson(std::string_view text, std::vector<std::string>* faults)
{
    StatisticsData data;
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
    {
        if (faults != nullptr)
            faults->push_back("not valid JSON");
        return data;
    }
    if (!json.is_object())
    {
        if (faults != nullptr)
            faults->push_back("not a JSON object");
        return data;
    }
    ReadInt(json, "daysPlayedInARow", data.daysPlayedInARow, faults);
    ReadInt(json, "skinsPlayedCount", data.skinsPlayedCount, faults);
    ReadInt(json, "reviveCount", data.reviveCount, faults);
    ReadInt(json, "totalDeathCount", data.totalDeathCount, faults);
    ReadInt(json, "deathsByProjectile", data.deathsByProjectile, faults);
    ReadString(json, "lastDatePlayed", data.lastDatePlayed, faults);
    ReadIntList(json, "deathsByLevel", data.deathsByLevel, faults);
    ReadStringList(json, "playedSkins", data.playedSkins, faults);
    ReadIntList(json, "levelsPassedToday", data.levelsPassedToday, faults);
    return data;
}
} // namespace loopway
