#include "game/coin_config.h"

#include <memory>

namespace loopway
{
namespace
{
constexpr int MAX_COINS_REWARDED_FROM_RV = 10000;
constexpr int MAX_DAILY_RV_ALLOWED = 1000;
constexpr int MAX_UNLIMITED = 1'000'000; // how negative an "unlimited" may be written

std::unique_ptr<CoinConfig>& Slot()
{
    static std::unique_ptr<CoinConfig> instance;
    return instance;
}

std::optional<std::string> ReadCoinFields(const nlohmann::json& entry, CoinOption& option,
                                          std::string_view where)
{
    // A video pays a few coins (the biggest pack is 2000); any negative allowance means unlimited.
    if (auto fault = AbOptionsFile::ReadInt(entry, where, "coinsRewardedFromRv", option.coinsRewardedFromRv,
                                            0, MAX_COINS_REWARDED_FROM_RV))
        return fault;
    return AbOptionsFile::ReadInt(entry, where, "dailyRvAllowed", option.dailyRvAllowed, -MAX_UNLIMITED,
                                  MAX_DAILY_RV_ALLOWED);
}
} // namespace

CoinConfig& CoinConfig::Instance()
{
    auto& slot = Slot();
    if (!slot)
    {
        slot.reset(new CoinConfig());
        // Never without a set: the built-in one until the file is loaded at start-up, so a mode that
        // starts no option sets (or starts them late) reads the built-in values, not an assert.
        slot->SetAbOptions(BuiltInOptions());
    }
    return *slot;
}

void CoinConfig::ResetInstance()
{
    Slot().reset();
}

void CoinConfig::LoadOptions()
{
    AbTestConfig::SetAbOptions(
        AbOptionsFile::Load("CoinConfig", FILE_NAME, BuiltInOptions(), ReadCoinFields));
}

void CoinConfig::SetAbOptions(CoinOptions options)
{
    AbTestConfig::SetAbOptions(std::make_unique<CoinOptions>(std::move(options)));
}

CoinOptions CoinConfig::BuiltInOptions()
{
    CoinOptions options;
    options.defaultOption = "builtIn";
    CoinOption option;
    option.optionId = "builtIn";
    option.coinsRewardedFromRv = 25;
    option.dailyRvAllowed = 5;
    options.options.push_back(option);
    return options;
}

std::optional<std::string> CoinConfig::ParseOptions(std::string_view text, CoinOptions& options)
{
    return AbOptionsFile::Parse(text, options, ReadCoinFields);
}
} // namespace loopway
