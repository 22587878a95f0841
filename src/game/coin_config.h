#pragma once
// How many coins a rewarded video in the store pays, and how many such videos are allowed per
// timer-lock period. Chosen from "coin_settings"; the stored choice (or the default) is always used.

#include "game/ab_test_config.h"
#include "game/preference_keys.h"

#include <vector>

namespace loopway
{
struct CoinOption : AbOption
{
    /// Coins paid for one rewarded video watched in the store.
    int coinsRewardedFromRv = 0;
    /// Rewarded videos allowed per period; negative means unlimited.
    int dailyRvAllowed = 0;
};

class CoinOptions final : public AbOptions
{
  public:
    std::vector<CoinOption> options;
    AbOptionList GetOptions() const override { return AbOptionList(std::span<const CoinOption>(options)); }
};

class CoinConfig final : public AbTestConfig
{
  public:
    static constexpr const char* FILE_NAME = "coin_settings";

    /// The process-wide config, created on first use from the stored choice.
    static CoinConfig& Instance();
    /// Drops the instance so the next Instance() reads the store again (tests).
    static void ResetInstance();

    std::string_view GetStorageKey() const override { return PreferenceKeys::COIN_GROUP; }
    std::string_view GetVariantNameKey() const override { return PreferenceKeys::COIN_VARIANT; }

    /// Reads FILE_NAME through the file service and attaches it (the built-in set when it is
    /// missing or broken, with one error).
    void LoadOptions();
    void SetAbOptions(CoinOptions options);
    /// The set used when the file is missing or broken.
    static CoinOptions BuiltInOptions();
    /// Parses an option-set text; the fault (naming the key) or nullopt.
    static std::optional<std::string> ParseOptions(std::string_view text, CoinOptions& options);

    const CoinOption& GetActiveCoinOption() const
    {
        return static_cast<const CoinOption&>(GetActiveOption());
    }
    int GetCoinsRewardedFromRv() const { return GetActiveCoinOption().coinsRewardedFromRv; }
    int GetNumberOfDailyRvAllowed() const { return GetActiveCoinOption().dailyRvAllowed; }
    bool HasInfiniteRvs() const { return GetNumberOfDailyRvAllowed() < 0; }

  private:
    CoinConfig() { LoadStoredChoice(); }
};
} // namespace loopway
