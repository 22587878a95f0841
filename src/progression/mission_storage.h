#pragma once
// Reading the missions' stored integers: a missing key gives the fallback silently; a value of
// another type or outside the range the game writes gives the fallback with one warning (the
// stored value stays until the game writes a new one).

#include "engine/prefs/preferences.h"
#include "game/stored.h"

#include <string>
#include <string_view>
#include <variant>

namespace loopway
{
/// The int under `key` when it lies in [min, max]; else `fallback` (see the file comment).
inline int ReadMissionInt(std::string_view key, int fallback, int min, int max)
{
    return Stored::GetInt(key, fallback, min, max);
}
} // namespace loopway
