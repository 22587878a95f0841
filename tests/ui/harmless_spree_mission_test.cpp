// The mission played through the whole game as start-up builds it (headless): announced after
// regular level 3, playable after level 7, run from its popup through its four levels to the chest;
// a death in a mission run with and without a revive offer; leaving a mission run. Every level here
// is the open fixture level (won by one lap), under the numbers the mission asks for.

#include "ui/harmless_spree_mission.h"

#include "flow/app_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/app_init.h"
#include "game/popup_manager.h"
#include "progression/mission_config.h"
#include "progression/mission_state.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "simulation/entity_definition.h"
#include "simulation/level_progress.h"
#include "ui/back_button_handler.h"
#include "ui/harmless_spree_progress_indicator.h"
#include "ui/mission_indicator.h"
#include "ui/mission_progress_popup.h"
#include "ui/mission_timer_view.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
constexpr int LEVEL_COUNT = 60;

/// Sixty levels, every one the open fixture level.
std::optional<std::string> ReadOpenLevels(const std::string& name)
{
    if (name == "level_info")
    {
        std::string info = R"({"levels": [)";
        for (int i = 0; i < LEVEL_COUNT; ++i)
            info +=
                std::string(i ? "," : "") +
                R"({"narrative": "Open road", "radius": 0.7, "shapeColor": ["#5ED3F3", "#3A7BD5"], "shapeShadowColor": "#0B1E4A66"})";
        return info + "]}";
    }
    return ReadFixtureLevel("level_1");
}

class HarmlessSpreeMissionTest : public AppFixture
{
  protected:
    HarmlessSpreeMissionTest() : AppFixture(&ReadOpenLevels) {}
    void SetUp() override
    {
        AppFixture::SetUp();
        mClock.Install();
        ASSERT_EQ(LevelData::Instance().LevelCount(), LEVEL_COUNT);
    }

    void Start()
    {
        AppFixture::Start();
        ASSERT_TRUE(MissionConfig::Instance().IsEnabled())
            << "the shipped mission settings switch missions on";
    }
    /// A mission period in progress, as a previous session left it in the store.
    void StoreRunningMission(int progress, engine::LocalDateTime end)
    {
        engine::Preferences::SetString("missionState",
                                       R"({"entries":[{"missionId":"HarmlessSpree","missionStatus":4}]})");
        engine::Preferences::SetString("activeMissionId", "HarmlessSpree");
        engine::Preferences::SetString("timeWhenMissionEnds", end.ToString());
        engine::Preferences::SetInt("missionIndex", 1);
        engine::Preferences::SetInt("harmlessSpreeMissionIndex", 0);
        engine::Preferences::SetInt("harmlessSpreeProgress", progress);
        engine::Preferences::SetInt("currentLevel", 9);
        engine::Preferences::SetInt("bestLevel", 9);
    }

    void TapPopupButton(const engine::Button* button) { AppFixture::TapPopupButton(*button); }
    PopupManager& Popups() { return *mApp->Popups().manager; }
    bool IsOpen(Popup popup) { return Popups().IsAnyPopupOpen() && Popups().Top() == popup; }
    MissionStatus Status() { return mApp->Missions().GetMissionStatus(MissionId::HarmlessSpree); }
    int Progress() { return mApp->HarmlessSpree().CurrentProgress(); }
    float Covered() { return mApp->Context().GetScene().GetObject<LevelProgress>().TotalFillPercentage(); }

    /// Plays the current regular level from the title or the post-run screen and wins it.
    void WinRegularLevel()
    {
        Frames(30);
        if (Top() == GameState::Title)
            Tap(TRACK_CENTRE);
        else
            TapScreenButton(*mApp->PostRun().StartButton);
        ASSERT_EQ(Top(), GameState::InGame);
        ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }));
    }
    /// Presses Run in the open progress popup: a mission run of its current level.
    void RunMissionLevel(int expectedLevelIndex)
    {
        ASSERT_TRUE(IsOpen(Popup::MissionProgress));
        std::vector<std::string> started;
        const engine::EventHandle handle = mApp->Controller().OnLevelStarted.Add(
            [&](LevelMode mode, ChallengeType type)
            {
                started.push_back(std::string(LevelModeName(mode)) +
                                  (type == ChallengeType::Mission ? ":Mission" : ":Regular"));
            });
        TapPopupButton(mApp->MissionProgressView().RunButton);
        mApp->Controller().OnLevelStarted.Remove(handle);
        EXPECT_EQ(started, std::vector<std::string>{"New:Mission"});
        EXPECT_EQ(mApp->Controller().LastPlayedLevelIndex(), expectedLevelIndex);
        EXPECT_FALSE(Popups().IsAnyPopupOpen());
        EXPECT_EQ(Top(), GameState::InGame);
    }
    /// A mission run ends on the title screen with the progress popup.
    bool BackOnTheTitleWithTheProgress(float limitSeconds = 30)
    {
        return RunUntil([&] { return Top() == GameState::Title && IsOpen(Popup::MissionProgress); },
                        limitSeconds);
    }
    /// Kills the runner on a triangle placed just ahead of it.
    void KillRunner() { PlaceTriangleAhead(0.3f); }

    engine::ManualClock mClock{*engine::LocalDateTime::FromCivil(2026, 6, 12, 18, 0, 0)};
};
} // namespace

TEST_F(HarmlessSpreeMissionTest, AFreshPlayerMeetsTheMissionAndWinsItsChest)
{
    Start();
    // Levels 1 and 2: nothing about missions yet.
    WinRegularLevel();
    WinRegularLevel();
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_FALSE(mApp->PostRun().MissionButton.Indicator->mHolder->ActiveSelf());

    // Level 3 starts the period and the post-run screen announces it.
    WinRegularLevel();
    ASSERT_TRUE(IsOpen(Popup::MissionAnnouncement));
    EXPECT_EQ(Status(), MissionStatus::Announced);
    EXPECT_TRUE(mApp->PostRun().MissionButton.Indicator->mHolder->ActiveSelf());
    EXPECT_EQ(mApp->HarmlessSpree().MissionIndex(), 0);
    TapPopupButton(mApp->MissionAnnouncementView().OkButton);
    EXPECT_FALSE(Popups().IsAnyPopupOpen());

    // Levels 4 to 6 show nothing; level 7 shows the progress popup once: now it can be played.
    for (int level = 4; level <= 6; ++level)
    {
        WinRegularLevel();
        EXPECT_FALSE(Popups().IsAnyPopupOpen()) << "level " << level;
    }
    WinRegularLevel();
    ASSERT_TRUE(IsOpen(Popup::MissionProgress));
    EXPECT_EQ(Status(), MissionStatus::Unlocked);
    EXPECT_EQ(ProfileState::CurrentLevel(), 7);

    // The four levels of group 0, one run each, each ending on the title with one more slot filled.
    const int levels[] = {19, 29, 38, 48};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(levels[i]);
        RunMissionLevel(levels[i] - 1);
        ASSERT_TRUE(BackOnTheTitleWithTheProgress());
        EXPECT_EQ(Progress(), i + 1);
        EXPECT_EQ(ProfileState::CurrentLevel(), 7) << "mission levels leave the regular sequence alone";
        if (i < 3)
        {
            EXPECT_FALSE(mApp->MissionProgressView().Popup->IsMissionCompleted());
            EXPECT_TRUE(
                mApp->MissionProgressView().Progress->mStickmanImages[std::size_t(i)]->Owner().ActiveSelf());
            EXPECT_FALSE(mApp->MissionProgressView()
                             .Progress->mStickmanImages[std::size_t(i) + 1]
                             ->Owner()
                             .ActiveSelf());
        }
    }

    // The fourth win: the chest, with only its button; the first chest holds the Astronaut.
    MissionProgressPopup& popup = *mApp->MissionProgressView().Popup;
    EXPECT_TRUE(popup.IsMissionCompleted());
    EXPECT_EQ(Status(), MissionStatus::ReadyToAwardPrice) << "awarded when the chest is opened";
    EXPECT_FALSE(mApp->MissionProgressView().RunButton->Owner().ActiveInHierarchy());
    EXPECT_FALSE(mApp->MissionProgressView().CloseButton->Owner().ActiveInHierarchy());
    const int coins = mApp->Coins().TotalCoins();
    TapPopupButton(mApp->MissionProgressView().OpenChestButton);
    EXPECT_EQ(Status(), MissionStatus::PriceAwarded);
    EXPECT_FALSE(mApp->Missions().HasActiveMission());
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Astronaut));
    EXPECT_EQ(mApp->Coins().TotalCoins(), coins);
    Frames(120);
    ASSERT_TRUE(mApp->MissionProgressView().UseSkinButton->Owner().ActiveInHierarchy());
    TapPopupButton(mApp->MissionProgressView().UseSkinButton);
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Astronaut);
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_FALSE(mApp->Title().MissionButton.Indicator->mHolder->ActiveSelf()) << "the period is over";
}

TEST_F(HarmlessSpreeMissionTest, TheTitleOffersARunningMissionAtStartUp)
{
    StoreRunningMission(0, mClock.Now().AddSeconds(3600));
    Start();
    Frames(4);
    ASSERT_TRUE(IsOpen(Popup::MissionProgress)) << "the title's queue shows an unlocked mission every start";
    EXPECT_EQ(mApp->MissionProgressView().Timer->mTimerLabel->GetText(), "01:00:00");
    EXPECT_TRUE(mApp->Title().MissionButton.Indicator->mHolder->ActiveSelf());
    TapPopupButton(mApp->MissionProgressView().LaterButton);
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_EQ(Top(), GameState::Title);

    // The button on the title opens it again.
    TapScreenButton(*mApp->Title().MissionButton.Button);
    EXPECT_TRUE(IsOpen(Popup::MissionProgress));
    EXPECT_EQ(Top(), GameState::Title) << "a tap on the button does not also start the game";
}

TEST_F(HarmlessSpreeMissionTest, TheTitlesStartUpPopupWaitsWhenALevelStartsBeforeIt)
{
    StoreRunningMission(0, mClock.Now().AddSeconds(3600));
    Start();
    // As --level N does: the level starts once the title has had its first frame.
    Frames(1);
    mApp->Controller().StartLevel(ProfileState::CurrentLevel(), LevelMode::New, ChallengeType::Regular,
                                  nullptr);
    ASSERT_EQ(Top(), GameState::InGame);
    Frames(10);
    EXPECT_FALSE(Popups().IsAnyPopupOpen()) << "no title popup over a running level";
    EXPECT_EQ(Top(), GameState::InGame);

    // Back on the title, the held popup comes up.
    PressBack();
    RunUntil([] { return Top() == GameState::Title; }, 2);
    Frames(4);
    EXPECT_TRUE(IsOpen(Popup::MissionProgress));
}

TEST_F(HarmlessSpreeMissionTest, ADeathInAMissionRunOffersTheMissionReviveOnlyWithEnoughCovered)
{
    struct Case
    {
        const char* name;
        int progress;
        bool coverEnough;
        bool periodEnds;             // the 18 hours run out during the run
        std::optional<Popup> revive; // the revive popup offered, if any
    };
    const Case cases[] = {
        {"early death, first level", 0, false, false, std::nullopt},
        {"early death, second level", 1, false, false, std::nullopt},
        {"late death, first level: the timed revive", 0, true, false, Popup::Revive},
        {"late death, later level: the revive without countdown", 2, true, false, Popup::MissionRevive},
        {"late death after the period ended", 2, true, true, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mApp.reset();
        mWorld->FreeDestroyed();
        GameStateManager::ClearStateStack();
        engine::Preferences::DeleteAll();
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        StoreRunningMission(c.progress, mClock.Now().AddSeconds(5 * 3600));
        Start();
        Frames(4);
        const int level = HarmlessSpreeMission::LEVEL_NUMBERS[0][std::size_t(c.progress)];
        RunMissionLevel(level - 1);
        if (c.coverEnough)
        {
            ASSERT_TRUE(RunUntil([&] { return Covered() > 0.45f; }));
        }
        if (c.periodEnds)
        {
            mClock.Advance(5 * 3600);
            Frames(2 * 120);
            ASSERT_FALSE(mApp->Missions().HasActiveMission());
        }
        KillRunner();
        ASSERT_TRUE(RunUntil([&] { return Popups().IsAnyPopupOpen() || Top() == GameState::Title; }, 10));
        if (c.periodEnds)
        {
            // No revive, no popup: the run ends on the title and the period is gone.
            ASSERT_TRUE(RunUntil([] { return Top() == GameState::Title; }, 10));
            Frames(10);
            EXPECT_FALSE(Popups().IsAnyPopupOpen());
            EXPECT_EQ(Progress(), 0);
            EXPECT_FALSE(mApp->Title().MissionButton.Indicator->mHolder->ActiveSelf());
            continue;
        }
        if (c.revive)
        {
            ASSERT_TRUE(IsOpen(*c.revive));
            EXPECT_EQ(Progress(), c.progress) << "nothing is lost while the revive is offered";
            PressBack(); // no thanks
        }
        ASSERT_TRUE(BackOnTheTitleWithTheProgress(10));
        EXPECT_EQ(Progress(), 0) << "the group starts over";
        EXPECT_TRUE(mApp->Missions().HasActiveMission()) << "the period goes on";
        EXPECT_EQ(Status(), MissionStatus::Unlocked);
        EXPECT_TRUE(mApp->MissionProgressView().RunButton->Owner().ActiveInHierarchy());
        EXPECT_EQ(ProfileState::CurrentLevel(), 9);
    }
}

TEST_F(HarmlessSpreeMissionTest, AcceptingTheMissionReviveContinuesTheSameLevel)
{
    StoreRunningMission(1, mClock.Now().AddSeconds(5 * 3600));
    engine::Preferences::SetInt("totalCoins", 100);
    Start();
    Frames(4);
    RunMissionLevel(28);
    ASSERT_TRUE(RunUntil([&] { return Covered() > 0.45f; }));
    KillRunner();
    ASSERT_TRUE(RunUntil([&] { return IsOpen(Popup::MissionRevive); }, 10));
    TapPopupButton(mApp->MissionRevivePopupView().CoinButton);
    EXPECT_FALSE(Popups().IsAnyPopupOpen());
    EXPECT_EQ(mApp->Controller().LastPlayedLevelIndex(), 28);
    EXPECT_EQ(Top(), GameState::InGame);
    ASSERT_TRUE(BackOnTheTitleWithTheProgress());
    EXPECT_EQ(Progress(), 2) << "the revived run was won";
}

TEST_F(HarmlessSpreeMissionTest, LeavingAMissionRunStartsTheGroupOver)
{
    StoreRunningMission(3, mClock.Now().AddSeconds(5 * 3600));
    Start();
    Frames(4);
    RunMissionLevel(47);
    Frames(60);
    PressBack();
    ASSERT_TRUE(BackOnTheTitleWithTheProgress(5));
    EXPECT_EQ(Progress(), 0);
    EXPECT_EQ(GameStateManager::States(), std::vector<GameState>{GameState::Title});
    EXPECT_TRUE(mApp->Missions().HasActiveMission());
}

TEST_F(HarmlessSpreeMissionTest, WithMissionsSwitchedOffNothingOfThemShows)
{
    engine::Preferences::SetString("missionGroupKey", "missionsOff");
    mApp = std::make_unique<AppInit>(*mWorld);
    ASSERT_FALSE(MissionConfig::Instance().IsEnabled());
    for (int level = 1; level <= 7; ++level)
    {
        WinRegularLevel();
        EXPECT_FALSE(Popups().IsAnyPopupOpen()) << "level " << level;
        EXPECT_FALSE(mApp->PostRun().MissionButton.Indicator->mHolder->ActiveSelf());
    }
    EXPECT_FALSE(mApp->Missions().HasActiveMission());
    EXPECT_FALSE(SkinState::IsSkinAvailable(Skin::Astronaut));
}
} // namespace loopway::test
