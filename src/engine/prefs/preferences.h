#pragma once
// The game's preference store: int, float and string values under string keys in one global key
// space. A static facade over a replaceable PreferenceStore: the desktop game installs the SQLite
// store, tests install a MemoryPreferenceStore. Until a store is installed, an in-memory one is used.
//
// Every read takes a default, returned when the key is absent or holds a value of another type
// (a key written with SetString reads as the default through GetInt). Writes are durable when they
// return (on the desktop store), so there is nothing to flush; Save() exists for callers that flush.

#include "engine/prefs/preference_store.h"

#include <memory>
#include <string>
#include <string_view>

namespace loopway::engine
{
class Preferences
{
  public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// Each Set returns true once the value is stored (durably, on a durable store); false and one
    /// logged error when the store failed to keep it.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    /// True when the key holds a value of any type.
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    /// Writes are already durable when they return; kept so a caller's explicit flush has a place.
    static void Save() {}

    /// Installs the store every call goes to; returns the one it replaces. A null store installs
    /// a fresh in-memory store.
    static std::unique_ptr<PreferenceStore> SetStore(std::unique_ptr<PreferenceStore> store);
    static PreferenceStore& Store();
};
} // namespace loopway::engine
