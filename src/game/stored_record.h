#pragma once
// Records kept as JSON text in the preference store, read without exceptions: a stored text of the
// wrong shape (a string where a number belongs, an object where a list belongs) is reported by
// ReadRecord's false, never by a throw, so a bad stored record cannot stop the game on a build
// without exception support.
//
//     struct Progress { int level = 0; std::vector<std::string> names; };
//     LOOPWAY_STORED_RECORD(Progress, level, names)
//
// defines to_json, from_json (missing fields keep their defaults) and ReadRecord. A field may be an
// int, float, double, bool, std::string, another stored record, or a std::vector of these.

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace loopway::stored_record
{
// Declared first so that a list of records and a record of lists find each other.
template <typename T> bool Read(const nlohmann::json& json, std::vector<T>& out);
template <typename T>
requires requires(const nlohmann::json& j, T& t)
{
    ReadRecord(j, t);
}
bool Read(const nlohmann::json& json, T& out);

inline bool Read(const nlohmann::json& json, bool& out)
{
    if (!json.is_boolean())
        return false;
    out = json.get<bool>();
    return true;
}

inline bool Read(const nlohmann::json& json, std::string& out)
{
    if (!json.is_string())
        return false;
    out = json.get<std::string>();
    return true;
}

template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool Read(const nlohmann::json& json, T& out)
{
    if (json.is_number_unsigned())
    {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    if (!json.is_number_integer())
        return false; // a fraction, text or anything else is not a count
    const auto value = json.get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 &&
         static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        return false;
    out = static_cast<T>(value);
    return true;
}

template <typename T>
requires std::is_floating_point_v<T>
bool Read(const nlohmann::json& json, T& out)
{
    if (!json.is_number())
        return false;
    out = json.get<T>();
    return true;
}

template <typename T> bool Read(const nlohmann::json& json, std::vector<T>& out)
{
    if (!json.is_array())
        return false;
    std::vector<T> values(json.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!Read(json[i], values[i]))
            return false;
    out = std::move(values);
    return true;
}

// A nested stored record: its own ReadRecord, found by argument-dependent lookup.
template <typename T>
requires requires(const nlohmann::json& j, T& t)
{
    ReadRecord(j, t);
}
bool Read(const nlohmann::json& json, T& out)
{
    return ReadRecord(json, out);
}

/// One field: absent keeps the field as it is; present must have the field's shape.
template <typename T> bool ReadField(const nlohmann::json& object, std::string_view name, T& field)
{
    const auto it = object.find(name);
    return it == object.end() || Read(*it, field);
}
} // namespace loopway::stored_record

#define LOOPWAY_STORED_RECORD_FIELD(field)                                                                   \
    ok = ok && ::loopway::stored_record::ReadField(json, #field, record.field);

/// Defines to_json, from_json and the non-throwing ReadRecord(json, record) for a record type; put it
/// in the record's namespace, after the type.
#define LOOPWAY_STORED_RECORD(Type, ...)                                                                     \
    NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)                                       \
    [[maybe_unused]] inline bool ReadRecord(const nlohmann::json& json, Type& record)                        \
    {                                                                                                        \
        if (!json.is_object())                                                                               \
            return false;                                                                                    \
        bool ok = true;                                                                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(LOOPWAY_STORED_RECORD_FIELD, __VA_ARGS__))                  \
        return ok;                                                                                           \
    }
