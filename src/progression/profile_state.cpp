#include "progression/profile_state.h"

#include "engine/prefs/preferences.h"
#include "game/stored.h"

namespace loopway
{
int ProfileState::CurrentLevel()
{
    // A negative or absurd stored level (a damaged store) reads as the first level, with one warning.
    return Stored::GetInt(CURRENT_LEVEL_KEY, 0, 0, MAX_STORED_LEVEL);
}

void ProfileState::SetCurrentLevel(int v)
{
    // A missing key is a different value from 0 only to the store, not to the game.
    if (v == CurrentLevel())
        return;
    engine::Preferences::SetInt(CURRENT_LEVEL_KEY, v);
    OnCurrentLevelChanged.Raise();
    if (BestLevel() < v)
        SetBestLevel(v);
}

int ProfileState::BestLevel()
{
    return Stored::GetInt(BEST_LEVEL_KEY, 0, 0, MAX_STORED_LEVEL);
}

void ProfileState::SetBestLevel(int v)
{
    engine::Preferences::SetInt(BEST_LEVEL_KEY, v);
    OnBestLevelChanged.Raise();
}
} // namespace loopway
