/*
 * Drives the coin store popup from opening to closing and checks both what the player sees and
 * what gets reported. The tests open it from an entry location, call its click handlers directly
 * instead of tapping, and then finish the purchase or the video by hand through the fixture's
 * services. Reports pile up in the fixture's lists, and opening the store adds to them too, so a
 * test clears the events after opening when it wants only those of a click. Labels and buttons
 * must follow the services' events while the popup is open, and be right again on the next
 * opening.
 */
#include "ui/store_popup.h"

#include "engine/prefs/preferences.h"
#include "progression/store_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using Events = std::vector<std::string>;

namespace
{
// Adds nothing to the store fixture; it exists so that these tests run under their own suite name.
class StorePopupTest : public test::StoreFixture
{
};
} // namespace

// The entry location shows up twice, in the entry event and as the origin of the video impression,
// while the impression's own location stays "store". Both lists are emptied on each pass because
// every opening adds to them.
TEST_F(StorePopupTest, EachEntryLocationTravelsWithTheEntryAndTheVideoImpression)
{
    const std::pair<StoreEntryLocation, const char*> cases[] = {
        {StoreEntryLocation::MainScreen, "mainScreen"},
        {StoreEntryLocation::GameScreen, "gameScreen"},
        {StoreEntryLocation::PostGameRunScreen, "postScreen"},
        {StoreEntryLocation::CoinsForRevive, "coinsForRevive"},
        {StoreEntryLocation::CoinsForSkipLevel, "coinsForSkipLevel"},
    };
    for (const auto& [location, text] : cases)
    {
        SCOPED_TRACE(text);
        mEvents.clear();
        mImpressions.clear();
        StorePopup::Open(location);
        EXPECT_EQ(mManager->Top(), Popup::Store);
        EXPECT_EQ(mEvents, Events{std::string("entered ") + text});
        // An assertion rather than an expectation, since the next line indexes the first element.
        ASSERT_EQ(mImpressions.size(), 1u);
        const RvInfo& info = mImpressions[0];
        EXPECT_EQ(info.location, "store");
        EXPECT_EQ(info.origin, text);
        EXPECT_EQ(info.type, "coins");
        EXPECT_TRUE(info.isRvAvailable);
        EXPECT_EQ(info.hardCurrencyCollected, 0);
        EXPECT_FALSE(info.missionType.has_value());
        StorePopup::Close();
        EXPECT_FALSE(mManager->IsAnyPopupOpen());
    }
}

TEST_F(StorePopupTest, ShowsPricesOrUnavailableAndThePlainBalance)
{
    mIap->prices[std::size_t(IapItem::FourHundredCoins)] = "";
    mCoins->SetTotalCoins(1234);
    StorePopup::Open(StoreEntryLocation::MainScreen);
    EXPECT_EQ(mStore->mHundredCoinsPriceText->GetText(), "$1.99");
    EXPECT_EQ(mStore->mFourHundredCoinsPriceText->GetText(), "Unavailable");
    EXPECT_EQ(mStore->mTwoThousandConsPriceText->GetText(), "$19.99");
    EXPECT_EQ(mStore->mNoAdsPriceText->GetText(), "$0.99");
    EXPECT_EQ(mStore->mCoinsText->GetText(), "1234");

    // Prices are read when shown: one that arrives later shows on the next opening.
    mIap->prices[std::size_t(IapItem::FourHundredCoins)] = "$7.49";
    StorePopup::Close();
    StorePopup::Open(StoreEntryLocation::MainScreen);
    EXPECT_EQ(mStore->mFourHundredCoinsPriceText->GetText(), "$7.49");
}

TEST_F(StorePopupTest, ProductButtonsReportRequestAndStayOpen)
{
    struct Case
    {
        // A lambda without captures converts to a plain function pointer, which lets the table
        // name a different handler for each row.
        void (*click)(StorePopup&);
        IapItem item;
        const char* button;
        const char* itemName;
    };
    const Case cases[] = {
        {[](StorePopup& s) { s.OnHundredCoinsClicked(); }, IapItem::HundredCoins, "hundredCoins",
         "HundredCoins"},
        {[](StorePopup& s) { s.OnFourHundredCoinsClicked(); }, IapItem::FourHundredCoins, "fourHundredCoins",
         "FourHundredCoins"},
        {[](StorePopup& s) { s.OnTwoThousandCoinsClicked(); }, IapItem::TwoThousandCoins, "twoThousandCoins",
         "TwoThousandCoins"},
        {[](StorePopup& s) { s.OnNoAdsClicked(); }, IapItem::NoAds, "noAds", "NoAds"},
    };
    // Opened once for all four rows, so each item report must still carry the entry location given
    // here, "postScreen".
    StorePopup::Open(StoreEntryLocation::PostGameRunScreen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        mEvents.clear();
        mIap->started.clear();
        c.click(*mStore);
        // The comparison covers order as well as content: sound, click, item. The close button
        // reports its click before its sound.
        EXPECT_EQ(mEvents, (Events{"sound", std::string("click store ") + c.button,
                                   std::string("item ") + c.itemName + " postScreen"}));
        EXPECT_EQ(mIap->started, std::vector<IapItem>{c.item});
        EXPECT_TRUE(StoreShown());
    }
    // Nothing is granted until the purchase completes.
    EXPECT_EQ(mCoins->TotalCoins(), CoinManager::INITIAL_COIN_COUNT);
}

TEST_F(StorePopupTest, CompletedCoinPackRaisesTheShownBalanceAtOnce)
{
    StorePopup::Open(StoreEntryLocation::GameScreen);
    mStore->OnFourHundredCoinsClicked();
    mIap->Complete(IapItem::FourHundredCoins);
    // The starting 5 coins plus 400 make 405. The popup isn't reopened, so the label has to follow
    // the balance by itself.
    EXPECT_EQ(mCoins->TotalCoins(), 405);
    EXPECT_EQ(mStore->mCoinsText->GetText(), "405");
}

TEST_F(StorePopupTest, OwningAnAdsFreeItemDisablesTheNoAdsButtonAlsoOnTheNextOpening)
{
    for (IapItem item : {IapItem::NoAds, IapItem::StarterPack})
    {
        SCOPED_TRACE(int(item));
        // Ownership from the previous pass would leave the button disabled from the start, so it
        // is cleared before the store opens.
        mIap->owned = {};
        StorePopup::Open(StoreEntryLocation::MainScreen);
        EXPECT_TRUE(mStore->mNoAdsButton->IsInteractable());
        // Completing the purchase with the store open tests the reaction to the event; the
        // reopening below tests that ownership is also read on showing.
        mIap->Complete(item);
        EXPECT_FALSE(mStore->mNoAdsButton->IsInteractable());
        StorePopup::Close();
        StorePopup::Open(StoreEntryLocation::MainScreen);
        EXPECT_FALSE(mStore->mNoAdsButton->IsInteractable());
        StorePopup::Close();
    }
}

TEST_F(StorePopupTest, WatchingAVideoPaysTheConfiguredCoinsAndShowsThemAtOnce)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    mEvents.clear();
    mStore->OnRvButtonClicked();
    EXPECT_EQ(mEvents, (Events{"sound", "click store rvButton"}));
    ASSERT_TRUE(mRv->pending);

    // The reward changes while the video is running. The payment uses the new value, 5 + 20 = 25,
    // while the watch report keeps the 15 offered at the start.
    UseRvOption(/*coins*/ 20, /*daily*/ 3); // the reward at the end of the video counts
    mRv->pending(true);
    EXPECT_EQ(mCoins->TotalCoins(), 5 + 20);
    EXPECT_EQ(mStore->mCoinsText->GetText(), "25");
    ASSERT_EQ(mWatches.size(), 1u);
    EXPECT_EQ(mWatches[0].hardCurrencyCollected, 15); // what was offered when it started
    EXPECT_EQ(mWatches[0].origin, "mainScreen");
    EXPECT_TRUE(StoreShown());
}

TEST_F(StorePopupTest, AVideoNotWatchedToTheEndOrNotAvailablePaysNothing)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    mStore->OnRvButtonClicked();
    mRv->pending(false);
    EXPECT_EQ(mCoins->TotalCoins(), 5);

    mRv->loaded = false;
    // Changing the loaded flag notifies nobody, so the change is announced by hand for the button
    // to follow.
    RvService::NotifyRvAvailabilityChanged();
    EXPECT_FALSE(mStore->mRvButton->IsInteractable());
    // Calling the handler directly bypasses the disabled button, so the handler itself has to
    // refuse. The count stays at 1, from the video started above.
    mStore->OnRvButtonClicked();
    EXPECT_EQ(mRv->shown, 1);
    EXPECT_EQ(mCoins->TotalCoins(), 5);
}

TEST_F(StorePopupTest, VideoButtonFollowsAvailability)
{
    struct Case
    {
        int daily, used;
        bool loaded, interactable;
    };
    // A daily limit of -1 means unlimited, so even 500 used videos don't block the button. With a
    // limit of 3, two used leaves one and three used leaves none; a video that isn't loaded
    // disables the button in either case.
    const Case cases[] = {
        {-1, 0, true, true},     {-1, 500, true, true},
        {-1, 500, false, false}, // unlimited: only "loaded" counts
        {3, 2, true, true},      {3, 3, true, false},
        {3, 0, false, false},
    };
    StorePopup::Open(StoreEntryLocation::MainScreen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.daily << " " << c.used << " " << c.loaded);
        UseRvOption(15, c.daily);
        mRv->loaded = c.loaded;
        engine::Preferences::SetInt(RvService::USED_RV_COUNT_KEY, c.used);
        // The limit, the loaded flag and the used count are set behind the open popup's back; this
        // event is what makes it look at them again.
        RvService::OnRemainingRvCountChanged.Raise();
        EXPECT_EQ(mStore->mRvButton->IsInteractable(), c.interactable);
    }
}

TEST_F(StorePopupTest, CloseButtonReportsPlaysAndCloses)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    mEvents.clear();
    mStore->OnCloseButtonClicked();
    EXPECT_EQ(mEvents, (Events{"click store closeButton", "sound"}));
    EXPECT_FALSE(mManager->IsAnyPopupOpen());
}

TEST_F(StorePopupTest, CoinShortfallGoesToTheStoreAndBackToTheOffer)
{
    // What the revive offer does: open the store over itself and check the balance once it closes.
    mManager->OpenPopup(Popup::Revive);
    // Starts at a value no expected balance has, so a closing event that never arrives can't pass
    // for a correct one.
    int balanceWhenStoreClosed = -1;
    mManager->OnPopupClosed.Add(
        [&](Popup closed)
        {
            if (closed == Popup::Store)
                balanceWhenStoreClosed = mCoins->TotalCoins();
        });
    StorePopup::Open(StoreEntryLocation::CoinsForRevive);
    EXPECT_FALSE(mManager->GetPopupObject(Popup::Revive)->ActiveSelf());
    mStore->OnHundredCoinsClicked();
    mIap->Complete(IapItem::HundredCoins);
    mStore->OnCloseButtonClicked();

    // 5 + 100 = 105 shows that the coins were already credited when the closing event fired, which
    // is what an offer checking the balance at that moment relies on.
    EXPECT_EQ(balanceWhenStoreClosed, 105);
    EXPECT_EQ(mManager->Top(), Popup::Revive);
    EXPECT_TRUE(mManager->GetPopupObject(Popup::Revive)->ActiveSelf());
    EXPECT_EQ(mImpressions.at(0).origin, "coinsForRevive");
}

TEST_F(StorePopupTest, DestroyedStoreStopsListening)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    StorePopup::Close();
    // Counted after closing, because a closed store is only hidden and keeps its subscription.
    // Destroying it must remove exactly one.
    const std::size_t before = IapService::OnPurchaseComplete.Count();
    mWorld->Destroy(mManager->GetPopupObject(Popup::Store));
    EXPECT_EQ(IapService::OnPurchaseComplete.Count(), before - 1);
    // These three calls have no expectations of their own; they raise events the store listened
    // to, and the test passes if none of them reaches the destroyed popup.
    mCoins->SetTotalCoins(50); // would reach a destroyed label if still subscribed
    mIap->Complete(IapItem::NoAds);
    RvService::NotifyRvAvailabilityChanged();
}
