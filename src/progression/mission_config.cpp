/*
 * Keeps the process-wide mission switch, made of a stored choice and a set of options to look it
 * up in. The instance starts with the built-in set, and LoadOptions later replaces that set with
 * the one from the file. Both ways of assigning a choice first check for the stored key, so the
 * first assignment wins. Loading the file and parsing a text share one field reader and so accept
 * the same fields.
 */
#include "progression/mission_config.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

#include <memory>

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "MissionConfig";

std::unique_ptr<MissionConfig>& Slot()
{
    static std::unique_ptr<MissionConfig> instance;
    return instance;
}

std::optional<std::string> ReadMissionFields(const nlohmann::json& entry, MissionOption& option,
                                             std::string_view where)
{
    return AbOptionsFile::ReadBool(entry, where, "isEnabled", option.isEnabled);
}
} // namespace

MissionConfig& MissionConfig::Instance()
{
    auto& slot = Slot();
    if (!slot)
    {
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new MissionConfig());
        // Never without a set: the built-in one until the file is loaded at start-up, so a mode that
        // starts no option sets (or starts them late) reads the built-in values, not an assert.
        slot->SetAbOptions(BuiltInOptions());
    }
    return *slot;
}

void MissionConfig::ResetInstance()
{
    Slot().reset();
}

bool MissionConfig::IsAlreadyAssigned() const
{
    // The key's presence decides, also when it holds an empty id.
    return engine::Preferences::HasKey(GetStorageKey());
}

void MissionConfig::UseDefaultOption(const std::string& variantName)
{
    if (IsAlreadyAssigned())
    {
        engine::Log::Error(LOG_SOURCE, "Tarvo option already set");
        return;
    }
    engine::Log::Info(LOG_SOURCE, "Tarvo setting default");
    AbTestConfig::UseDefaultOption(variantName);
}

void MissionConfig::UseOptionId(const std::string& optionId, const std::string& variantName)
{
    if (IsAlreadyAssigned())
    {
        engine::Log::Error(LOG_SOURCE, "Tarvo option already set");
        return;
    }
    engine::Log::Info(LOG_SOURCE, engine::Format("Tarvo setting option {0}", optionId));
    AbTestConfig::UseOptionId(optionId, variantName);
}

void MissionConfig::LoadOptions()
{
    // Qualified because this class's own SetAbOptions hides the base overload, which takes the
    // loaded set.
    AbTestConfig::SetAbOptions(
        AbOptionsFile::Load("MissionConfig", FILE_NAME, BuiltInOptions(), ReadMissionFields));
}

void MissionConfig::SetAbOptions(MissionOptions options)
{
    AbTestConfig::SetAbOptions(std::make_unique<MissionOptions>(std::move(options)));
}

MissionOptions MissionConfig::BuiltInOptions()
{
    MissionOptions options;
    // The default refers to the option below by its id, so the two strings must stay equal.
    options.defaultOption = "builtIn";
    MissionOption option;
    option.optionId = "builtIn";
    option.isEnabled = false;
    options.options.push_back(option);
    return options;
}

std::optional<std::string> MissionConfig::ParseOptions(std::string_view text, MissionOptions& options)
{
    return AbOptionsFile::Parse(text, options, ReadMissionFields);
}
} // namespace loopway
