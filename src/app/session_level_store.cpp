#include "app/session_level_store.h"

#include "progression/profile_state.h"

namespace loopway::app
{
SessionLevelStore::SessionLevelStore(std::unique_ptr<engine::PreferenceStore> inner, int levelIndex)
    : mInner(std::move(inner))
{
    mWrites[std::string(ProfileState::CURRENT_LEVEL_KEY)] = engine::PreferenceValue(levelIndex);
}

std::optional<engine::PreferenceValue> SessionLevelStore::Get(std::string_view key) const
{
    if (auto it = mWrites.find(key); it != mWrites.end())
        return it->second;
    if (mCleared || !mInner)
        return std::nullopt;
    return mInner->Get(key);
}

bool SessionLevelStore::Set(std::string_view key, const engine::PreferenceValue& value)
{
    mWrites.insert_or_assign(std::string(key), value);
    return true;
}

bool SessionLevelStore::HasKey(std::string_view key) const
{
    return Get(key).has_value();
}

bool SessionLevelStore::DeleteKey(std::string_view key)
{
    mWrites.insert_or_assign(std::string(key), std::nullopt);
    return true;
}

bool SessionLevelStore::DeleteAll()
{
    mWrites.clear();
    mCleared = true;
    return true;
}
} // namespace loopway::app
