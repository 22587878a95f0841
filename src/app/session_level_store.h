#pragma once
// A preference store over the player's own that keeps the current and best level in memory: a
// process started on a chosen level (--level) plays it, and the levels it goes on to, without
// moving the player's stored place in the game. Every other key goes to the store underneath.

#include "engine/prefs/preference_store.h"

#include <memory>

namespace loopway::app
{
class SessionLevelStore final : public engine::PreferenceStore
{
  public:
    /// Reads the stored best level from `inner` once; the current level is `levelIndex` (zero-based).
    SessionLevelStore(std::unique_ptr<engine::PreferenceStore> inner, int levelIndex);

    std::optional<engine::PreferenceValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const engine::PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

  private:
    /// The in-memory slot of a level key; null for every other key.
    std::optional<engine::PreferenceValue>* Slot(std::string_view key);
    const std::optional<engine::PreferenceValue>* Slot(std::string_view key) const;

    std::unique_ptr<engine::PreferenceStore> mInner;
    std::optional<engine::PreferenceValue> mCurrentLevel;
    std::optional<engine::PreferenceValue> mBestLevel;
};
} // namespace loopway::app
