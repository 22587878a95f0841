/*
 * Keeps preference values in a map that lasts as long as the object; with no storage behind it,
 * Set, DeleteKey and DeleteAll have no failure to report and return true.
 */
#include "engine/prefs/memory_preference_store.h"

namespace loopway::engine
{
std::optional<PreferenceValue> MemoryPreferenceStore::Get(std::string_view key) const
{
    auto found = mValues.find(key);
    if (found == mValues.end())
        return std::nullopt;
    return found->second;
}

bool MemoryPreferenceStore::Set(std::string_view key, const PreferenceValue& value)
{
    // Searching by string_view first means a std::string key is built only for a new entry.
    auto found = mValues.find(key);
    if (found == mValues.end())
        mValues.emplace(std::string(key), value);
    else
        found->second = value;
    return true;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const
{
    return mValues.find(key) != mValues.end();
}

bool MemoryPreferenceStore::DeleteKey(std::string_view key)
{
    auto found = mValues.find(key);
    if (found != mValues.end())
        mValues.erase(found);
    return true;
}

bool MemoryPreferenceStore::DeleteAll()
{
    mValues.clear();
    return true;
}
} // namespace loopway::engine
