#pragma once
// What share of a level must be painted before a revive is offered. Chosen from "revive_settings";
// the stored choice (or the default) is always used.

#include "game/ab_test_config.h"
#include "game/preference_keys.h"

#include <vector>

namespace loopway
{
struct ReviveOption : AbOption
{
    /// Percent of the level (40 for 40 %) that must be covered before a revive is offered.
    float minimumScoreForRevive = 0;
};

class ReviveOptions final : public AbOptions
{
  public:
    std::vector<ReviveOption> options;
    AbOptionList GetOptions() const override { return AbOptionList(std::span<const ReviveOption>(options)); }
};

class ReviveConfig final : public AbTestConfig
{
  public:
    static constexpr const char* FILE_NAME = "revive_settings";
    /// How much lower the minimum is on a difficult level (a fraction of the level).
    static constexpr float DIFFICULT_LEVEL_REDUCTION = 0.1f;

    /// The process-wide config, created on first use from the stored choice.
    static ReviveConfig& Instance();
    /// Drops the instance so the next Instance() reads the store again (tests).
    static void ResetInstance();

    std::string_view GetStorageKey() const override { return PreferenceKeys::REVIVE_GROUP; }
    std::string_view GetVariantNameKey() const override { return PreferenceKeys::REVIVE_VARIANT; }

    /// Reads FILE_NAME through the file service and attaches it (the built-in set when it is
    /// missing or broken, with one error).
    void LoadOptions();
    void SetAbOptions(ReviveOptions options);
    /// The set used when the file is missing or broken.
    static ReviveOptions BuiltInOptions();
    /// Parses an option-set text; the fault (naming the key) or nullopt.
    static std::optional<std::string> ParseOptions(std::string_view text, ReviveOptions& options);

    const ReviveOption& GetActiveReviveOption() const
    {
        return static_cast<const ReviveOption&>(GetActiveOption());
    }
    /// The active minimum as a fraction of the level (0 to 1).
    float GetMinimumScoreForRevive() const { return GetActiveReviveOption().minimumScoreForRevive / 100.0f; }
    /// The minimum for one level: DIFFICULT_LEVEL_REDUCTION lower on a difficult level, never below 0.
    static float GetMinimumReviveScoreForLevel(int levelIndex);

  private:
    ReviveConfig() { LoadStoredChoice(); }
};
} // namespace loopway
