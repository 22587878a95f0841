#include "progression/profile_state.h"

#include "engine/prefs/preferences.h"
#include "progression/stored.h"

#include <string>

namespace loopway
{
namespace
{
// A stored level beyond any list (a hand-edited save) is read as the nearest one in range, with one
// warning: every caller may add one to it, and none has a level below the first.
int ReadLevel(std::string_view key)
{
    const int value = engine::Preferences::GetInt(key, 0);
    if (value >= 0 && value <= ProfileState::MAX_LEVEL_INDEX)
        return value;
    Stored::ReportUnreadable(key, std::to_string(value),
                             "a level index from 0 to " + std::to_string(ProfileState::MAX_LEVEL_INDEX));
    return value < 0 ? 0 : ProfileState::MAX_LEVEL_INDEX;
}
} // namespace

int ProfileState::CurrentLevel()
{
    return ReadLevel(CURRENT_LEVEL_KEY);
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
    return ReadLevel(BEST_LEVEL_KEY);
}

void ProfileState::SetBestLevel(int v)
{
    engine::Preferences::SetInt(BEST_LEVEL_KEY, v);
    OnBestLevelChanged.Raise();
}
} // namespace loopway
