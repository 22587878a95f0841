// The in-run views and the button panel: what each shows in every game state, the percentage that
// follows the run, the level badge, the menu button's fixed colour and the coins button's store entry.

#include "screens_fixture.h"

#include "engine/prefs/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/skin_state.h"
#include "ui/store_popup.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
// Drives the interface through the state stack, level runs, taps and stored preferences, and reads
// visibility, text and colour straight from the views' members. EnterState only moves the state
// stack, which is enough to check what a screen shows; tests that need a moving percentage or the
// level badge start a level through the controller instead. Clicks and game events are checked
// through the record behind Saw and CountOf.
class GameRunViewTest : public test::ScreensFixture
{
  protected:
    // The store entry location is static and the coins button's test overwrites it, so it goes
    // back to MainScreen here; otherwise the next test would begin with the last value left in it.
    void TearDown() override
    {
        StorePopup::smStoreEntryLocation = StoreEntryLocation::MainScreen;
        ScreensFixture::TearDown();
    }
    engine::SceneObject& Progress() { return mHud.RunView->mProgressText->Owner(); }
    engine::SceneObject& Badge() { return mHud.RunView->mCurrentLevelImage->Owner(); }
    /// Puts `state` on top, over the title for the selectors.
    static void EnterState(GameState state)
    {
        // Both branches begin with a reset, so a loop can call this for one state after another
        // without first undoing the previous one.
        if (state == GameState::LevelSelection || state == GameState::SkinSelection)
        {
            GameStateManager::ResetToState(GameState::Title);
            GameStateManager::PushState(state);
        }
        else
        {
            GameStateManager::ResetToState(state);
        }
    }
};
} // namespace

TEST_F(GameRunViewTest, VisibilityAndStoreEntryFollowTheGameState)
{
    struct Case
    {
        GameState state;
        bool panel, coins, percentage, world;
        StoreEntryLocation store;
    };
    // The two selectors expect everything hidden although Title, which shows all but the
    // percentage, lies beneath them: visibility has to follow the top state, not the whole stack.
    const Case cases[] = {
        {GameState::Title, true, true, false, true, StoreEntryLocation::MainScreen},
        {GameState::InGame, false, true, true, true, StoreEntryLocation::GameScreen},
        {GameState::LevelSuccessful, true, true, false, false, StoreEntryLocation::PostGameRunScreen},
        {GameState::LevelFailed, true, true, false, false, StoreEntryLocation::PostGameRunScreen},
        {GameState::LevelSelection, false, false, false, false, StoreEntryLocation::MainScreen},
        {GameState::SkinSelection, false, false, false, false, StoreEntryLocation::MainScreen},
    };
    for (const Case& c : cases)
    {
        EnterState(c.state);
        const int s = int(c.state);
        EXPECT_EQ(mHud.Panel->Owner().ActiveSelf(), c.panel) << "state " << s;
        EXPECT_EQ(mHud.Coins->Owner().ActiveSelf(), c.coins) << "state " << s;
        EXPECT_EQ(Progress().ActiveSelf(), c.percentage) << "state " << s;
        EXPECT_EQ(mContext->LevelRoot().ActiveSelf(), c.world) << "state " << s;
        // The indicator's own value shows that the state change reached the view; the static
        // function on the next line checks the mapping alone.
        EXPECT_EQ(mHud.Coins->EntryLocation(), c.store) << "state " << s;
        EXPECT_EQ(CoinsIndicator::GetStoreEntryLocationForState(c.state), c.store) << "state " << s;
        // EnterState starts no run, so even InGame has to leave the badge hidden.
        EXPECT_FALSE(Badge().ActiveSelf()) << "the badge comes only with a regular run's start";
    }
}

TEST_F(GameRunViewTest, ThePercentageFollowsTheRunAndStaysOutsideIt)
{
    // Shares are cut down to whole percents, not rounded: 0.0099 gives 0% and 0.999 gives 99%, so
    // a nearly finished run does not yet read 100%.
    const struct
    {
        float share;
        const char* text;
    } formats[] = {{0, "0%"}, {0.0099f, "0%"}, {0.5f, "50%"}, {0.999f, "99%"}, {1, "100%"}};
    for (const auto& f : formats)
        EXPECT_EQ(GameRunView::FormatProgress(f.share), f.text) << f.share;

    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    Seconds(1);
    EXPECT_TRUE(Progress().ActiveSelf());
    EXPECT_TRUE(Badge().ActiveSelf());
    EXPECT_EQ(mHud.RunView->mCurrentLevelText->GetText(), "1");
    // How much is filled after one second is not fixed in the test, so the label is compared with
    // the share read at the same moment. The check against 0% then rules out a label that never
    // moved.
    const std::string midway = mHud.RunView->mProgressText->GetText();
    EXPECT_EQ(midway, GameRunView::FormatProgress(mContext->Progress().TotalFillPercentage()));
    EXPECT_NE(midway, "0%");
    // Fatal on a timeout, because the checks below describe the screen after a win and would
    // mislead if the run were still going.
    ASSERT_TRUE(
        RunUntil([] { return GameStateManager::GetTopLevelState() == GameState::LevelSuccessful; }, 60));
    EXPECT_FALSE(Progress().ActiveSelf());
    EXPECT_EQ(mHud.RunView->mProgressText->GetText(), "100%") << "never reset outside a run";
    EXPECT_EQ(mHud.RunView->mCurrentLevelText->GetText(), "2") << "the badge follows the current level";
}

TEST_F(GameRunViewTest, AMissionRunShowsThePercentageButNoBadge)
{
    // The controller gets this local handler by pointer, so it has to outlive the run; StopLevel
    // at the end of the test finishes the run while the handler still exists.
    test::ScriptedHandler mission;
    mission.Log = &mEvents;
    mController->StartLevel(CLEAR_LEVEL, LevelMode::New, ChallengeType::Mission, &mission);
    Frames(2);
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
    EXPECT_TRUE(Progress().ActiveSelf());
    EXPECT_FALSE(Badge().ActiveSelf());
    mController->StopLevel();
}

TEST_F(GameRunViewTest, TheMenuButtonKeepsItsColourAndOpensTheMenu)
{
    // Two different level colours are applied in turn, so the button cannot pass by happening to
    // match one of them.
    for (const char* colour : {"#FF0000", "#00FF00"})
    {
        const engine::Color c = Gld::LevelInfo::ColorFromString(colour);
        mContext->Colors().SetColors(c, c, c);
        EXPECT_EQ(mHud.Hud->mMenuButtonImage->GetColor(), HudView::MENU_BUTTON_COLOR);
    }
    // Tapping a screen position, instead of raising the button's event directly, lets the test
    // also see whether the same tap started play.
    Tap(ScreenCentre(mHud.MenuButton->Owner()));
    EXPECT_TRUE(mPopups->IsOpen(Popup::Menu));
    EXPECT_TRUE(Saw("click:hud:menuButton"));
    EXPECT_FALSE(Saw("play")) << "the menu button is a control";
}

TEST_F(GameRunViewTest, TheCoinsButtonOpensTheStoreFromTheScreenItIsOn)
{
    struct Case
    {
        GameState state;
        StoreEntryLocation location;
    };
    const Case cases[] = {{GameState::Title, StoreEntryLocation::MainScreen},
                          {GameState::LevelSuccessful, StoreEntryLocation::PostGameRunScreen},
                          {GameState::LevelFailed, StoreEntryLocation::PostGameRunScreen}};
    for (const Case& c : cases)
    {
        EnterState(c.state);
        // CoinsForRevive is not the expected location in any case, so the check below passes only
        // if opening the store wrote a new value.
        StorePopup::smStoreEntryLocation = StoreEntryLocation::CoinsForRevive;
        Frame();
        Tap(ScreenCentre(mHud.CoinsButton->Owner()));
        EXPECT_TRUE(mPopups->IsOpen(Popup::Store)) << int(c.state);
        EXPECT_EQ(StorePopup::smStoreEntryLocation, c.location) << int(c.state);
        // Closed in each round, so that the next IsOpen check cannot be satisfied by the popup
        // from the round before.
        mPopups->ClosePopup();
        Frame();
    }
    EXPECT_EQ(CountOf("click:hud:coinsButton"), 3);
}

TEST_F(GameRunViewTest, AFreshHudShowsTheStoredLevelAndNoSkinBadgeBeforeAnyEvent)
{
    // A returning player: the profile holds level index 3 before the interface is built, and
    // nothing changes it before the first run.
    engine::Preferences::SetInt(ProfileState::CURRENT_LEVEL_KEY, 3);
    const HudLayout hud = BuildHud(*mCanvasObject->GetComponent<engine::Canvas>(), nullptr);
    // The store holds an index counted from zero while the label counts from one, so 3 reads as 4.
    EXPECT_EQ(hud.RunView->mCurrentLevelText->GetText(), "4");
    EXPECT_FALSE(hud.RunView->mProgressText->Owner().ActiveSelf()) << "no percentage before a run";
    EXPECT_FALSE(hud.Panel->mSkinNotification->ActiveSelf()) << "a fresh profile has no unseen skins";
    SkinState::SetHasUnseenSkins(true);
    EXPECT_TRUE(hud.Panel->mSkinNotification->ActiveSelf());
    // This second interface shares the canvas with the fixture's own and is not held in mHud, so
    // the test removes it itself.
    mWorld->Destroy(hud.Root);
}

TEST_F(GameRunViewTest, TheBadgeShowsTheLevelOfTheRunStartedFromTheStoredProfile)
{
    // The fixture's interface was built over a fresh profile; the stored level moves under it
    // without an event, as a profile restored by another store would.
    EXPECT_FALSE(mHud.Panel->mSkinNotification->ActiveSelf());
    engine::Preferences::SetInt(ProfileState::CURRENT_LEVEL_KEY, SPIKE_LEVEL);
    mController->StartLevel(SPIKE_LEVEL, LevelMode::New, ChallengeType::Regular, nullptr);
    Frames(2);
    EXPECT_TRUE(Badge().ActiveSelf());
    // The start of the run has to refresh this label, since it was last filled from the fresh
    // profile.
    EXPECT_EQ(mHud.RunView->mCurrentLevelText->GetText(), std::to_string(SPIKE_LEVEL + 1));
    mController->StopLevel();
}

TEST_F(GameRunViewTest, TheCoinsFollowTheBalanceAndTheSkinBadgeTheUnseenSkins)
{
    // No frame runs between a setter and its check in this test, so the views have to react to the
    // change itself, not on their next update.
    mCoins->SetTotalCoins(42);
    EXPECT_EQ(mHud.Coins->mCoinsText->GetText(), "42");
    SkinState::SetHasUnseenSkins(true);
    EXPECT_TRUE(mHud.Panel->mSkinNotification->ActiveSelf());
    SkinState::SetHasUnseenSkins(false);
    EXPECT_FALSE(mHud.Panel->mSkinNotification->ActiveSelf());
}

TEST_F(GameRunViewTest, PanelButtonsReportTheirClicksAndRaiseTheirEvents)
{
    int social = 0, rateUs = 0, skins = 0, moreApps = 0;
    const engine::EventHandle handles[] = {ButtonPanel::OnSocialClicked.Add([&] { ++social; }),
                                           ButtonPanel::OnRateUsClicked.Add([&] { ++rateUs; }),
                                           ButtonPanel::OnSkinClicked.Add([&] { ++skins; }),
                                           ButtonPanel::OnMoreAppsClicked.Add([&] { ++moreApps; })};
    for (const char* name : {"SocialButton", "SkinButton", "RateUsButton", "MoreAppsButton"})
        Tap(ScreenCentre(*mHud.Panel->Owner().FindChild(name)));
    // Each button is tapped once, so each count has to be exactly 1: a dead button would leave 0
    // and an event raised twice would give 2.
    EXPECT_EQ((std::vector<int>{social, skins, rateUs, moreApps}), (std::vector<int>{1, 1, 1, 1}));
    for (const char* click : {"click:buttonPanel:socialButton", "click:buttonPanel:skinButton",
                              "click:buttonPanel:rateUsButton", "click:buttonPanel:moreAppsButton"})
        EXPECT_TRUE(Saw(click)) << click;
    EXPECT_FALSE(Saw("play"));
    // The handlers refer to local counters and the events are static, so they are removed before
    // the test returns. The indices follow the order of the Add calls, not of the taps: handles[1]
    // belongs to OnRateUsClicked, though the skin button is tapped second.
    ButtonPanel::OnSocialClicked.Remove(handles[0]);
    ButtonPanel::OnRateUsClicked.Remove(handles[1]);
    ButtonPanel::OnSkinClicked.Remove(handles[2]);
    ButtonPanel::OnMoreAppsClicked.Remove(handles[3]);
}
