#pragma once
// Whether missions are switched on. Chosen from "mission_settings"; unlike the other configs, the
// choice is assigned from outside (the remote decision at start-up), and the first assignment holds
// for the life of the installation.

#include "game/ab_test_config.h"
#include "game/preference_keys.h"

#include <vector>

namespace loopway
{
struct MissionOption : AbOption
{
    /// Missions switched on.
    bool isEnabled = false;
};

class MissionOptions final : public AbOptions
{
  public:
    std::vector<MissionOption> options;
    AbOptionList GetOptions() const override { return AbOptionList(std::span<const MissionOption>(options)); }
};

class MissionConfig final : public AbTestConfig
{
  public:
    static constexpr const char* FILE_NAME = "mission_settings";

    /// The process-wide config, created on first use from the stored choice.
    static MissionConfig& Instance();
    /// Drops the instance so the next Instance() reads the store again (tests).
    static void ResetInstance();

    /// Once "missionGroupKey" is stored, both only log "Tarvo option already set" (error level) and
    /// change nothing; otherwise they log what they set and do what the base does.
    void UseDefaultOption(const std::string& variantName) override;
    void UseOptionId(const std::string& optionId, const std::string& variantName) override;
    std::string_view GetStorageKey() const override { return PreferenceKeys::MISSION_GROUP; }
    std::string_view GetVariantNameKey() const override { return PreferenceKeys::MISSION_VARIANT; }

    /// Reads FILE_NAME through the file service and attaches it (the built-in set when it is
    /// missing or broken, with one error).
    void LoadOptions();
    void SetAbOptions(MissionOptions options);
    /// The set used when the file is missing or broken: missions off.
    static MissionOptions BuiltInOptions();
    /// Parses an option-set text; the fault (naming the key) or nullopt.
    static std::optional<std::string> ParseOptions(std::string_view text, MissionOptions& options);

    const MissionOption& GetActiveMissionOption() const
    {
        return static_cast<const MissionOption&>(GetActiveOption());
    }
    bool IsEnabled() const { return GetActiveMissionOption().isEnabled; }

  private:
    MissionConfig() { LoadStoredChoice(); }
    bool IsAlreadyAssigned() const;
};
} // namespace loopway
