// The back button through the headless backend's key queue: the SDK first, popups next, then the
// state's own meaning.

#include "screens_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
// Presses back in different states and checks what follows: which popup is open, what the state
// stack holds and which events were recorded. The shared fixture supplies the game, the key press
// and the event log; a test empties that log before the press when it needs to see the press's own
// events. The cases run through the handler's order of decision, in which an outside handler may
// consume the press, an open popup takes it next and the current state decides last.
class BackButtonHandlerTest : public test::ScreensFixture
{
};
} // namespace

TEST_F(BackButtonHandlerTest, TitleOpensTheExitConfirmationAndBackAgainClosesIt)
{
    PressBack();
    EXPECT_TRUE(mPopups->IsOpen(Popup::ExitConfirmation));
    PressBack();
    EXPECT_FALSE(mPopups->IsAnyPopupOpen());
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
}

TEST_F(BackButtonHandlerTest, DuringARunCancelsItAndTheTitleFollowsAtOnce)
{
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    Frames(10);
    // Drops the events of starting the level, so the list compared below begins with the press.
    TakeEvents();
    PressBack();
    const std::vector<std::string> events = TakeEvents();
    const std::vector<std::string> expected{"cancelled", "interstitial:backToMainMenu", "state:0"};
    // Only the first events are compared, in order; later ones are left open. The min keeps the
    // range valid when fewer were recorded, and the comparison then fails normally.
    EXPECT_EQ(
        std::vector<std::string>(events.begin(), events.begin() + std::min(events.size(), expected.size())),
        expected);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_FALSE(HasRunner()) << "the title's demonstration replaces the run";
}

TEST_F(BackButtonHandlerTest, PostRunScreensGoToTheTitleAndSelectorsPopBackToTheScreenBelow)
{
    struct Case
    {
        std::vector<GameState> stack;
        std::vector<GameState> after;
        bool interstitial;
    };
    const Case cases[] = {
        {{GameState::LevelSuccessful}, {GameState::Title}, true},
        {{GameState::LevelFailed}, {GameState::Title}, true},
        {{GameState::Title, GameState::LevelSelection}, {GameState::Title}, false},
        {{GameState::LevelFailed, GameState::LevelSelection}, {GameState::LevelFailed}, false},
        {{GameState::LevelSuccessful, GameState::SkinSelection}, {GameState::LevelSuccessful}, false},
    };
    for (const Case& c : cases)
    {
        // The front of the list is the bottom of the stack and the rest is pushed on top, so the
        // last entry is the state that receives the press.
        GameStateManager::ResetToState(c.stack.front());
        for (std::size_t i = 1; i < c.stack.size(); ++i)
            GameStateManager::PushState(c.stack[i]);
        // Building the stack may record events of its own, which must not count as the press's
        // interstitial.
        TakeEvents();
        PressBack();
        EXPECT_EQ(GameStateManager::States(), c.after) << "from state " << int(c.stack.back());
        EXPECT_EQ(Saw("interstitial:backToMainMenu"), c.interstitial) << "from state " << int(c.stack.back());
        EXPECT_FALSE(mPopups->IsAnyPopupOpen());
    }
}

TEST_F(BackButtonHandlerTest, WhileTheRevivePopupIsOpenThePopupDecidesAndTheRunIsNotCancelled)
{
    // The handler offers a revive as it does after a death with enough of the circle painted.
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    Frames(10);
    mReviveState->RequestRevive();
    mContext->Progress().AddSpanSegment(0, 3);
    // Collecting the answers in a list also catches a callback that is called twice.
    std::vector<ReviveResult> answers;
    mHandler->OnRunFailed(SPIKE_LEVEL, [&](ReviveResult r) { answers.push_back(r); });
    ASSERT_TRUE(mPopups->IsOpen(Popup::Revive));
    PressBack();
    // The answer is checked after two frames, so it need not arrive within the press itself.
    Frames(2);
    EXPECT_FALSE(mPopups->IsOpen(Popup::Revive));
    EXPECT_EQ(answers, std::vector<ReviveResult>{ReviveResult::Stop}) << "back declines the revive";
    EXPECT_FALSE(Saw("cancelled"));
}

TEST_F(BackButtonHandlerTest, AConsumingSdkHandlerStopsThePressAndANonConsumingOneLetsItThrough)
{
    int asked = 0;
    // The counter rises before the comparison, so the first press is consumed (1 == 1) and the
    // second is passed on (2 == 1 is false).
    BackButtonHandler::SetExternalBackButtonHandler([&] { return ++asked == 1; });
    PressBack();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(mPopups->IsAnyPopupOpen()) << "the SDK consumed the press";
    PressBack();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(mPopups->IsOpen(Popup::ExitConfirmation));
}

TEST_F(BackButtonHandlerTest, IgnoredBeforeInit)
{
    BackButtonHandler& early = mWorld->CreateObject("EarlyBack").AddComponent<BackButtonHandler>();
    // Called directly, so the fixture's own initialized handler plays no part; that one would open
    // the exit confirmation on the title.
    early.HandleBackButton();
    EXPECT_FALSE(early.IsInitialized());
    EXPECT_FALSE(mPopups->IsAnyPopupOpen());
}
