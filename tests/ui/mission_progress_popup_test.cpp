// The mission progress popup on its layout: the running view, the completed view with the chest,
// the two prizes, the hardware back button, and what it reports.

#include "ui/mission_progress_popup.h"

#include "mission_fixture.h"

#include "engine/ui/image.h"
#include "ui/harmless_spree_progress_indicator.h"
#include "ui/presentation/animation_event_relays.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class MissionProgressPopupTest : public MissionFixture
{
  protected:
    MissionProgressPopup& Popup() { return *mProgress.Popup; }
    /// The four buttons and the timer, in the order Run, OpenChest, UseSkin, Later, Close, Timer.
    std::vector<bool> Visible()
    {
        return {Shown(mProgress.RunButton),     Shown(mProgress.OpenChestButton),
                Shown(mProgress.UseSkinButton), Shown(mProgress.LaterButton),
                Shown(mProgress.CloseButton),   Shown(mProgress.Timer)};
    }
};
} // namespace

TEST_F(MissionProgressPopupTest, ARunningMissionOffersItsLevelsWithTheTimeLeft)
{
    EXPECT_FALSE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto)) << "no mission yet";
    EXPECT_FALSE(Popups().IsAnyPopupOpen());

    Activate(MissionStatus::Unlocked);
    mMission->SetCurrentProgress(1);
    mClock.Advance(60 + 2);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Click));
    Frames(1);
    EXPECT_TRUE(IsOpen(loopway::Popup::MissionProgress));
    EXPECT_FALSE(Popup().IsMissionCompleted());
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, true, true, true}));
    EXPECT_EQ(Popup().mDescriptionLabel->GetText(), HarmlessSpreeMission::MISSION_DESCRIPTION_TEXT);
    EXPECT_EQ(mProgress.Timer->mTimerLabel->GetText(), "17:58:58");
    EXPECT_FALSE(Shown(Popup().mChestItem));
    EXPECT_FALSE(Shown(Popup().mChestCoins));
    EXPECT_TRUE(Shown(mProgress.Progress->mStickmanImages[0]));
    EXPECT_FALSE(Shown(mProgress.Progress->mStickmanImages[1]));
    EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::Unlocked);
    EXPECT_TRUE(mState->HasActiveMission());

    Popup().OnLaterButtonClicked();
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_EQ(mReports, (std::vector<std::string>{"missionProgressPopup:Click:challenge",
                                                  "missionProgressPopup/laterButton"}));
}

TEST_F(MissionProgressPopupTest, TheFirstChestHoldsTheAstronautAndLaterChestsFiveCoins)
{
    struct Case
    {
        const char* name;
        bool astronautAlreadyUnlocked;
        int coinsAdded;
        bool offersTheSkin;
        bool closesByItself;
    };
    const Case cases[] = {
        {"first win", false, 0, true, false},
        {"later win", true, MissionProgressPopup::CHEST_COINS, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteAll();
        SkinState::Reset();
        if (c.astronautAlreadyUnlocked)
            SkinState::UnlockSkin(Skin::Astronaut);
        SkinState::ResetPendingSkin();
        mCoins->SetTotalCoins(20);
        mReports.clear();
        Activate(MissionStatus::ReadyToAwardPrice);

        ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
        Frames(1);
        // Only the open-chest button is left; the prize is not marked awarded before it is granted.
        EXPECT_TRUE(Popup().IsMissionCompleted());
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::ReadyToAwardPrice);
        EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false, false, false, false}));
        EXPECT_EQ(Popup().mDescriptionLabel->GetText(), HarmlessSpreeMission::MISSION_SUCCESS_TEXT);

        Popup().OnOpenChestButtonClicked();
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::PriceAwarded);
        EXPECT_FALSE(mState->HasActiveMission()) << "the prize granted ends the period";
        EXPECT_TRUE(Popup().WasChestOpened());
        EXPECT_FALSE(Shown(mProgress.OpenChestButton));
        EXPECT_EQ(mCoins->TotalCoins(), 20 + c.coinsAdded);
        EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Astronaut));
        EXPECT_FALSE(SkinState::PendingSkin().has_value()) << "the chest itself announces the skin";
        EXPECT_EQ(Shown(Popup().mChestItem), c.offersTheSkin);
        EXPECT_EQ(Shown(mProgress.UseSkinButton), c.offersTheSkin);
        EXPECT_EQ(Shown(mProgress.CloseButton), c.offersTheSkin);
        EXPECT_FALSE(Shown(Popup().mChestCoins)) << "the coins wait for the lid";

        // The lid opens on its animation; with coins the popup goes 2 seconds after that.
        int frame = 0, lidOpenedAt = -1, closedAt = -1;
        engine::EventConnection lid =
            ChestOpenAnimationEvent::OnChestOpenAnimation.Add([&] { lidOpenedAt = frame; });
        for (; frame < 5 * 120 && closedAt < 0; ++frame)
        {
            Frames(1);
            if (!Popups().IsAnyPopupOpen())
                closedAt = frame;
        }
        lid.Disconnect();
        EXPECT_EQ(mProgress.ChestAnimator->CurrentStateName(), "Opening");
        ASSERT_GE(lidOpenedAt, 0);
        if (c.closesByItself)
        {
            EXPECT_NEAR(closedAt - lidOpenedAt, 2 * 120, 2);
            EXPECT_EQ(mReports, (std::vector<std::string>{"missionProgressPopup:Auto:challenge",
                                                          "missionProgressPopup/openChestButton"}));
            continue;
        }
        EXPECT_EQ(closedAt, -1) << "the skin offer waits for the player";
        EXPECT_TRUE(Shown(Popup().mChestItem));
        Popup().OnUseSkinButtonClicked();
        EXPECT_FALSE(Popups().IsAnyPopupOpen());
        EXPECT_EQ(SkinState::CurrentSkin(), Skin::Astronaut);
        EXPECT_FALSE(SkinState::HasUnseenSkins());
        EXPECT_EQ(mReports, (std::vector<std::string>{"missionProgressPopup:Auto:challenge",
                                                      "missionProgressPopup/openChestButton",
                                                      "missionProgressPopup/useSkinButton"}));
    }
}

TEST_F(MissionProgressPopupTest, BackOnAShutChestOpensItAndBackAfterThatCloses)
{
    SkinState::UnlockSkin(Skin::Astronaut);
    Activate(MissionStatus::ReadyToAwardPrice);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    Frames(1);
    const int coins = mCoins->TotalCoins();
    Popups().ClosePopupDueToBackButton();
    EXPECT_TRUE(IsOpen(loopway::Popup::MissionProgress));
    EXPECT_TRUE(Popup().WasChestOpened());
    EXPECT_EQ(mCoins->TotalCoins(), coins + MissionProgressPopup::CHEST_COINS);
    Popups().ClosePopupDueToBackButton();
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_EQ(ChestOpenAnimationEvent::OnChestOpenAnimation.Count(), 0u) << "closing lets the chest event go";
    Frames(3 * 120);
    EXPECT_EQ(mCoins->TotalCoins(), coins + MissionProgressPopup::CHEST_COINS) << "one prize per chest";

    // A running mission is closed by back like any popup.
    Activate(MissionStatus::Unlocked);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    Popups().ClosePopupDueToBackButton();
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
}

TEST_F(MissionProgressPopupTest, AWonChestStaysClaimableUntilItIsOpenedAcrossPeriods)
{
    SkinState::UnlockSkin(Skin::Astronaut);
    struct Case
    {
        const char* name;
        bool expiresBeforeTheWin; // the fourth level won just after the period ran out
    };
    for (const Case& c : {Case{"shut chest, then the period ends", false}, Case{"won after the end", true}})
    {
        SCOPED_TRACE(c.name);
        Activate(MissionStatus::Unlocked);
        if (c.expiresBeforeTheWin)
        {
            mClock.Advance(18 * 3600 + 5);
            mState->CheckExpiry();
            ASSERT_FALSE(mState->HasActiveMission());
        }
        mState->MarkReadyToAwardPrice(MissionId::HarmlessSpree);
        ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto))
            << "the chest is offered";
        EXPECT_TRUE(Popup().IsMissionCompleted());
        Popups().ClosePopup(); // the game left with the chest shut
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::ReadyToAwardPrice);

        // A new period begins: it does not take the chest away.
        mClock.Advance(25 * 3600);
        mState->CheckExpiry();
        mState->OnApplicationPause(false);
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::ReadyToAwardPrice);
        const int coins = mCoins->TotalCoins();
        ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
        EXPECT_TRUE(Popup().IsMissionCompleted());
        Popup().OnOpenChestButtonClicked();
        EXPECT_EQ(mCoins->TotalCoins(), coins + MissionProgressPopup::CHEST_COINS);
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::PriceAwarded);
        Frames(3 * 120);
        ASSERT_FALSE(Popups().IsAnyPopupOpen());
        // Claimed: the next period runs as usual.
        mClock.Advance(25 * 3600);
        mState->CheckExpiry();
        mState->OnApplicationPause(false);
        EXPECT_EQ(mState->GetMissionStatus(MissionId::HarmlessSpree), MissionStatus::Unlocked);
        EXPECT_TRUE(mState->HasActiveMission());
    }
}

TEST_F(MissionProgressPopupTest, ReopeningAfterAnOpenedChestShowsItShutAgain)
{
    SkinState::UnlockSkin(Skin::Astronaut);
    Activate(MissionStatus::ReadyToAwardPrice);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    Popup().OnOpenChestButtonClicked();
    Frames(3 * 120);
    ASSERT_FALSE(Popups().IsAnyPopupOpen());

    mClock.Advance(25 * 3600);
    mState->OnApplicationPause(false); // the next period
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    Frames(2);
    EXPECT_EQ(mProgress.ChestAnimator->CurrentStateName(), "Closed");
    EXPECT_FALSE(Shown(Popup().mChestCoins));
    EXPECT_FALSE(Popup().WasChestOpened());
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, true, true, true}));
}
} // namespace loopway::test
