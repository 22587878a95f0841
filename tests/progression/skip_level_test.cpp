// The skip offer: which deaths count, when it is due, what a skip costs and moves, and the popup's
// ways out (skip, too few coins → store, close, countdown). On the run fixture's two levels with a
// revive threshold of 10 % (level index 0 can be skipped, index 1 is the last).

#include "../flow/run_fixture.h"

#include "content/ui/popup_layer.h"
#include "content/ui/skip_level_popup_layout.h"
#include "engine/ui/button.h"
#include "progression/countdown_timer_controller.h"
#include "progression/profile_state.h"
#include "progression/skip_level_controller.h"
#include "simulation/level_progress.h"
#include "simulation/player_death_info.h"
#include "ui/skip_level_notification_controller.h"
#include "ui/skip_level_popup.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class SkipLevelTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mSkip = &mRun->AddComponent<SkipLevelController>();
        mSkip->Init(mContext->GetScene());
        mSkip->OnLevelSkipped.Add([this](int level) { mSkipped.push_back(level); });
        PopupLayer layer;
        layer.canvas = mCanvasObject->GetComponent<engine::Canvas>();
        layer.manager = mPopups;
        mPopup = BuildSkipLevelPopup(layer);
    }

    /// A death as the kill system reports it, with `painted` of the track covered.
    void Die(float painted, ChallengeType type = ChallengeType::Regular)
    {
        mController->OnLevelStarted.Raise(LevelMode::New, type);
        LevelProgress& progress = mContext->Progress();
        progress.Reset();
        if (painted > 0)
            progress.AddSpanSegment(0, painted * utils::Math::TWO_PI);
        mContext->GetScene().GetSystem<KillSystem>().OnPlayerKilled.Raise(PlayerDeathInfo{});
        mEvents.clear();
        mPendingDeathAnimation = false;
    }

    SkipLevelController* mSkip = nullptr;
    SkipLevelPopupLayout mPopup;
    std::vector<int> mSkipped;
};
} // namespace

TEST_F(SkipLevelTest, OnlyEarlyDeathsOfRegularRunsOnTheBestLevelCount)
{
    struct Case
    {
        const char* what;
        float painted;
        ChallengeType type;
        int currentLevel, bestLevel;
        bool counts;
    };
    const Case cases[] = {
        {"too early for a revive", 0.05f, ChallengeType::Regular, 0, 0, true},
        {"late enough for a revive", 0.2f, ChallengeType::Regular, 0, 0, false},
        {"a mission run", 0.05f, ChallengeType::Mission, 0, 0, false},
        {"an earlier level than the best", 0.05f, ChallengeType::Regular, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        ProfileState::SetBestLevel(c.bestLevel);
        ProfileState::SetCurrentLevel(c.currentLevel);
        ProfileState::SetBestLevel(c.bestLevel); // resets the count
        Die(c.painted, c.type);
        EXPECT_EQ(mSkip->DeathsAtBestLevel(), c.counts ? 1 : 0) << c.what;
    }
}

TEST_F(SkipLevelTest, TheOfferIsDueOnTheThirdEarlyDeathOnlyOnceAndNeverOnTheLastLevel)
{
    Die(0);
    Die(0);
    EXPECT_FALSE(mSkip->ShouldOfferSkip());
    Die(0);
    EXPECT_TRUE(mSkip->ShouldOfferSkip());
    mSkip->MarkSkipOffered();
    EXPECT_FALSE(mSkip->ShouldOfferSkip());
    Die(0);
    EXPECT_FALSE(mSkip->ShouldOfferSkip()) << "a declined offer does not come back on a fourth death";

    ProfileState::SetCurrentLevel(1); // the best level moves on: everything starts again
    EXPECT_EQ(mSkip->DeathsAtBestLevel(), 0);
    Die(0);
    Die(0);
    Die(0);
    EXPECT_EQ(mSkip->DeathsAtBestLevel(), 3);
    EXPECT_FALSE(mSkip->ShouldOfferSkip()) << "the last level cannot be skipped";
}

TEST_F(SkipLevelTest, ASkipCostsTwentyFiveCoinsAndMovesTheCurrentAndBestLevelOn)
{
    mCoins->SetTotalCoins(30);
    EXPECT_TRUE(mSkip->SkipLevel());
    EXPECT_EQ(mCoins->TotalCoins(), 5);
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(ProfileState::BestLevel(), 1);
    EXPECT_EQ(mSkipped, std::vector<int>{0});

    EXPECT_FALSE(mSkip->SkipLevel()) << "5 coins are not enough";
    EXPECT_EQ(mCoins->TotalCoins(), 5);
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
}

TEST_F(SkipLevelTest, TheOfferClosesWithoutASkipWhenItsCountdownRunsOut)
{
    Die(0);
    Die(0);
    Die(0);
    SkipLevelNotificationController notification;
    int done = 0;
    ASSERT_TRUE(notification.Show([&] { ++done; }));
    EXPECT_TRUE(mPopups->IsOpen(Popup::SkipLevel));
    EXPECT_FALSE(mSkip->ShouldOfferSkip()) << "the offer is marked made";
    Seconds(4.5f);
    EXPECT_TRUE(mPopups->IsOpen(Popup::SkipLevel));
    Seconds(0.6f);
    EXPECT_FALSE(mPopups->IsOpen(Popup::SkipLevel));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(mSkipped.empty());
    EXPECT_FALSE(notification.Show([&] { ++done; }));
}

TEST_F(SkipLevelTest, TooFewCoinsLeadToTheStoreAndBuyingEnoughThereSkipsOnReturn)
{
    Die(0);
    Die(0);
    Die(0);
    SkipLevelNotificationController notification;
    int done = 0;
    ASSERT_TRUE(notification.Show([&] { ++done; }));
    Frames(1);
    mCoins->SetTotalCoins(10);
    mPopup.SkipButton->OnClick.Raise();
    EXPECT_TRUE(mPopups->IsOpen(Popup::Store));
    EXPECT_EQ(mCoins->TotalCoins(), 10) << "nothing spent";

    mPopups->ClosePopup(); // back from the store without buying
    EXPECT_TRUE(mPopups->IsOpen(Popup::SkipLevel)) << "the offer stays";
    mPopup.SkipButton->OnClick.Raise();
    mCoins->SetTotalCoins(100); // bought in the store
    mPopups->ClosePopup();
    EXPECT_FALSE(mPopups->IsOpen(Popup::SkipLevel));
    EXPECT_EQ(mCoins->TotalCoins(), 75);
    EXPECT_EQ(mSkipped, std::vector<int>{0});
    EXPECT_EQ(done, 1);
}

TEST_F(SkipLevelTest, TheCloseButtonDeclinesTheOffer)
{
    Die(0);
    Die(0);
    Die(0);
    SkipLevelNotificationController notification;
    int done = 0;
    ASSERT_TRUE(notification.Show([&] { ++done; }));
    mCoins->SetTotalCoins(100);
    mPopup.CloseButton->OnClick.Raise();
    EXPECT_FALSE(mPopups->IsOpen(Popup::SkipLevel));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mCoins->TotalCoins(), 100);
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
}
} // namespace loopway::test
