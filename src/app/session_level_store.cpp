#include "app/session_level_store.h"

#include "progression/profile_state.h"

namespace loopway::app
{
SessionLevelStore::SessionLevelStore(std::unique_ptr<engine::PreferenceStore> inner, int levelIndex)
    : mInner(std::move(inner)), mCurrentLevel(levelIndex),
      mBestLevel(mInner->Get(ProfileState::BEST_LEVEL_KEY))
{
}

std::optional<engine::PreferenceValue>* SessionLevelStore::Slot(std::string_view key)
{
    if (key == ProfileState::CURRENT_LEVEL_KEY)
        return &mCurrentLevel;
    if (key == ProfileState::BEST_LEVEL_KEY)
        return &mBestLevel;
    return nullptr;
}

const std::optional<engine::PreferenceValue>* SessionLevelStore::Slot(std::string_view key) const
{
    return const_cast<SessionLevelStore*>(this)->Slot(key);
}

std::optional<engine::PreferenceValue> SessionLevelStore::Get(std::string_view key) const
{
    if (const auto* slot = Slot(key))
        return *slot;
    return mInner->Get(key);
}

bool SessionLevelStore::Set(std::string_view key, const engine::PreferenceValue& value)
{
    if (auto* slot = Slot(key))
    {
        *slot = value;
        return true;
    }
    return mInner->Set(key, value);
}

bool SessionLevelStore::HasKey(std::string_view key) const
{
    if (const auto* slot = Slot(key))
        return slot->has_value();
    return mInner->HasKey(key);
}

bool SessionLevelStore::DeleteKey(std::string_view key)
{
    if (auto* slot = Slot(key))
    {
        slot->reset();
        return true;
    }
    return mInner->DeleteKey(key);
}

bool SessionLevelStore::DeleteAll()
{
    // A reset of everything reaches the player's store too: only the level keys stay this process's.
    mCurrentLevel.reset();
    mBestLevel.reset();
    return mInner->DeleteAll();
}
} // namespace loopway::app
