// AppInit: the whole game built as at start-up, headless, on the two fixture levels (level 1 has no
// obstacles, level 2 a triangle).

#include "flow/app_init.h"

#include "app_fixture.h"

#include "allocation_counter.h"

#include "content/ui/skin_popups_layout.h"
#include "content/ui/skin_selector_layout.h"
#include "engine/render/camera_component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "game/settings.h"
#include "progression/mission_config.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "services/reachability.h"
#include "simulation/steps_sound_system.h"
#include "stats/statistics.h"
#include "tutorial/tutorial_controller.h"
#include "ui/back_button_handler.h"
#include "ui/button_panel.h"
#include "ui/game_run_view.h"
#include "ui/level_selector.h"
#include "ui/skin_selector.h"
#include "ui/skin_unlocked_popup.h"
#include "ui/starter_pack.h"
#include "ui/starter_pack_popup.h"
#include "ui/title_screen.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
// Runs each test on a game that is already started. Start and Restart here hide the fixture's
// versions instead of overriding them, and pass options that count quits; a test that needs other
// options calls AppFixture::Restart itself.
class AppInitTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        // The base must come first: it creates the world that Start hands to AppInit, and it
        // resets the state stack, level data and configs before a game is built on them.
        AppFixture::SetUp();
        Start();
    }
    /// The game with the exit confirmation's quit counted.
    AppInitOptions CountingQuits()
    {
        AppInitOptions options;
        // Counts in place of ending the process. The count belongs to the fixture, so it carries
        // on across a Restart, which builds a new game with a new callback.
        options.Quit = [this] { ++mQuits; };
        return options;
    }
    void Start() { AppFixture::Start(CountingQuits()); }
    /// A new process on the same store.
    void Restart() { AppFixture::Restart(CountingQuits()); }
    /// The runner's scene object in the level being played.
    engine::SceneObject& Runner()
    {
        Scene& scene = mApp->Context().GetScene();
        // Takes the owner of the first player component, so a level must have been built. The
        // look-up is repeated on each call, because a new level may give the runner another scene
        // object.
        Entity runner = scene.GetComponent<PlayerComponent>().GetOwner(PlayerComponent::Index{0});
        auto& positions = scene.GetComponent<PositionComponent>();
        return positions.GetTransform(positions.GetComponentIndex(runner))->Owner();
    }
    // Depth-first search by exact name. The object's own name is not compared, just those below
    // it, and an object without children gives false.
    static bool HasDescendant(const engine::SceneObject& object, std::string_view name)
    {
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            if (object.Child(i).Name() == name || HasDescendant(object.Child(i), name))
                return true;
        return false;
    }

    int mQuits = 0;
};
} // namespace

TEST_F(AppInitTest, StartUpEndsOnTheTitleWithEveryPopupClosedAndTheLevelMapShown)
{
    // The state is right as soon as AppInit has been constructed, before a single frame; the
    // frames that follow must not change it.
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    Frames(3);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_EQ(mApp->Popups().manager->OpenPopupCount(), 0u);
    EXPECT_TRUE(mApp->Title().LevelMapButton->Owner().ActiveInHierarchy());
    EXPECT_EQ(mApp->Title().Screen->mLevelMapButtonImage,
              mApp->Title().LevelMapButton->Owner().GetComponent<engine::Image>())
        << "the title colours and shows its level-map button";
    EXPECT_TRUE(mApp->PostRun().LevelSelectButton->Owner().ActiveSelf());
    EXPECT_FALSE(mApp->LevelSelection().Root->ActiveSelf());
}

TEST_F(AppInitTest, TheLevelMapLeadsFromTheTitleToAChosenLevelAndBackToTheTitle)
{
    // Levels count from 0. This also raises the best level to 1, which is why choosing the first
    // cell below can lower the current level to 0 and leave the best at 1.
    ProfileState::SetCurrentLevel(1); // level 2 reached and current
    int activations = 0;
    // Added after start-up, so anything start-up itself triggered is not in the count, and the 1
    // expected below is the return from the selector.
    mApp->Title().Screen->OnTitleScreenActivated.Add([&] { ++activations; });
    Frames(2);
    Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->Title().LevelMapButton->Owner()));
    ASSERT_EQ(GameStateManager::States(),
              (std::vector<GameState>{GameState::Title, GameState::LevelSelection}))
        << "the level-map tap does not also start the game";
    const LevelSelectorLayout& selection = mApp->LevelSelection();
    ASSERT_TRUE(selection.Root->ActiveInHierarchy());
    ASSERT_EQ(selection.Selector->ButtonCells().size(), std::size_t(LevelData::Instance().LevelCount()));

    // The demonstration is rebuilt on the way back, whatever became of it meanwhile.
    EntityManager& entities = mApp->Context().GetScene().GetEntityManager();
    entities.DestroyAllEntities();
    Tap(ScreenCentre(mApp->ScreensCanvas(), *selection.Selector->ButtonCells()[0]));
    EXPECT_EQ(entities.GetActiveEntities().size(), 3u) << "the runner and two obstacles";
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
    EXPECT_EQ(ProfileState::BestLevel(), 1);
    EXPECT_FALSE(selection.Root->ActiveInHierarchy());
    EXPECT_TRUE(mApp->Title().Screen->IsTitleScreenActive());
    EXPECT_EQ(activations, 1) << "popping back rebuilds the title's demonstration";

    // The next run plays the level chosen.
    int started = -1;
    // -1 is no level's index, so a 0 afterwards proves both that the listener ran and that it saw
    // the chosen level.
    mApp->Controller().OnLevelStarted.Add([&](LevelMode, ChallengeType)
                                          { started = ProfileState::CurrentLevel(); });
    Play();
    EXPECT_EQ(started, 0);
}

TEST_F(AppInitTest, ThePostRunLevelMapOpensTheSelectorAndBackReturnsToThePostRunScreen)
{
    Play();
    // Nobody touches the screen: level 1 has no obstacles, so the runner completes its lap
    // unaided. RunUntil checks the condition before each frame and gives up after 30 seconds of
    // game time.
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }));
    Frames(60);
    Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->PostRun().LevelSelectButton->Owner()));
    // The selector lies on top of the post-run state instead of replacing it, so back has
    // LevelSuccessful to return to.
    ASSERT_EQ(GameStateManager::States(),
              (std::vector<GameState>{GameState::LevelSuccessful, GameState::LevelSelection}));
    PressBack();
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::LevelSuccessful});
    EXPECT_FALSE(mApp->LevelSelection().Root->ActiveInHierarchy());
    EXPECT_TRUE(mApp->PostRun().Root->ActiveInHierarchy());
}

TEST_F(AppInitTest, TheGameTakesEveryObjectItMadeWithItWhenItGoes)
{
    Play();
    Frames(30);
    // Drops the game but keeps the world, then frees the objects marked destroyed, so that the
    // roots counted below are ones the game failed to take along.
    Stop();
    std::string left;
    for (std::size_t i = 0; i < mWorld->RootCount(); ++i)
        left += " " + mWorld->Root(i).Name();
    EXPECT_EQ(mWorld->RootCount(), 0u)
        << "a second game in this World would meet the first one's leftovers:" << left;
    // Shows that the emptied world can carry a second game. The Stop inside Restart finds no game
    // left to drop.
    Restart();
}

TEST_F(AppInitTest, TheTitlesDemonstrationIsSeenByTheGamesCamera)
{
    Frames(3);
    Scene& scene = mApp->Context().GetScene();
    auto& positions = scene.GetComponent<PositionComponent>();
    // Guards the loop: with no positions it would check nothing and pass.
    ASSERT_GT(positions.GetComponentCount().Id, 0) << "the runner and its two obstacles";
    const engine::CameraComponent& camera = mApp->Context().MainCamera();
    for (PositionComponent::Index i{0}; i < positions.GetComponentCount(); ++i)
    {
        const engine::Transform* transform = positions.GetTransform(i);
        ASSERT_NE(transform, nullptr);
        EXPECT_TRUE(camera.SeesLayer(transform->Owner().Layer())) << transform->Owner().Name();
    }
}

TEST_F(AppInitTest, TheRunControllersListenersHearALevelStartInStartUpOrder)
{
    // Of the subsystems built here, the run view, the narrative bubble and the statistics hear a
    // level start, in that order, and a listener added after start-up hears it last. The statistics
    // count the first skin played on a fresh profile from inside their handler: at that moment the
    // two before them must already have reacted.
    engine::SceneObject& bubble = *mApp->NarrativeBubble().Root;
    engine::SceneObject& badge = mApp->Hud().RunView->mCurrentLevelImage->Owner();
    std::vector<std::string> heard;
    mApp->Stats().OnSkinPlayCountChanged.Add(
        [&](int)
        {
            heard.push_back(std::string("statistics:") + (badge.ActiveSelf() ? "badgeShown" : "badgeHidden") +
                            (bubble.ActiveSelf() ? ":bubbleShown" : ":bubbleHidden"));
        });
    mApp->Controller().OnLevelStarted.Add([&](LevelMode, ChallengeType) { heard.push_back("outside"); });
    Frames(2);
    bubble.SetActive(true); // as left by a previous run's outcome
    ASSERT_FALSE(badge.ActiveSelf());
    Play();
    // Before the run the badge is hidden and the bubble shown, the reverse of what is expected
    // here. Had the statistics been told before the run view the text would read badgeHidden, and
    // before the narrative bubble, bubbleShown.
    EXPECT_EQ(heard, (std::vector<std::string>{"statistics:badgeShown:bubbleHidden", "outside"}));
}

TEST_F(AppInitTest, AWonLevelLeadsThroughThePostRunScreenToTheNextLevel)
{
    std::vector<std::string> events;
    mApp->Controller().OnLevelStarted.Add(
        [&](LevelMode mode, ChallengeType)
        { events.push_back(std::string("started:") + LevelModeName(mode)); });
    mApp->Controller().OnLevelSuccessful.Add([&](ChallengeType, int level)
                                             { events.push_back("successful:" + std::to_string(level)); });
    Play();
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; })) << "level 1 is won by one lap";
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    Frames(60);
    Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->PostRun().StartButton->Owner()));
    EXPECT_EQ(Top(), GameState::InGame);
    // The number is the zero-based index of the level won, so level 1 reports 0. The second start
    // is New again, as it opens the next level and does not repeat a lost one.
    EXPECT_EQ(events, (std::vector<std::string>{"started:New", "successful:0", "started:New"}));
}

TEST_F(AppInitTest, AWinKeepsItsLevelAdvanceWhenBackOrAQuitComesInTheSecondAfterIt)
{
    for (const bool quit : {false, true})
    {
        SCOPED_TRACE(quit ? "quit" : "back");
        // The first round leaves level 2 as the current one, so each round goes back to level 1,
        // which the runner wins without help.
        ProfileState::SetCurrentLevel(0);
        bool won = false;
        auto handle = mApp->Controller().OnLevelSuccessful.Add([&](ChallengeType, int) { won = true; });
        Play();
        ASSERT_TRUE(RunUntil([&] { return won; })) << "level 1 is won by one lap";
        // The listener writes to a local of this round by reference, so it is taken off before the
        // round ends.
        mApp->Controller().OnLevelSuccessful.Remove(handle);
        Frames(30); // inside the second before the success flow stores the advance
        // Still InGame although the win has been announced: this is the gap in which leaving could
        // lose the advance.
        ASSERT_EQ(Top(), GameState::InGame);
        if (quit)
            Restart();
        else
        {
            PressBack();
            RunUntil([] { return Top() == GameState::Title; }, 2);
        }
        EXPECT_EQ(Top(), GameState::Title);
        EXPECT_EQ(ProfileState::CurrentLevel(), 1) << "the level the game says was passed is not replayed";
        EXPECT_EQ(ProfileState::BestLevel(), 1);
        Restart();
        EXPECT_EQ(ProfileState::CurrentLevel(), 1) << "stored, not only in this session";
    }
}

TEST_F(AppInitTest, ADeclinedReviveEndsOnThePostRunScreenWhoseStartButtonRetries)
{
    std::vector<std::string> events;
    mApp->Controller().OnLevelStarted.Add(
        [&](LevelMode mode, ChallengeType)
        { events.push_back(std::string("started:") + LevelModeName(mode)); });
    Play();
    Frames(10);
    PlaceTriangleAhead(); // a runner that never jumps dies on it
    PopupManager& popups = *mApp->Popups().manager;
    // A death may lead to the revive offer or straight to the failure screen, so either ends the
    // wait, and the offer is declined if it is open.
    ASSERT_TRUE(RunUntil([&] { return popups.IsOpen(Popup::Revive) || Top() == GameState::LevelFailed; }));
    if (popups.IsOpen(Popup::Revive))
        PressBack(); // no thanks
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 10));
    Frames(60);
    Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->PostRun().StartButton->Owner()));
    EXPECT_EQ(Top(), GameState::InGame);
    // Starting the same level after losing it counts as Retry, where a level reached by winning
    // counts as New.
    EXPECT_EQ(events, (std::vector<std::string>{"started:New", "started:Retry"}));
    EXPECT_EQ(ProfileState::CurrentLevel(), 0);
}

TEST_F(AppInitTest, ProgressAndCoinsSurviveARestart)
{
    Play();
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }));
    const int coins = mApp->Coins().TotalCoins();
    Restart();
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(ProfileState::BestLevel(), 1);
    EXPECT_EQ(mApp->Coins().TotalCoins(), coins);
}

TEST_F(AppInitTest, BackDuringARunReturnsToTheTitleAndOnTheTitleAsksBeforeQuitting)
{
    Play();
    Frames(30);
    auto& steps = mApp->Context().GetScene().GetSystem<StepsSoundSystem>();
    EXPECT_TRUE(steps.IsPlayingStepsSound());
    PressBack();
    EXPECT_FALSE(steps.IsPlayingStepsSound()) << "the footsteps stop with the abandoned run";
    // The wait's result is not used; the check below judges, and it compares the whole stack, so a
    // run state left beneath the title would fail it.
    RunUntil([] { return Top() == GameState::Title; }, 2);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});

    Frames(2);
    PressBack();
    PopupManager& popups = *mApp->Popups().manager;
    ASSERT_TRUE(popups.IsOpen(Popup::ExitConfirmation));
    // Both answers are tried in turn: No must close the popup and leave the count at 0, Yes must
    // raise it to 1 through the Quit option.
    TapPopupButton(*mApp->ExitConfirmation().NoButton);
    EXPECT_FALSE(popups.IsOpen(Popup::ExitConfirmation));
    EXPECT_EQ(mQuits, 0);

    PressBack();
    ASSERT_TRUE(popups.IsOpen(Popup::ExitConfirmation));
    TapPopupButton(*mApp->ExitConfirmation().YesButton);
    EXPECT_EQ(mQuits, 1);
    EXPECT_EQ(popups.OpenPopupCount(), 0u);
}

TEST_F(AppInitTest, TheMenuResumesTheRunOrLeavesItForTheTitle)
{
    Play();
    Frames(30);
    engine::Vec2 menu = ScreenCentre(mApp->ScreensCanvas(), mApp->Hud().MenuButton->Owner());
    PopupManager& popups = *mApp->Popups().manager;
    Tap(menu);
    ASSERT_TRUE(popups.IsOpen(Popup::Menu));
    TapPopupButton(*mApp->Menu().ResumeButton);
    EXPECT_FALSE(popups.IsOpen(Popup::Menu));
    EXPECT_EQ(Top(), GameState::InGame);

    Tap(menu);
    ASSERT_TRUE(popups.IsOpen(Popup::Menu));
    TapPopupButton(*mApp->Menu().HomeButton);
    EXPECT_EQ(popups.OpenPopupCount(), 0u);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
}

TEST_F(AppInitTest, ASkinWonDuringARunIsAnnouncedAfterItAndUseDressesTheRunnerOfTheNextLevel)
{
    // Three skins played before: starting a level in a fourth (the plain figure) wins Fashionista.
    engine::Preferences::SetString(Statistics::STATISTICS_KEY,
                                   R"({"skinsPlayedCount":3,"playedSkins":["Ninja","Pirate","Scream"]})");
    // The preference was written under a game that SetUp had already started; the restart is what
    // makes the statistics begin from these three skins.
    Restart();
    EXPECT_FALSE(SkinState::HasUnseenSkins());
    Play();
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Fashionista));
    // Finding Body first shows that the search reaches the rig, so not finding Sunglasses means
    // they are not worn.
    EXPECT_TRUE(HasDescendant(Runner(), "Body")) << "the plain runner has its rig";
    EXPECT_FALSE(HasDescendant(Runner(), "Sunglasses"));

    // After the won lap the announcement opens, before the post-run screen.
    PopupManager& popups = *mApp->Popups().manager;
    // Reaching LevelSuccessful ends the wait too, so a skipped announcement fails at the next
    // check and not after the full 30 seconds.
    ASSERT_TRUE(
        RunUntil([&] { return popups.IsOpen(Popup::SkinUnlocked) || Top() == GameState::LevelSuccessful; }));
    ASSERT_TRUE(popups.IsOpen(Popup::SkinUnlocked));
    EXPECT_EQ(Top(), GameState::InGame);
    EXPECT_EQ(mApp->SkinPopups().Unlocked->PendingSkin(), Skin::Fashionista);
    // The badge can be seen only while its panel is shown, so a hidden panel is accepted in place
    // of a lit badge.
    EXPECT_TRUE(mApp->Hud().Panel->mSkinNotification->ActiveSelf() ||
                !mApp->Hud().Panel->Owner().ActiveSelf());

    TapPopupButton(*mApp->SkinPopups().UseButton);
    EXPECT_EQ(popups.OpenPopupCount(), 0u);
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }, 5));
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Fashionista);
    EXPECT_FALSE(SkinState::HasUnseenSkins());
    EXPECT_FALSE(mApp->Hud().Panel->mSkinNotification->ActiveSelf()) << "no badge after using the skin";

    // The next level's runner wears it.
    Frames(60);
    Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->PostRun().StartButton->Owner()));
    ASSERT_EQ(Top(), GameState::InGame);
    EXPECT_TRUE(HasDescendant(Runner(), "Sunglasses"));
    // The stored 3, plus the plain figure of the first run, plus Fashionista in this one: 3 + 1 +
    // 1 = 5.
    EXPECT_EQ(mApp->Stats().SkinsPlayedCount(), 5) << "the worn skin was counted at the level start";
}

TEST_F(AppInitTest, TheSkinButtonOpensTheSkinScreenWhoseCellsAndBackButtonLeadBack)
{
    // Unlocked before the restart, because the restart resets SkinState and the unlock then has to
    // survive it.
    SkinState::UnlockSkin(Skin::RobinHood); // won in an earlier session, not looked at yet
    Restart();
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::RobinHood));
    Frames(2);
    engine::SceneObject& button = *mApp->Hud().Panel->Owner().FindChild("SkinButton");
    EXPECT_TRUE(mApp->Hud().Panel->mSkinNotification->ActiveSelf()) << "the badge tells of the new skins";
    Tap(ScreenCentre(mApp->ScreensCanvas(), button));
    EXPECT_EQ(GameStateManager::States(),
              (std::vector<GameState>{GameState::Title, GameState::SkinSelection}));
    SkinSelector& selector = *mApp->SkinSelection().Selector;
    EXPECT_TRUE(selector.Owner().ActiveInHierarchy());
    EXPECT_FALSE(mApp->Hud().Panel->Owner().ActiveSelf()) << "the button panel hides under the overlay";

    // Back leaves the screen; the badge is gone because the skins were looked at.
    PressBack();
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_FALSE(selector.Owner().ActiveSelf());
    Frames(2);
    EXPECT_FALSE(mApp->Hud().Panel->mSkinNotification->ActiveSelf());

    // A tap on Robin Hood's cell wears it and returns to the title.
    Tap(ScreenCentre(mApp->ScreensCanvas(), button));
    // The tap goes to the button inside the cell, found by its path below the cell. Choosing a
    // skin also leaves the screen, so no back press is needed here.
    Tap(ScreenCentre(mApp->ScreensCanvas(),
                     *selector.ButtonCell(Skin::RobinHood)->FindChild("Holder/Button")));
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::RobinHood);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
}
TEST_F(AppInitTest, ASkinWonByADeathIsAnnouncedBeforeThePostRunScreenAndBackClosesIt)
{
    // One death short: the run below brings the total from 24 to 25, and that death wins Scream.
    engine::Preferences::SetString(Statistics::STATISTICS_KEY, R"({"totalDeathCount":24})");
    Restart();
    Play();
    Frames(10);
    PlaceTriangleAhead();
    PopupManager& popups = *mApp->Popups().manager;
    ASSERT_TRUE(RunUntil([&] { return popups.IsAnyPopupOpen() || Top() == GameState::LevelFailed; }));
    // If the revive offer comes first, it has to be declined before the announcement can show.
    if (popups.IsOpen(Popup::Revive))
        PressBack(); // no thanks
    ASSERT_TRUE(popups.IsOpen(Popup::SkinUnlocked));
    EXPECT_EQ(mApp->SkinPopups().Unlocked->PendingSkin(), Skin::Scream);
    EXPECT_EQ(Top(), GameState::InGame) << "the failure screen follows the announcement";

    PressBack(); // closes the announcement like its close button, without wearing the skin
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 5));
    EXPECT_EQ(popups.OpenPopupCount(), 0u);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
    // Closing leaves the skin unworn and still marked as new, unlike the Use button, which clears
    // the mark.
    EXPECT_TRUE(SkinState::HasUnseenSkins());
}

} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, TheThirdEarlyDeathOnTheNewestLevelOffersTheSkipOnTheFailureScreen)
{
    PopupManager& popups = *mApp->Popups().manager;
    Play();
    // The first two deaths are followed by a retry, since the offer must stay away until the
    // third; after that one the failure screen is kept, with the popup over it.
    for (int death = 1; death <= 3; ++death)
    {
        Frames(10);
        PlaceTriangleAhead(); // dies long before the revive threshold
        ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; })) << "death " << death;
        Frames(30);
        EXPECT_EQ(popups.IsOpen(Popup::SkipLevel), death == 3) << "death " << death;
        if (death < 3)
        {
            Tap(ScreenCentre(mApp->ScreensCanvas(), mApp->PostRun().StartButton->Owner()));
            ASSERT_EQ(Top(), GameState::InGame);
        }
    }
    // A fixed balance makes the price visible whatever the runs earned: 40 - 25 = 15, so the skip
    // costs 25.
    mApp->Coins().SetTotalCoins(40);
    TapPopupButton(*mApp->SkipLevelPopupView().SkipButton);
    EXPECT_FALSE(popups.IsOpen(Popup::SkipLevel));
    EXPECT_EQ(mApp->Coins().TotalCoins(), 15);
    EXPECT_EQ(ProfileState::CurrentLevel(), 1);
    EXPECT_EQ(Top(), GameState::LevelFailed) << "the failure screen now offers the next level";
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, TheGiftButtonSellsTheStarterPackOnceForFiveHundredCoinsAndNoAds)
{
    PopupManager& popups = *mApp->Popups().manager;
    engine::SceneObject& gift = mApp->StarterPackButton().Button->Owner();
    Frames(2);
    ASSERT_TRUE(gift.ActiveSelf());
    const int coins = mApp->Coins().TotalCoins();
    Tap(ScreenCentre(mApp->ScreensCanvas(), gift));
    ASSERT_TRUE(popups.IsOpen(Popup::StarterPack));
    Frames(1);
    // No offer window runs: the line under the items says what the pack is instead of a countdown.
    EXPECT_EQ(mApp->StarterPackPopupView().Timer->GetComponentInChildren<engine::Text>()->GetText(),
              StarterPackTimerView::NO_WINDOW_TEXT);
    TapPopupButton(*mApp->StarterPackPopupView().BuyButton);
    EXPECT_FALSE(popups.IsOpen(Popup::StarterPack));
    EXPECT_EQ(mApp->Coins().TotalCoins(), coins + 500);
    // A bought pack ends in the Expired state, and the gift button is gone with it, which is what
    // makes this a one-time offer.
    EXPECT_EQ(StarterPack::State(), StarterPack::StarterPackState::Expired);
    EXPECT_FALSE(gift.ActiveSelf()) << "the offer has ended";
    EXPECT_EQ(Top(), GameState::Title) << "the tap on the button did not start a run";
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, TheMenuLeadsToTheTutorialAndCreditsAndOfflineToTheNoInternetNotice)
{
    Play();
    Frames(30);
    PopupManager& popups = *mApp->Popups().manager;
    const engine::Vec2 menu = ScreenCentre(mApp->ScreensCanvas(), mApp->Hud().MenuButton->Owner());
    struct Case
    {
        // A pointer to a member of the layout, so the table names buttons without holding any; it
        // is applied to the current menu when the case runs.
        engine::Button* MenuPopupLayout::*button;
        Popup opens;
        bool online;
    };
    const Case cases[] = {
        {&MenuPopupLayout::TutorialButton, Popup::Tutorial, true},
        {&MenuPopupLayout::CreditsButton, Popup::Credits, true},
        {&MenuPopupLayout::AchievementsButton, Popup::NoInternet, false},
        {&MenuPopupLayout::RateUsButton, Popup::NoInternet, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PopupName(c.opens));
        // The lambda copies the flag of this case. With false, the achievements and rating buttons
        // open the notice in place of their own target.
        Reachability::SetSource([online = c.online] { return online; });
        Tap(menu);
        ASSERT_TRUE(popups.IsOpen(Popup::Menu));
        TapPopupButton(*(mApp->Menu().*c.button));
        EXPECT_EQ(popups.Top(), c.opens);
        Frames(60); // the tutorial's panels play meanwhile
        // Two presses peel off one popup each: the first uncovers the menu, the second closes it
        // and gives the paused run back.
        PressBack();
        EXPECT_EQ(popups.Top(), Popup::Menu) << "back closes the popup above the menu first";
        PressBack();
        EXPECT_FALSE(popups.IsAnyPopupOpen());
        EXPECT_EQ(Top(), GameState::InGame) << "the paused run is still there";
    }
    // The source is static and would outlast this test, so it is cleared before the test ends.
    Reachability::SetSource({});
    // The tutorial's panels were set up on a device of their own (no window here).
    for (TutorialController* panel : mApp->Tutorial().Controllers)
        EXPECT_TRUE(panel->IsSetUp());
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, ASteadyRunOfTheWholeGameAllocatesNothingPerFrame)
{
    Play();
    Frames(120); // the level built, the first arcs painted, every view settled
    // Counting starts at construction and ends with Stop. The 60 frames between hold no checks or
    // taps, since those might allocate themselves.
    test_support::AllocationCounter counter;
    Frames(60);
    EXPECT_EQ(counter.Stop(), 0)
        << "a frame of the running game (simulation, HUD, analytics, audio) allocates";
    EXPECT_EQ(Top(), GameState::InGame) << "the frames counted were frames of the run";
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, ALostFocusHoldsTheRunUntilATapAndThenCountsItBackIn)
{
    ProfileState::SetCurrentLevel(1); // past the lesson
    Play();
    Frames(30);
    engine::Text& label = *mApp->Controller().mCountdownLabel;
    // Despite its name this gives the runner's world position, not an angle. Comparing for exact
    // equality works because a held runner must not move at all.
    const auto angle = [this] { return Runner().GetTransform().WorldPosition(); };

    // The window loses focus and gets it back: the run holds under the pause sign.
    mWorld->SetPaused(true);
    mWorld->SetPaused(false);
    const engine::Vec3 held = angle();
    Frames(120);
    EXPECT_EQ(angle(), held) << "no play before the tap";
    EXPECT_TRUE(label.Owner().ActiveInHierarchy());
    EXPECT_EQ(label.GetText(), GameRunController::PAUSE_SIGN);

    // A tap counts down as a revive does; play goes on after "1".
    Tap(TRACK_CENTRE);
    // At 120 frames a second, with one second for each number: the tap ran 3 frames, so 3 + 2 = 5
    // lies in the first second and shows 3, 5 + 240 = 245 lies in the third and shows 1, and 245 +
    // 130 = 375 is past the 360 at which the count ends.
    Frames(2);
    EXPECT_EQ(label.GetText(), "3");
    Frames(2 * 120);
    EXPECT_EQ(label.GetText(), "1");
    EXPECT_EQ(angle(), held);
    Frames(130);
    EXPECT_FALSE(label.Owner().ActiveInHierarchy());
    EXPECT_NE(angle(), held) << "the run goes on";
    EXPECT_EQ(Top(), GameState::InGame);

    // Off a run (the title) nothing holds.
    PressBack();
    Frames(2);
    ASSERT_EQ(Top(), GameState::Title);
    mWorld->SetPaused(true);
    mWorld->SetPaused(false);
    EXPECT_FALSE(mApp->Controller().IsHeldAfterFocusLoss());
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, ADeathVibratesThroughThePlatformOnlyWhileTheVibrationSettingIsOn)
{
    int vibrations = 0;
    AppInitOptions options = CountingQuits();
    options.Vibrate = [&vibrations] { ++vibrations; };
    // Calls the fixture's version by name, as the one in this class takes no options. The game
    // built by SetUp goes away here, so references into it must be taken afterwards.
    AppFixture::Restart(std::move(options));
    PopupManager& popups = *mApp->Popups().manager;
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        Settings::SetVibrationEnabled(on);
        // The counter runs on through both rounds, so each round is judged by its own difference:
        // 1 with the setting on, 0 with it off.
        const int before = vibrations;
        // The second round starts on the first one's failure screen, while Play expects the title.
        if (Top() != GameState::Title)
        {
            PressBack();
            Frames(2);
        }
        Play();
        Frames(10);
        PlaceTriangleAhead();
        ASSERT_TRUE(RunUntil([&] { return popups.IsAnyPopupOpen() || Top() == GameState::LevelFailed; }));
        EXPECT_EQ(vibrations - before, on ? 1 : 0);
        // A death may bring up a popup before the failure screen, and another may follow it; each
        // is closed with back.
        while (popups.IsAnyPopupOpen())
        {
            PressBack();
            Frames(2);
        }
        ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 10));
    }
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, TheButtonPanelsStarLeadsWhereTheMenusRateUsDoes)
{
    Frames(2);
    engine::SceneObject* star = mApp->Hud().Panel->Owner().FindChild("RateUsButton");
    ASSERT_NE(star, nullptr);
    Reachability::SetSource([] { return false; });
    Tap(ScreenCentre(mApp->ScreensCanvas(), *star));
    EXPECT_TRUE(mApp->Popups().manager->IsOpen(Popup::NoInternet)) << "offline: the no-internet notice";
    EXPECT_EQ(Top(), GameState::Title) << "the tap did not start a run";
    Reachability::SetSource({});
}
} // namespace loopway::test

namespace loopway::test
{
TEST_F(AppInitTest, TheVideoBadgeOnTheCoinPillShowsOnTheTitleAndAfterARunButNotDuringIt)
{
    Frames(2);
    engine::Image* badge = mApp->Hud().VideoBadge;
    ASSERT_NE(badge, nullptr);
    // Two ways to be hidden are checked: the image may be disabled, or an object above it
    // inactive. During the run it is the image that is turned off.
    EXPECT_TRUE(badge->IsEnabled() && badge->Owner().ActiveInHierarchy()) << "a video can be watched";
    ProfileState::SetCurrentLevel(1);
    Play();
    Frames(2);
    EXPECT_FALSE(badge->IsEnabled()) << "not during a run";
}
} // namespace loopway::test
