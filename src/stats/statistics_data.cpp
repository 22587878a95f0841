/*
 * Converts the statistics record to JSON text and back. Reading parses with the library, then
 * checks each field on its own and copies it over a fresh record only if it fits. Writing appends
 * the text by hand to a buffer that the caller can reuse. The two directions share no table of
 * keys: each key is spelled once in WriteJson and once in FromJson, so a new or renamed field has
 * to be changed in both.
 */
#include "stats/statistics_data.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace loopway
{
namespace
{
using Json = nlohmann::ordered_json;

// Accepts only numbers stored as integers, so 3.0, true and "3" all give no value rather than
// being converted.
std::optional<int> AsInt(const Json& value)
{
    if (value.is_number_integer())
    {
        // Signed and unsigned storage both fit a long long check once the unsigned is in range.
        if (value.is_number_unsigned())
        {
            // The library counts unsigned values as integers too, so they are split off first.
            // Read as signed, a value above the 64-bit signed maximum could turn negative and pass
            // the range check. With a 32-bit int, 3000000000 is refused here.
            const auto u = value.get<std::uint64_t>();
            if (u > std::uint64_t(std::numeric_limits<int>::max()))
                return std::nullopt;
            return int(u);
        }
        const auto i = value.get<std::int64_t>();
        // The range is checked in 64 bits before narrowing, so -3000000000 is refused instead of
        // wrapping into some other int.
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(i);
    }
    return std::nullopt;
}

void ReadInt(const Json& object, const char* key, int& field, std::vector<std::string>* faults)
{
    // A missing key is no fault and leaves the field alone, while a key that holds null is present
    // and is reported as not an int.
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
    // Entries are gathered aside so that the field changes entirely or not at all: [3,"x",5] keeps
    // the old list. Dropping just the bad entry would shift the later ones, and in deathsByLevel
    // the position is the level index.
    std::vector<int> values;
    bool fits = it->is_array();
    if (fits)
        for (const Json& entry : *it)
        {
            std::optional<int> value = AsInt(entry);
            if (!value)
            {
                // Stopping at the first bad entry also means one fault for the list, however many
                // entries are wrong.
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
    // Same all-or-nothing rule as for the int lists. An empty array fits and gives an empty list.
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

namespace
{
// Compact JSON as the library writes it (no spaces, UTF-8 left as it is), written by hand so that
// saving reuses the caller's buffer.
void AppendInt(std::string& out, int value)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 16 characters hold every int
    // to_chars writes no terminating zero, so the end pointer it returned marks how much of the
    // array to append.
    out.append(digits, end);
}

void AppendString(std::string& out, std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                out += "\\u00";
                out += HEX[(static_cast<unsigned char>(c) >> 4) & 0xF];
                out += HEX[static_cast<unsigned char>(c) & 0xF];
            }
            else
                out += c;
        }
    }
    out += '"';
}

void AppendKey(std::string& out, std::string_view key)
{
    // A length of 1 means that only the opening brace is there, so the first key gets no comma.
    // This works only for a buffer that started empty with that brace, as WriteJson prepares it.
    out += out.size() > 1 ? "," : "";
    AppendString(out, key);
    out += ':';
}

void AppendInts(std::string& out, const std::vector<int>& values)
{
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // The comma goes before each entry but the first, so 4 and 7 give [4,7] and an empty list
        // gives [].
        if (i > 0)
            out += ',';
        AppendInt(out, values[i]);
    }
    out += ']';
}
} // namespace

std::string StatisticsData::ToJson() const
{
    std::string out;
    WriteJson(out);
    return out;
}

void StatisticsData::WriteJson(std::string& out) const
{
    // Besides dropping the old text, this is what makes AppendKey's length test right for the
    // first key. A fresh record then begins {"daysPlayedInARow":1,"skinsPlayedCount":0.
    out.clear();
    out += '{';
    AppendKey(out, "daysPlayedInARow");
    AppendInt(out, daysPlayedInARow);
    AppendKey(out, "skinsPlayedCount");
    AppendInt(out, skinsPlayedCount);
    AppendKey(out, "reviveCount");
    AppendInt(out, reviveCount);
    AppendKey(out, "totalDeathCount");
    AppendInt(out, totalDeathCount);
    AppendKey(out, "deathsByProjectile");
    AppendInt(out, deathsByProjectile);
    AppendKey(out, "lastDatePlayed");
    AppendString(out, lastDatePlayed);
    AppendKey(out, "deathsByLevel");
    AppendInts(out, deathsByLevel);
    AppendKey(out, "playedSkins");
    out += '[';
    for (std::size_t i = 0; i < playedSkins.size(); ++i)
    {
        if (i > 0)
            out += ',';
        // Names go through the escaping writer, so a quote or backslash in one cannot end the
        // string early.
        AppendString(out, playedSkins[i]);
    }
    out += ']';
    AppendKey(out, "levelsPassedToday");
    AppendInts(out, levelsPassedToday);
    out += '}';
}

StatisticsData StatisticsData::FromJson(std::string_view text, std::vector<std::string>* faults)
{
    StatisticsData data;
    // The last argument turns exceptions off, so broken or empty text yields a discarded value
    // that is tested below instead of a throw.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
    {
        if (faults != nullptr)
            faults->push_back("not valid JSON");
        return data;
    }
    // Text such as [] or 5 is valid JSON but has no keys to read, so it gets its own fault and the
    // fresh record.
    if (!json.is_object())
    {
        if (faults != nullptr)
            faults->push_back("not a JSON object");
        return data;
    }
    // The readers don't depend on each other; their order only sets the order of the faults. Keys
    // not named here are ignored, and the next write leaves them out.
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
