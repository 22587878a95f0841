// InAppPurchaseHandler and ShopUtils: what each completed purchase grants.
#include "game/shop_utils.h"
#include "progression/in_app_purchase_handler.h"

#include "engine/prefs/preferences.h"
#include "progression/store_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
class StorePurchaseTest : public test::StoreFixture
{
};
} // namespace

TEST_F(StorePurchaseTest, EachCompletedPurchaseGrantsItsCoinsAndLogsIt)
{
    struct Case
    {
        IapItem item;
        int coins;
        const char* name;
    };
    const Case cases[] = {
        {IapItem::HundredCoins, 100, "HundredCoins"},
        {IapItem::FourHundredCoins, 400, "FourHundredCoins"},
        {IapItem::TwoThousandCoins, 2000, "TwoThousandCoins"},
        {IapItem::StarterPack, 500, "StarterPack"},
        {IapItem::NoAds, 0, "NoAds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mLog.clear();
        const int before = mCoins->TotalCoins();
        mIap->Complete(c.item);
        EXPECT_EQ(mCoins->TotalCoins(), before + c.coins);
        EXPECT_EQ(engine::Preferences::GetInt(CoinManager::TOTAL_COINS_KEY, -1), before + c.coins);
        EXPECT_TRUE(
            LogContains(std::string("TEST:: InAppPurchaseHandler:: OnPurchaseComplete -> item = ") + c.name));
        EXPECT_EQ(
            LogContains("TEST:: InAppPurchaseHandler:: OnPurchaseComplete -> StarterPack -> add 500 Coins"),
            c.item == IapItem::StarterPack);
    }
    EXPECT_TRUE(mIap->AreAdsDisabled());
}

TEST_F(StorePurchaseTest, StartedButNeverCompletedPurchaseGrantsNothing)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    mStore->OnTwoThousandCoinsClicked();
    EXPECT_EQ(mCoins->TotalCoins(), CoinManager::INITIAL_COIN_COUNT);
}

TEST_F(StorePurchaseTest, PurchaseWithoutALiveBalanceIsKeptInTheStore)
{
    engine::Preferences::SetInt(CoinManager::TOTAL_COINS_KEY, 40);
    mWorld->Destroy(&mCoins->Owner()); // takes the handler and the popups with it
    engine::World other;
    other.CreateObject("handler").AddComponent<InAppPurchaseHandler>();
    mIap->Complete(IapItem::HundredCoins);
    EXPECT_EQ(engine::Preferences::GetInt(CoinManager::TOTAL_COINS_KEY, -1), 140);
    EXPECT_EQ(other.CreateObject("coins").AddComponent<CoinManager>().TotalCoins(), 140);
}

TEST_F(StorePurchaseTest, DestroyedHandlerGrantsNothing)
{
    mWorld->Destroy(&mCoins->Owner());
    mIap->Complete(IapItem::HundredCoins);
    EXPECT_EQ(engine::Preferences::GetInt(CoinManager::TOTAL_COINS_KEY, 5), 5);
}

TEST(ShopUtilsTest, EntryTypeTexts)
{
    const std::pair<StoreEntryLocation, std::string_view> cases[] = {
        {StoreEntryLocation::MainScreen, "mainScreen"},
        {StoreEntryLocation::GameScreen, "gameScreen"},
        {StoreEntryLocation::PostGameRunScreen, "postScreen"},
        {StoreEntryLocation::CoinsForRevive, "coinsForRevive"},
        {StoreEntryLocation::CoinsForSkipLevel, "coinsForSkipLevel"},
    };
    for (const auto& [location, text] : cases)
        EXPECT_EQ(ShopUtils::GetShopEntryTypeString(location), text);
    EXPECT_DEATH((void)ShopUtils::GetShopEntryTypeString(StoreEntryLocation(5)), "not a StoreEntryLocation");
}
