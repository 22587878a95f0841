/*
 * Drives a run to its death or win and checks what is left behind: coins, popups, game state,
 * profile and the answer given to the caller. The first four tests call OnRunFailed directly,
 * after RequestRevive and a painted span have set up the death; the last four start a level
 * through mController and let frames play. Listeners write statuses, results and opened popups to
 * mEvents, beside entries such as "killed" and "state:3", so that one list shows the order across
 * objects. The answer arrives through a callback: CoinsRevive once the price is paid, Stop after a
 * decline, a timeout or a death with no offer.
 */
#include "flow/standard_run_outcome_handler.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/run_fixture.h"
#include "game/narrative.h"
#include "progression/countdown_timer_controller.h"
#include "progression/profile_state.h"
#include "progression/revive_event_dispatcher.h"
#include "simulation/level_progress.h"
#include "ui/revive_popup.h"

#include <gtest/gtest.h>

using namespace loopway;
using namespace loopway::test;

namespace
{
class StandardRunOutcomeHandlerTest : public RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // This event and OnReviveResult are static and their listeners capture this fixture, so
        // both handles are kept for TearDown. A listener left behind would write to the log of a
        // destroyed fixture in a later test.
        mStatusHandle = ReviveEventDispatcher::OnRevivePointReached.Add(
            [this](ReviveStatus status)
            { mEvents.push_back(std::string("status:") + ReviveStatusName(status)); });
        mResultHandle = RevivePopup::OnReviveResult.Add(
            [this](ReviveResult result)
            { mEvents.push_back(std::string("result:") + ReviveResultName(result)); });
        mPopups->OnPopupOpened.Add([this](Popup p)
                                   { mEvents.push_back("open:" + std::string(PopupName(p))); });
    }
    void TearDown() override
    {
        ReviveEventDispatcher::OnRevivePointReached.Remove(mStatusHandle);
        RevivePopup::OnReviveResult.Remove(mResultHandle);
        RunFixture::TearDown();
    }
    void Tap()
    {
        // Press and release go into separate frames, so the touch is held for one frame before it
        // ends.
        mBackend->Queue().PushPress(0, {540, 960});
        Frame();
        mBackend->Queue().PushRelease(0, {540, 960});
        Frame();
    }
    /// Plays the spike level from the start (or the runner's current place) to the next death's
    /// outcome: the revive popup or the end of the run.
    void DieAhead()
    {
        PlaceTriangleAhead(1.5f);
        // Counting first tells a new death from earlier ones: after one revive the log already
        // holds one "killed", so the wait ends at the second. A failed ASSERT here leaves only
        // this helper; the calling test goes on.
        const int deaths = CountOf("killed");
        ASSERT_TRUE(RunUntil([&] { return CountOf("killed") > deaths; }));
        Seconds(0.2f); // the death animation's end and the 0.1 s after it
    }

    engine::EventHandle mStatusHandle, mResultHandle;
};
} // namespace

TEST_F(StandardRunOutcomeHandlerTest, RevivesAreOfferedForThreeDeathsWithEnoughPaintedAndPricesRise)
{
    struct Case
    {
        // The setup loop runs one time more than this number, so 0 stands for the first death
        // (price 10) and 3 for the fourth, which gets no offer.
        int deathsBefore; // already counted in this run
        // Multiplied by a full turn in radians below: 0.5 paints about 3.14 and 0.05 about 0.31,
        // which is too little for an offer even at the first death.
        float painted;    // share of the circle painted
        const char* status;
        bool popup;
        // Compared only when a popup is expected; the rows without one leave it at 0.
        int price;
    };
    const Case cases[] = {
        {0, 0.5f, "status:Offered", true, 10},     {1, 0.5f, "status:Offered", true, 25},
        {2, 0.5f, "status:Offered", true, 50},     {3, 0.5f, "status:NoRevivesLeft", false, 0},
        {0, 0.05f, "status:NotOffered", false, 0},
    };
    for (const Case& c : cases)
    {
        // The previous case ended in LevelFailed. The state is set before the log is cleared, so
        // that the first entry checked below comes from OnRunFailed.
        GameStateManager::SetState(GameState::InGame);
        mEvents.clear();
        mReviveState->Reset();
        for (int i = 0; i <= c.deathsBefore; ++i)
            mReviveState->RequestRevive();
        mContext->Progress().Reset();
        mContext->Progress().AddSpanSegment(0, c.painted * 6.2831855f);
        std::vector<ReviveResult> answers;
        mHandler->OnRunFailed(SPIKE_LEVEL, [&](ReviveResult r) { answers.push_back(r); });
        ASSERT_GE(mEvents.size(), 1u);
        EXPECT_EQ(mEvents[0], c.status) << "death " << c.deathsBefore + 1;
        EXPECT_EQ(mPopups->IsOpen(Popup::Revive), c.popup) << "death " << c.deathsBefore + 1;
        if (c.popup)
        {
            EXPECT_EQ(mRevivePopup.Price->GetText(), std::to_string(c.price));
            EXPECT_TRUE(answers.empty()) << "the offer is still open";
            EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
            // Declines through the popup's own method, since no time passes in this test and the
            // close button is still hidden at this point.
            mRevivePopup.Popup->OnCloseButtonClicked();
            EXPECT_FALSE(mPopups->IsAnyPopupOpen());
        }
        // Declined or not offered: the state is LevelFailed before the one Stop arrives.
        EXPECT_EQ(mEvents.back(), "state:3");
        EXPECT_EQ(answers, std::vector<ReviveResult>{ReviveResult::Stop});
        // The caller already has its Stop, so this extra completion must add no second answer.
        mHandler->NotifyFailedRunCompletion(ReviveResult::Stop);
        EXPECT_EQ(answers.size(), 1u) << "a callback runs at most once";
    }
}

TEST_F(StandardRunOutcomeHandlerTest, AcceptedReviveLeavesTheStateAndAnswersAtOnce)
{
    GameStateManager::SetState(GameState::InGame);
    mReviveState->RequestRevive();
    // 3 radians of about 6.28 is some 48 percent of the circle, enough for an offer.
    mContext->Progress().AddSpanSegment(0, 3);
    mCoins->SetTotalCoins(30);
    std::vector<ReviveResult> answers;
    mHandler->OnRunFailed(SPIKE_LEVEL, [&](ReviveResult r) { answers.push_back(r); });
    mEvents.clear();
    mRevivePopup.CoinButton->OnClick.Raise();
    EXPECT_EQ(answers, std::vector<ReviveResult>{ReviveResult::CoinsRevive});
    // A single RequestRevive makes this the first death, at price 10: 30 - 10 = 20.
    EXPECT_EQ(mCoins->TotalCoins(), 20);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"result:CoinsRevive"})) << "no state change";
    EXPECT_FALSE(mPopups->IsAnyPopupOpen());
}

TEST_F(StandardRunOutcomeHandlerTest, TooFewCoinsLeadThroughTheStoreBackToARevive)
{
    GameStateManager::SetState(GameState::InGame);
    mReviveState->RequestRevive();
    mContext->Progress().AddSpanSegment(0, 3);
    std::vector<ReviveResult> answers;
    mHandler->OnRunFailed(SPIKE_LEVEL, [&](ReviveResult r) { answers.push_back(r); });
    ASSERT_EQ(mCoins->TotalCoins(), CoinManager::INITIAL_COIN_COUNT);
    Seconds(1);
    // Read after one second, so the later comparison is with a countdown that has already started
    // to run.
    const float countdown = mRevivePopup.Countdown->RemainingTime();

    mRevivePopup.CoinButton->OnClick.Raise();
    EXPECT_EQ(mPopups->Top(), Popup::Store);
    EXPECT_FALSE(mRevivePopup.Root->ActiveSelf()) << "hidden under the store";
    EXPECT_EQ(mCoins->TotalCoins(), CoinManager::INITIAL_COIN_COUNT) << "nothing spent";
    Seconds(3);
    EXPECT_FLOAT_EQ(mRevivePopup.Countdown->RemainingTime(), countdown)
        << "the countdown waits for the store";
    EXPECT_TRUE(answers.empty());

    // Closing the store without buying keeps the offer open.
    mPopups->ClosePopup();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(mPopups->Top(), Popup::Revive);

    // The second visit buys coins: closing the store revives at once.
    mRevivePopup.CoinButton->OnClick.Raise();
    // Stands in for a purchase while the store is open. Closing it then pays the first price
    // without another click: 100 - 10 = 90.
    mCoins->SetTotalCoins(100);
    mPopups->ClosePopup();
    EXPECT_EQ(answers, std::vector<ReviveResult>{ReviveResult::CoinsRevive});
    EXPECT_EQ(mCoins->TotalCoins(), 90);
    EXPECT_FALSE(mPopups->IsAnyPopupOpen());
}

TEST_F(StandardRunOutcomeHandlerTest, TheCountdownRunsOutIntoExactlyOneStopAndTheCloseButtonWaitsTwoSeconds)
{
    GameStateManager::SetState(GameState::InGame);
    mReviveState->RequestRevive();
    mContext->Progress().AddSpanSegment(0, 3);
    std::vector<ReviveResult> answers;
    mHandler->OnRunFailed(SPIKE_LEVEL, [&](ReviveResult r) { answers.push_back(r); });
    // The checks sit on both sides of two seconds: hidden at 1.99, shown at 2.01.
    Seconds(1.99f);
    EXPECT_FALSE(mRevivePopup.CloseButton->Owner().ActiveSelf());
    Seconds(0.02f);
    EXPECT_TRUE(mRevivePopup.CloseButton->Owner().ActiveSelf());
    // About 6 seconds have passed by now with no input, so the Stop can only come from the
    // countdown.
    Seconds(4);
    EXPECT_EQ(CountOf("result:Stop"), 1);
    EXPECT_EQ(answers, std::vector<ReviveResult>{ReviveResult::Stop});
    EXPECT_FALSE(mPopups->IsAnyPopupOpen());
}

TEST_F(StandardRunOutcomeHandlerTest, EndToEndDieReviveWithCoinsDieAgainDeclineLevelFailed)
{
    mCoins->SetTotalCoins(100);
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    DieAhead();
    ASSERT_TRUE(mPopups->IsOpen(Popup::Revive));
    EXPECT_FALSE(mController->IsSimulationRunning()) << "the popup freezes the run";
    EXPECT_EQ(mRevivePopup.Price->GetText(), "10");
    mRevivePopup.CoinButton->OnClick.Raise();
    EXPECT_EQ(mCoins->TotalCoins(), 90);
    EXPECT_TRUE(mController->IsCountingDownForRevive());
    Seconds(3.01f);
    EXPECT_TRUE(mController->IsSimulationRunning());

    DieAhead();
    ASSERT_TRUE(mPopups->IsOpen(Popup::Revive));
    // The second offer costs 25 and 90 coins would cover it, so the run ends because the player
    // declines, not for lack of money.
    EXPECT_EQ(mRevivePopup.Price->GetText(), "25");
    // Long enough for the close button to have appeared.
    Seconds(2.1f);
    mRevivePopup.CloseButton->OnClick.Raise();
    Frame();

    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::LevelFailed);
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_EQ(mCoins->TotalCoins(), 90);
    // No "state:" entry stands between the two deaths: a revive carries on within InGame, and only
    // the decline changes the state.
    EXPECT_EQ(mEvents, (std::vector<std::string>{
                           "interstitial:preLevel", "started:New", "state:1", "killed", "status:Offered",
                           "open:Revive", "result:CoinsRevive", "started:CoinsRevive", "killed",
                           "status:Offered", "open:Revive", "result:Stop", "state:3", "interstitial:fail"}));
}

TEST_F(StandardRunOutcomeHandlerTest, EndToEndWinAdvancesTheCurrentLevel)
{
    ProfileState::SetCurrentLevel(0);
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    ASSERT_TRUE(RunUntil([] { return GameStateManager::GetTopLevelState() == GameState::LevelSuccessful; }));
    Frame();
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(ProfileState::BestLevel(), 1);
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"interstitial:preLevel", "started:New", "state:1",
                                                 "successful:0", "state:2", "interstitial:postLevel"}));
}

TEST_F(StandardRunOutcomeHandlerTest, AfterTheLastLevelTheNarrativeWaitsForATapThenTheGameIsOver)
{
    // The same level is started as in the test above; only the profile's current level differs,
    // and that makes this win the last one.
    ProfileState::SetCurrentLevel(1);
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    ASSERT_TRUE(RunUntil([&] { return mContext->GetNarrative().Text() == "New Levels Coming Soon!"; }));
    EXPECT_EQ(mContext->GetNarrative().Icon(), NarrativeIcon::None);
    // Time alone must not end the wait.
    Seconds(3);
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame) << "waits for the tap";
    Tap();
    Frame();
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::LevelSuccessful);
    EXPECT_EQ(ProfileState::BestLevel(), 2) << "every level counts as reached";
    EXPECT_EQ(ProfileState::CurrentLevel(), 1) << "the current level stays";
    EXPECT_EQ(mEvents.back(), "gameOver");
}

TEST_F(StandardRunOutcomeHandlerTest, CancellingDuringTheEndOfGameWaitLeavesNothingBehind)
{
    ProfileState::SetCurrentLevel(1);
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    ASSERT_TRUE(RunUntil([&] { return mContext->GetNarrative().Text() == "New Levels Coming Soon!"; }));
    EXPECT_TRUE(mHandler->HasPendingSuccess());
    mController->StopLevel();
    EXPECT_FALSE(mHandler->HasPendingSuccess());
    // Cleared after StopLevel, so the log holds only what the tap and the following second cause.
    // Had the wait survived, the tap would have ended it and logged the end of the game.
    mEvents.clear();
    Tap();
    Seconds(1);
    EXPECT_EQ(mEvents, std::vector<std::string>{});
    // The win was counted before the wait: its advance (every level reached) is kept.
    EXPECT_EQ(ProfileState::BestLevel(), 2);
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
}
