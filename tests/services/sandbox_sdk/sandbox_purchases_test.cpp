// Purchases on the sandbox SDK through the real adapters and the game's grant: each paid purchase is
// granted exactly once, whatever happens between the purchase sheet and the report.

#include "sandbox_fixture.h"

#include "engine/prefs/memory_preference_store.h"
#include "engine/prefs/preferences.h"
#include "game/preference_keys.h"
#include "progression/coin_manager.h"
#include "ui/menu_popup.h"
#include "ui/store_popup.h"

namespace loopway::test
{
namespace
{
// Adds the coin total and a complete purchase to the sandbox fixture. Grants are recorded by the
// fixture itself and keep adding up over restarts within one test.
class SandboxPurchasesTest : public SandboxFixture
{
  protected:
    // Asks the current game on each call, so no reference is kept over a restart.
    int Coins() { return mApp->Coins().TotalCoins(); }
    /// The store's purchase call, then game time until the sandbox has answered and reported.
    void Buy(IapItem item)
    {
        IapService::Instance().InitiatePurchase(item);
        UntilSandboxIdle();
        // The report follows the closing of the sheet, so these frames let the grant arrive before
        // the caller looks at the coins.
        Frames(3);
    }
};
} // namespace

// Plays one purchase per outcome and looks at the coins twice, right after the sheet and once the
// pending time is over, so that a late grant and a double grant both show.
TEST_F(SandboxPurchasesTest, EachOutcomeOfThePurchaseSheetGrantsTheCoinsOnceOrNotAtAll)
{
    struct Case
    {
        const char* outcome;
        int coinsAfterSheet; // right after the sheet was answered
        int coinsInTheEnd;   // after the pending time
    };
    // Only "pending" differs between the two columns: nothing at first, then the 100 coins when
    // the store confirms.
    const Case cases[] = {
        {"success", 100, 100},
        {"cancelled", 0, 0},
        {"failed", 0, 0},
        {"pending", 0, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        // A restart keeps the scratch folder, so the store file is removed to start each outcome
        // with a clean account. The recorded grants are cleared for the same reason.
        std::filesystem::remove(StorePath());
        mGrants.clear();
        RestartSandbox(std::string(R"({"purchase": ")") + c.outcome + R"(", "pendingSeconds": 2})");
        // The game's coins carry over from one round to the next, so the checks use the difference
        // and not the total.
        const int before = Coins();
        IapService::Instance().InitiatePurchase(IapItem::HundredCoins);
        Frames(2);
        ASSERT_EQ(Shown(), SandboxSdk::Screen::PurchaseSheet);
        EXPECT_EQ(Sdk().Overlay()->SheetPrice->GetText(), "$0.99");
        ASSERT_TRUE(UntilSandboxIdle());
        Frames(3);
        EXPECT_EQ(Coins() - before, c.coinsAfterSheet);
        // Runs well past the two pending seconds given in the scenario.
        Frames(120 * 3);
        EXPECT_EQ(Coins() - before, c.coinsInTheEnd);
        // The coins come in one pack of 100, so 100 coins mean one grant and 0 coins mean none.
        EXPECT_EQ(GrantsOf(IapItem::HundredCoins), c.coinsInTheEnd / 100);
        // A confirmed purchase must leave the pending list, or the next start would report it
        // again.
        EXPECT_TRUE(Sdk().Store().Pending().empty());
    }
}

TEST_F(SandboxPurchasesTest, ThePlayersBuyAndCancelOnTheSheetDecide)
{
    StartSandbox(R"({"autoAnswer": false})");
    const int before = Coins();
    IapService::Instance().InitiatePurchase(IapItem::FourHundredCoins);
    Frames(2);
    ASSERT_EQ(Shown(), SandboxSdk::Screen::PurchaseSheet);
    EXPECT_EQ(Sdk().Overlay()->SheetPrice->GetText(), "$2.99");
    // With automatic answers off, waiting alone must not decide the purchase either way.
    Frames(240);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::PurchaseSheet) << "the sheet waits for the player";
    TapSandboxButton(*Sdk().Overlay()->CancelButton);
    Frames(3);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
    EXPECT_EQ(Coins(), before);

    // Buys the same product again after the cancel, which shows that a cancelled request does not
    // block the next one.
    IapService::Instance().InitiatePurchase(IapItem::FourHundredCoins);
    Frames(2);
    TapSandboxButton(*Sdk().Overlay()->BuyButton);
    Frames(3);
    EXPECT_EQ(Coins(), before + 400);
    EXPECT_EQ(GrantsOf(IapItem::FourHundredCoins), 1);
}

TEST_F(SandboxPurchasesTest, APurchaseReportedAfterARestartIsGrantedOnceAndRestoreNeverRepeatsCoins)
{
    // Sixty seconds is longer than the wait of at most 20 inside the purchase helper, so the
    // confirmation cannot come before the game quits.
    StartSandbox(R"({"purchase": "pending", "pendingSeconds": 60})");
    const int before = Coins();
    Buy(IapItem::HundredCoins);
    EXPECT_EQ(Coins(), before) << "still pending";
    // Looks in the file and not in the running store, because the file is what the next start will
    // read.
    EXPECT_NE(ReadStore().find("hundredcoins"), std::string::npos) << "the pending purchase is kept";

    // The game quits before the store confirms; the next start hears of it, once.
    RestartSandbox();
    // The purchase kept in the file is confirmed soon after this start, although its sixty seconds
    // never ran out.
    Frames(3);
    EXPECT_EQ(mApp->Coins().TotalCoins(), before + 100);
    RestartSandbox();
    Frames(3);
    // A further start and then a restore both get the chance to repeat the grant; the total must
    // stay at 100 above the beginning.
    IapService::Instance().RestorePurchases();
    Frames(5);
    EXPECT_EQ(mApp->Coins().TotalCoins(), before + 100);
    EXPECT_EQ(GrantsOf(IapItem::HundredCoins), 1);
}

// Two records work together here: the sandbox account remembers who owns the pack, the game's
// preferences remember whether this installation was given it. A restore grants the pack only when
// the second record is missing.
TEST_F(SandboxPurchasesTest, TheStarterPackIsGrantedOncePerInstallationAlsoWhenRestoreReportsItAgain)
{
    StartSandbox();
    const int before = Coins();
    Buy(IapItem::StarterPack);
    EXPECT_EQ(Coins(), before + 500);
    EXPECT_TRUE(IapService::Instance().IsPurchased(IapItem::StarterPack));
    IapService::Instance().RestorePurchases();
    Frames(5);
    EXPECT_EQ(Coins(), before + 500) << "a restore's report of the starter pack is not granted again";
    EXPECT_EQ(GrantsOf(IapItem::StarterPack), 1);
    // Shows that the restore did report back, so the unchanged coins come from the adapter's check
    // and not from a call that was never made.
    EXPECT_EQ(CountCalls("onBillingPurchaseRestored"), 1);

    // A reinstall: the game's own store is new, the sandbox account still owns the pack.
    Stop();
    // Swapped while the game is stopped, so the next start reads the empty preferences from the
    // beginning. The sandbox's own file is left alone.
    engine::Preferences::SetStore(std::make_unique<engine::MemoryPreferenceStore>());
    RestartSandbox();
    const int fresh = Coins();
    // Ownership is already known from the account before any restore, though the coins have not
    // been given yet.
    EXPECT_TRUE(IapService::Instance().IsPurchased(IapItem::StarterPack));
    IapService::Instance().RestorePurchases();
    Frames(5);
    EXPECT_EQ(Coins(), fresh + 500) << "the new installation gets the pack once";
    IapService::Instance().RestorePurchases();
    Frames(5);
    EXPECT_EQ(Coins(), fresh + 500);
    // Counted over the whole test: one grant for each of the two installations.
    EXPECT_EQ(GrantsOf(IapItem::StarterPack), 2);
}

TEST_F(SandboxPurchasesTest, OwningNoAdsStopsInterstitialsAndTheBannerAndDisablesTheNoAdsButtons)
{
    StartSandbox(R"({"bannerHeight": 120})");
    EXPECT_EQ(Sdk().BannerHeight(), 120);
    // 120 for the banner plus 20 gives 140.
    EXPECT_EQ(BackgroundControllerHeight(), 140) << "the strip is 20 taller than the banner";
    bool closed = false;
    InterstitialService::Instance().ShowInterstitial("fail", [&] { closed = true; });
    // The ad is still open, so the request must stay unfinished until it closes.
    EXPECT_FALSE(closed);
    EXPECT_EQ(Shown(), SandboxSdk::Screen::Ad);
    ASSERT_TRUE(UntilSandboxIdle());
    Frames(2);
    EXPECT_TRUE(closed) << "the game goes on when the ad closes";

    Buy(IapItem::NoAds);
    EXPECT_TRUE(IapService::Instance().AreAdsDisabled());
    EXPECT_TRUE(ReadStore().find("noads") != std::string::npos);
    EXPECT_EQ(Sdk().BannerHeight(), 0);
    // Without a banner the strip goes to 0 and does not keep its extra 20.
    EXPECT_EQ(BackgroundControllerHeight(), 0);
    closed = false;
    InterstitialService::Instance().ShowInterstitial("fail", [&] { closed = true; });
    EXPECT_TRUE(closed) << "no ad: the request completes at once";
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);

    mApp->Popups().manager->OpenPopup(Popup::Menu);
    Frames(2);
    // The popup is opened after the purchase, so this checks that it takes up the ownership when
    // it appears.
    EXPECT_FALSE(mApp->Menu().Menu->mNoAdsButton->IsInteractable());
    mApp->Popups().manager->ClosePopup();
    StorePopup::Open(StoreEntryLocation::MainScreen);
    Frames(2);
    EXPECT_FALSE(mApp->Store().mNoAdsButton->IsInteractable());

    // Owned for good: a new start, and the sandbox still owns it.
    RestartSandbox(R"({"bannerHeight": 120})");
    // The scenario asks for a banner again, but the stored ownership wins and the height stays 0.
    EXPECT_TRUE(IapService::Instance().AreAdsDisabled());
    EXPECT_EQ(Sdk().BannerHeight(), 0);
}

TEST_F(SandboxPurchasesTest, OfflineRestoreIsSkippedAndRateUsAndAchievementsShowTheNoInternetNotice)
{
    // Starts without a connection and then tries three features that need one. The restore is
    // dropped quietly, while the other two open the notice in place of an SDK screen.
    StartSandbox(R"({"offline": true})");
    PopupManager& popups = *mApp->Popups().manager;
    IapService::Instance().RestorePurchases();
    Frames(3);
    EXPECT_EQ(CountCalls("onBillingPurchaseRestored"), 0) << "the restore never reached the SDK";

    ButtonPanel::OnRateUsClicked.Raise();
    EXPECT_TRUE(popups.IsOpen(Popup::NoInternet));
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
    // An attempt that never reached the rating screen must not be remembered as a rating given.
    EXPECT_EQ(engine::Preferences::GetInt(PreferenceKeys::WAS_RATE_GIVEN, 0), 0);
    popups.ClosePopup();

    SocialAchievementsService::Instance().ShowAchievements();
    EXPECT_TRUE(popups.IsOpen(Popup::NoInternet));
    EXPECT_EQ(Shown(), SandboxSdk::Screen::None);
    popups.ClosePopup();

    // Online again, the same buttons reach the SDK's screens.
    Sdk().SetForcedOffline(false);
    // The connection came back on the running SDK, without a restart, so the state has to be asked
    // for at each click.
    ButtonPanel::OnRateUsClicked.Raise();
    EXPECT_EQ(Shown(), SandboxSdk::Screen::RateUs);
}
} // namespace loopway::test
