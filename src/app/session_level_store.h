#pragma once
// A preference store over the player's own that keeps every write of this process in memory: a
// process started on a chosen level (--level) plays it, and the levels it goes on to, with the
// player's skins, coins and progress as they are, but stores nothing. Jumping ahead to level 120
// so unlocks no skin, achievement or mission for good, and the player's place in the game stays.
// Reads see this process's writes first, then the player's store.

#include "engine/prefs/preference_store.h"

#include <map>
#include <memory>
#include <string>

namespace loopway::app
{
class SessionLevelStore final : public engine::PreferenceStore
{
  public:
    /// The current level is `levelIndex` (zero-based) for this process; `inner` is only read.
    SessionLevelStore(std::unique_ptr<engine::PreferenceStore> inner, int levelIndex);

    std::optional<engine::PreferenceValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const engine::PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

  private:
    std::unique_ptr<engine::PreferenceStore> mInner;
    /// This process's writes; nullopt marks a key deleted here.
    std::map<std::string, std::optional<engine::PreferenceValue>, std::less<>> mWrites;
    bool mCleared = false; // DeleteAll: the player's values are hidden, not deleted
};
} // namespace loopway::app
