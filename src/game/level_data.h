#pragma once
// The level list and a one-entry cache of level definitions, loaded through the file service.

#include "game/gld.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace loopway
{
class LevelData
{
  public:
    using Loader = std::function<std::optional<std::string>(const std::string& name)>;

    /// The game's instance: reads "level_info" on first use.
    static LevelData& Instance();
    /// Replaces the game's instance (tests, --assets); the next Instance() reloads with this loader.
    static void ResetInstance(Loader loader = {});

    explicit LevelData(Loader loader);

    /// False when "level_info" was missing or broken (already reported).
    bool IsValid() const { return mValid; }
    int LevelCount() const { return int(mLevels.levels.size()); }
    int ClampLevelIndex(int i) const;
    const Gld::LevelInfo& GetLevelInfo(int i) const;
    /// The definition of level i (clamped), cached; nullptr when its file is missing or broken
    /// (reported once per load with the file and the key at fault).
    const Gld::LevelDefinition* GetLevelDefinition(int i);
    /// Uncached read and parse; the error names the file and the fault.
    Gld::ParseResult<Gld::LevelDefinition> LoadLevelDefinition(int i) const;
    std::optional<std::string> GetNarrativeForLevelIndex(int i) const;
    Gld::Difficulty GetDifficultyForLevel(int i) const;

    static std::string LevelFileName(int clampedIndex) { return "level_" + std::to_string(clampedIndex + 1); }

  private:
    Loader mLoader;
    Gld::LevelsInfo mLevels;
    bool mValid = false;
    std::optional<Gld::LevelDefinition> mCurrentLoadedLevel;
    int mCurrentLoadedLevelIndex = -1;

    static std::unique_ptr<LevelData>& Slot();
    static Loader& DefaultLoader();
};
} // namespace loopway
