#include "progression/revive_config.h"

#include "game/level_data.h"

#include <algorithm>
#include <memory>

namespace loopway
{
namespace
{
std::unique_ptr<ReviveConfig>& Slot()
{
    static std::unique_ptr<ReviveConfig> instance;
    return instance;
}

std::optional<std::string> ReadReviveFields(const nlohmann::json& entry, ReviveOption& option,
                                            std::string_view where)
{
    // A percent of the circle.
    return AbOptionsFile::ReadFloat(entry, where, "minimumScoreForRevive", option.minimumScoreForRevive, 0,
                                    100);
}
} // namespace

ReviveConfig& ReviveConfig::Instance()
{
    auto& slot = Slot();
    if (!slot)
    {
        slot.reset(new ReviveConfig());
        // Never without a set: the built-in one until the file is loaded at start-up, so a mode that
        // starts no option sets (or starts them late) reads the built-in values, not an assert.
        slot->SetAbOptions(BuiltInOptions());
    }
    return *slot;
}

void ReviveConfig::ResetInstance()
{
    Slot().reset();
}

void ReviveConfig::LoadOptions()
{
    AbTestConfig::SetAbOptions(
        AbOptionsFile::Load("ReviveConfig", FILE_NAME, BuiltInOptions(), ReadReviveFields));
}

void ReviveConfig::SetAbOptions(ReviveOptions options)
{
    AbTestConfig::SetAbOptions(std::make_unique<ReviveOptions>(std::move(options)));
}

ReviveOptions ReviveConfig::BuiltInOptions()
{
    ReviveOptions options;
    options.defaultOption = "builtIn";
    ReviveOption option;
    option.optionId = "builtIn";
    option.minimumScoreForRevive = 40;
    options.options.push_back(option);
    return options;
}

std::optional<std::string> ReviveConfig::ParseOptions(std::string_view text, ReviveOptions& options)
{
    return AbOptionsFile::Parse(text, options, ReadReviveFields);
}

float ReviveConfig::GetMinimumReviveScoreForLevel(int levelIndex)
{
    float minimum = Instance().GetMinimumScoreForRevive();
    if (LevelData::Instance().GetDifficultyForLevel(levelIndex) == Gld::Difficulty::Difficult)
        minimum -= DIFFICULT_LEVEL_REDUCTION;
    return std::max(0.0f, minimum);
}
} // namespace loopway
