#include "services/iap_service.h"

#include "progression/prefs_fixture.h"
#include "services/reachability.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace loopway;

namespace
{
class OwnedItems final : public IapService
{
  public:
    std::set<IapItem> owned;
    int restores = 0;
    bool IsPurchased(IapItem item) const override { return owned.contains(item); }
    std::string GetItemPrice(IapItem) const override { return "1,99 €"; }

  protected:
    void InitiatePurchaseImpl(IapItem) override {}
    void RestorePurchasesImpl() override { ++restores; }
};

class IapServiceTest : public test::PrefsFixture
{
  protected:
    void TearDown() override
    {
        Reachability::SetSource({});
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        PrefsFixture::TearDown();
    }
};
} // namespace

TEST_F(IapServiceTest, ItemIdentifiersMatchExactly)
{
    const std::pair<IapItem, const char*> ids[] = {
        {IapItem::NoAds, "noads"},
        {IapItem::HundredCoins, "hundredcoins"},
        {IapItem::FourHundredCoins, "fourhundredcoins"},
        {IapItem::TwoThousandCoins, "twothusandscins"},
        {IapItem::StarterPack, "starterpack"},
    };
    IapService& service = IapService::Instance();
    for (auto [item, id] : ids)
    {
        EXPECT_EQ(service.GetItemId(item), id);
        EXPECT_EQ(service.GetItemById(id), item);
    }
    for (const char* notAnId : {"TwoThousandCoins", "twothousandcoins", "NOADS", "", "noads "})
        EXPECT_EQ(service.GetItemById(notAnId), std::nullopt) << notAnId;
}

TEST_F(IapServiceTest, EitherNoAdsOrTheStarterPackDisablesAds)
{
    auto owned = std::make_unique<OwnedItems>();
    OwnedItems& items = *owned;
    IapService::SetServiceImplementation(std::move(owned));
    EXPECT_FALSE(IapService::Instance().AreAdsDisabled());
    items.owned = {IapItem::TwoThousandCoins, IapItem::HundredCoins};
    EXPECT_FALSE(IapService::Instance().AreAdsDisabled());
    items.owned = {IapItem::StarterPack};
    EXPECT_TRUE(IapService::Instance().AreAdsDisabled());
    items.owned = {IapItem::NoAds};
    EXPECT_TRUE(IapService::Instance().AreAdsDisabled());
}

TEST_F(IapServiceTest, RestoringNeedsTheInternet)
{
    auto owned = std::make_unique<OwnedItems>();
    OwnedItems& items = *owned;
    IapService::SetServiceImplementation(std::move(owned));
    Reachability::SetSource([] { return false; });
    IapService::Instance().RestorePurchases();
    EXPECT_EQ(items.restores, 0);
    EXPECT_EQ(mLog.size(), 1u);
    Reachability::SetSource([] { return true; });
    IapService::Instance().RestorePurchases();
    EXPECT_EQ(items.restores, 1);
}

TEST_F(IapServiceTest, NullServiceIsReadyAtOnceSellsAtOnceAndOwnsNothing)
{
    IapService::Instance(); // the first use installs (and readies) a null service of its own
    int ready = 0, restored = 0;
    std::vector<IapItem> bought;
    const IapService* readyService = nullptr;
    // A listener of the announcement asks for the instance (the store popup does): it gets the new one.
    auto h1 = IapService::OnIapServiceReady.Add(
        [&]
        {
            ++ready;
            readyService = &IapService::Instance();
        });
    auto h2 = IapService::OnPurchaseComplete.Add([&](IapItem item) { bought.push_back(item); });
    auto h3 = IapService::OnRestoreSuccessful.Add([&] { ++restored; });

    IapService::SetServiceImplementation(std::make_unique<NullIapService>());
    IapService& service = IapService::Instance();
    service.InitiatePurchase(IapItem::FourHundredCoins);
    service.RestorePurchases();

    h1.Disconnect();
    h2.Disconnect();
    h3.Disconnect();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(readyService, &service);
    EXPECT_EQ(bought, (std::vector<IapItem>{IapItem::FourHundredCoins}));
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(service.IsPurchased(IapItem::NoAds));
    EXPECT_FALSE(service.AreAdsDisabled());
    EXPECT_EQ(service.GetItemPrice(IapItem::StarterPack), "$0.01");
}
