/*
 * Reads typed values from the preference store and falls back to the caller's default when one is
 * missing or unusable. Unusable integers and dates go through ReportUnreadable, which logs and
 * remembers them in a process-wide map but never touches the store.
 */
#include "game/stored.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <map>

namespace loopway
{
namespace
{
// Key to the unreadable text already reported for it.
std::map<std::string, std::string, std::less<>>& Reported()
{
    // The transparent comparator lets a string_view key be looked up without building a string.
    static std::map<std::string, std::string, std::less<>> reported;
    return reported;
}
} // namespace

int Stored::GetInt(std::string_view key, int fallback, int min, int max)
{
    const std::optional<engine::PreferenceValue> stored = engine::Preferences::Store().Get(key);
    if (!stored)
        return fallback;
    if (const int* value = std::get_if<int>(&*stored))
    {
        // Both bounds are inclusive: with 0 to 25, a stored 25 is returned and 26 is reported.
        if (*value >= min && *value <= max)
            return *value;
        ReportUnreadable(key, std::to_string(*value),
                         "an integer from " + std::to_string(min) + " to " + std::to_string(max));
        return fallback;
    }
    // What is neither int nor float is taken to be a string; a further value type would need its
    // own branch here.
    const std::string text = std::holds_alternative<float>(*stored) ? std::to_string(std::get<float>(*stored))
                                                                    : std::get<std::string>(*stored);
    ReportUnreadable(key, text, "an integer");
    return fallback;
}

bool Stored::GetBool(std::string_view key, bool defaultValue)
{
    // Any nonzero integer counts as true, so a stored 2 reads as true; no range warning is raised
    // here.
    return engine::Preferences::GetInt(key, defaultValue ? 1 : 0) != 0;
}

bool Stored::SetBool(std::string_view key, bool value)
{
    return engine::Preferences::SetInt(key, value ? 1 : 0);
}

std::optional<engine::LocalDateTime> Stored::GetDate(std::string_view key)
{
    // Checked first so that a missing key stays silent, while a present but empty text goes on to
    // the parser.
    if (!engine::Preferences::HasKey(key))
        return std::nullopt;
    const std::string text = engine::Preferences::GetString(key);
    if (auto value = engine::LocalDateTime::Parse(text))
        return value;
    ReportUnreadable(key, text, "a date and time \"YYYY-MM-DDTHH:MM:SS\"");
    return std::nullopt;
}

engine::LocalDateTime Stored::GetDate(std::string_view key, engine::LocalDateTime fallback)
{
    return GetDate(key).value_or(fallback);
}

bool Stored::SetDate(std::string_view key, engine::LocalDateTime value)
{
    return engine::Preferences::SetString(key, value.ToString());
}

void Stored::ReportUnreadable(std::string_view key, std::string_view text, std::string_view expected)
{
    auto& reported = Reported();
    auto it = reported.find(key);
    // Only the latest text per key is kept, so a changed bad text warns again, and A, B, A gives
    // three warnings.
    if (it != reported.end() && it->second == text)
        return;
    if (it == reported.end())
        reported.emplace(std::string(key), std::string(text));
    else
        it->second = std::string(text);

    // Long texts (a broken record) are cut so the line stays readable.
    constexpr std::size_t SHOWN = 80;
    // A text of exactly 80 bytes is shown whole; at 81 the last byte gives way to the dots.
    std::string shown(text.substr(0, SHOWN));
    if (text.size() > SHOWN)
        shown += "...";
    engine::Log::Warning("Preferences",
                         engine::Format("stored value of \"{0}\" is not {1}: \"{2}\"; using the default and "
                                        "leaving the stored text unchanged",
                                        key, expected, shown));
}

void Stored::ResetWarnings()
{
    Reported().clear();
}
} // namespace loopway
