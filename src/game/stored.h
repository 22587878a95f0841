#pragma once
// Typed reads and writes on the preference store, in the forms every stored key uses: booleans as
// int 1/0, enumerations by name, records as JSON text whose keys are the record's public fields,
// points in time as local date-and-time text.
//
// A missing key reads as the default the caller passes, silently. A stored text that does not parse
// (a record, an enumeration name, a date) also reads as that default and logs one warning naming
// the key; the stored text is left exactly as it is, so nothing is lost until the game writes a new
// value on purpose. The warning is given once per key and text, so a value read every frame does
// not flood the log.
//
// Records are defined with LOOPWAY_STORED_RECORD (stored_record.h): a field missing from the text
// keeps its default value, and a text of the wrong shape is found without any exception.

#include "engine/core/local_clock.h"
#include "engine/prefs/preferences.h"
#include "game/stored_record.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace loopway
{
class Stored
{
  public:
    /// The int under `key` when it lies in [min, max]. Missing gives `fallback` silently; a value of
    /// another type or outside the range gives `fallback` with one warning, the stored value kept.
    static int GetInt(std::string_view key, int fallback, int min, int max);

    /// True unless the key holds the integer 0; `defaultValue` when it is missing.
    static bool GetBool(std::string_view key, bool defaultValue);
    static bool SetBool(std::string_view key, bool value);

    /// The enumeration value named by the stored text. Missing or empty text gives `fallback`
    /// silently; an unknown name gives `fallback` with one warning.
    template <typename E, typename Parse> static E GetEnum(std::string_view key, E fallback, Parse parse)
    {
        const std::string text = engine::Preferences::GetString(key);
        if (text.empty())
            return fallback;
        if (std::optional<E> value = parse(std::string_view(text)))
            return *value;
        ReportUnreadable(key, text, "a known name");
        return fallback;
    }
    /// Stores an enumeration value by its name.
    static bool SetEnum(std::string_view key, std::string_view name)
    {
        return engine::Preferences::SetString(key, name);
    }

    /// The record stored as JSON text. Missing text gives `fallback` silently; text that is not
    /// JSON or does not fit the record gives `fallback` with one warning.
    template <typename T> static T GetRecord(std::string_view key, T fallback)
    {
        if (!engine::Preferences::HasKey(key))
            return fallback;
        const std::string text = engine::Preferences::GetString(key);
        nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded())
        {
            ReportUnreadable(key, text, "valid JSON");
            return fallback;
        }
        T record{};
        if (!ReadRecord(json, record))
        {
            ReportUnreadable(key, text, "the expected record");
            return fallback;
        }
        return record;
    }
    /// Stores the whole record as JSON text.
    template <typename T> static bool SetRecord(std::string_view key, const T& record)
    {
        // Text that is not UTF-8 is stored with replacement characters rather than refused.
        return engine::Preferences::SetString(
            key, nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    /// The stored point in time; nullopt when missing (silently) or unreadable (one warning).
    static std::optional<engine::LocalDateTime> GetDate(std::string_view key);
    /// GetDate, or `fallback`.
    static engine::LocalDateTime GetDate(std::string_view key, engine::LocalDateTime fallback);
    /// Stores the point in time as "YYYY-MM-DDTHH:MM:SS"; fractions of a second are dropped.
    static bool SetDate(std::string_view key, engine::LocalDateTime value);

    /// Logs the one warning for an unreadable stored value (once per key and text).
    static void ReportUnreadable(std::string_view key, std::string_view text, std::string_view expected);
    /// Forgets which unreadable values were already reported (tests).
    static void ResetWarnings();
};
} // namespace loopway
