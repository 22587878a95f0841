#include "progression/in_app_purchase_handler.h"

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "progression/coin_manager.h"

#include <algorithm>

#include <string>

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "InAppPurchaseHandler";
}

void InAppPurchaseHandler::Awake()
{
    if (mSubscriptions.IsEmpty())
        mSubscriptions +=
            IapService::OnPurchaseComplete.Add([this](IapItem item) { OnPurchaseComplete(item); });
}

void InAppPurchaseHandler::OnDestroy()
{
    mSubscriptions.Clear();
}

int InAppPurchaseHandler::CoinsGrantedFor(IapItem item)
{
    switch (item)
    {
    case IapItem::HundredCoins:
        return HUNDRED_COINS;
    case IapItem::FourHundredCoins:
        return FOUR_HUNDRED_COINS;
    case IapItem::TwoThousandCoins:
        return TWO_THOUSAND_COINS;
    case IapItem::StarterPack:
        return STARTER_PACK_COINS;
    case IapItem::NoAds:
        return 0;
    }
    return 0;
}

std::string_view InAppPurchaseHandler::ItemName(IapItem item)
{
    switch (item)
    {
    case IapItem::NoAds:
        return "NoAds";
    case IapItem::HundredCoins:
        return "HundredCoins";
    case IapItem::FourHundredCoins:
        return "FourHundredCoins";
    case IapItem::TwoThousandCoins:
        return "TwoThousandCoins";
    case IapItem::StarterPack:
        return "StarterPack";
    }
    return "Unknown";
}

void InAppPurchaseHandler::OnPurchaseComplete(IapItem item)
{
    engine::Log::Info(LOG_SOURCE, "TEST:: InAppPurchaseHandler:: OnPurchaseComplete -> item = " +
                                      std::string(ItemName(item)));
    if (item == IapItem::StarterPack)
        engine::Log::Info(LOG_SOURCE,
                          "TEST:: InAppPurchaseHandler:: OnPurchaseComplete -> StarterPack -> add 500 Coins");
    const int coins = CoinsGrantedFor(item);
    if (coins == 0)
        return;
    CoinManager* manager = CoinManager::TryInstance();
    if (manager == nullptr)
    {
        // A paid purchase must never be lost: credit the stored balance, which the next
        // CoinManager loads when it awakes.
        engine::Log::Warning(LOG_SOURCE, "no CoinManager is live; the coins of " +
                                             std::string(ItemName(item)) +
                                             " go straight to the stored balance");
        const int stored = std::max(
            0, engine::Preferences::GetInt(CoinManager::TOTAL_COINS_KEY, CoinManager::INITIAL_COIN_COUNT));
        engine::Preferences::SetInt(CoinManager::TOTAL_COINS_KEY, stored + coins);
        return;
    }
    manager->SetTotalCoins(manager->TotalCoins() + coins);
}
} // namespace loopway
