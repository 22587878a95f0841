#include "progression/coin_manager.h"

#include "engine/core/time.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;
using loopway::engine::Preferences;

namespace
{
class CoinManagerTest : public test::PrefsFixture
{
  protected:
    CoinManager& Create()
    {
        auto& coins = mWorld->CreateObject("coins").AddComponent<CoinManager>();
        mConnections += coins.OnTotalCoinsChanged.Add([this](int total) { mChanges.push_back(total); });
        return coins;
    }
    void TearDown() override
    {
        mWorld.reset();
        PrefsFixture::TearDown();
    }

    std::unique_ptr<engine::World> mWorld = std::make_unique<engine::World>();
    std::vector<int> mChanges;
    engine::EventConnections mConnections;
};
} // namespace

TEST_F(CoinManagerTest, NewInstallationHasFiveCoinsAndBecomesInstance)
{
    CoinManager& coins = Create();
    EXPECT_EQ(coins.TotalCoins(), CoinManager::INITIAL_COIN_COUNT);
    EXPECT_EQ(coins.TotalCoins(), 5);
    EXPECT_EQ(&CoinManager::Instance(), &coins);
}

TEST_F(CoinManagerTest, AddSpendAndClamp)
{
    Preferences::SetInt(CoinManager::TOTAL_COINS_KEY, 10);
    CoinManager& coins = Create();
    EXPECT_EQ(coins.TotalCoins(), 10);

    coins.SetTotalCoins(coins.TotalCoins() + 100);
    coins.SetTotalCoins(coins.TotalCoins() - 125); // more than the balance: 0
    coins.SetTotalCoins(0);                        // unchanged: nothing
    coins.SetTotalCoins(coins.TotalCoins() - 25);  // spending from nothing changes nothing
    EXPECT_EQ(mChanges, (std::vector<int>{110, 0}));
    EXPECT_EQ(coins.TotalCoins(), 0);
    EXPECT_EQ(Preferences::GetInt(CoinManager::TOTAL_COINS_KEY, -1), 0);
}

TEST_F(CoinManagerTest, CanAffordAtExactlyThePrice)
{
    Preferences::SetInt(CoinManager::TOTAL_COINS_KEY, 24);
    CoinManager& coins = Create();
    EXPECT_FALSE(coins.CanAfford(25));
    coins.SetTotalCoins(25);
    EXPECT_TRUE(coins.CanAfford(25));
}

TEST_F(CoinManagerTest, BalanceSurvivesANewSceneAndATamperedNegativeReadsAsZero)
{
    Create().SetTotalCoins(77);
    mWorld = std::make_unique<engine::World>();
    EXPECT_EQ(CoinManager::TryInstance(), nullptr);
    EXPECT_EQ(Create().TotalCoins(), 77);

    mWorld = std::make_unique<engine::World>();
    Preferences::SetInt(CoinManager::TOTAL_COINS_KEY, -40);
    CoinManager& coins = Create();
    EXPECT_EQ(coins.TotalCoins(), 0);
    EXPECT_EQ(Preferences::GetInt(CoinManager::TOTAL_COINS_KEY), -40); // only a change rewrites it
}

TEST_F(CoinManagerTest, ASecondLiveCoinManagerIsAProgrammerError)
{
    Create();
    EXPECT_DEATH(Create(), "second CoinManager");
}
