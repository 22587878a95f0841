#pragma once
// Reading the missions' stored integers: a missing key gives the fallback silently; a value of
// another type or outside the range the game writes gives the fallback with one warning (the
// stored value stays until the game writes a new one).

#include "engine/prefs/preferences.h"
#include "progression/stored.h"

#include <string>
#include <string_view>
#include <variant>

namespace loopway
{
/// The int under `key` when it lies in [min, max]; else `fallback` (see the file comment).
inline int ReadMissionInt(std::string_view key, int fallback, int min, int max)
{
    const std::optional<engine::PreferenceValue> stored = engine::Preferences::Store().Get(key);
    if (!stored)
        return fallback;
    if (const int* value = std::get_if<int>(&*stored))
    {
        if (*value >= min && *value <= max)
            return *value;
        Stored::ReportUnreadable(key, std::to_string(*value),
                                 "an integer from " + std::to_string(min) + " to " + std::to_string(max));
        return fallback;
    }
    const std::string text = std::holds_alternative<float>(*stored) ? std::to_string(std::get<float>(*stored))
                                                                    : std::get<std::string>(*stored);
    Stored::ReportUnreadable(key, text, "an integer");
    return fallback;
}
} // namespace loopway
