#include "progression/profile_state.h"

#include "engine/prefs/preferences.h"

namespace loopway
{
int ProfileState::CurrentLevel()
{
    return engine::Preferences::GetInt(CURRENT_LEVEL_KEY, 0);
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
    return engine::Preferences::GetInt(BEST_LEVEL_KEY, 0);
}

void ProfileState::SetBestLevel(int v)
{
    engine::Preferences::SetInt(BEST_LEVEL_KEY, v);
    OnBestLevelChanged.Raise();
}
} // namespace loopway
