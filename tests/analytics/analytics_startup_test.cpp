// The analytics controller inside the whole game as start-up builds it, headless, on the two fixture
// levels (level 1 has no obstacles, level 2 a triangle): where it hears the run controller's events,
// what a played, failed and left run sends, and the file sink that AppInit installs on request.

#include "flow/app_init.h"

#include "flow/app_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/popup_manager.h"
#include "progression/mission_config.h"
#include "progression/profile_state.h"
#include "progression/skip_level_controller.h"
#include "services/analytics_service.h"
#include "services/iap_service.h"
#include "stats/statistics.h"
#include "ui/back_button_handler.h"
#include "ui/game_run_view.h"
#include "ui/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace loopway::test
{
namespace
{
/// Keeps each event's name, its parameters, and what `snapshot` read from the game as it was sent.
class SnapshotAnalyticsService final : public AnalyticsService
{
  public:
    struct Entry
    {
        std::string name;
        EventParameters parameters;
        std::string seen;
    };
    SnapshotAnalyticsService(std::vector<Entry>& entries, std::function<std::string()>& snapshot)
        : mEntries(entries), mSnapshot(snapshot)
    {
    }
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override
    {
        mEntries.push_back({eventName, eventParameters, mSnapshot ? mSnapshot() : std::string()});
    }

  private:
    std::vector<Entry>& mEntries;
    std::function<std::string()>& mSnapshot;
};

class AnalyticsStartUpTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        AnalyticsService::SetServiceImplementation(
            std::make_unique<SnapshotAnalyticsService>(mEvents, mSnapshot));
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : mEvents)
            names.push_back(entry.name);
        return names;
    }
    const SnapshotAnalyticsService::Entry* Find(const std::string& name) const
    {
        for (const auto& entry : mEvents)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    std::vector<SnapshotAnalyticsService::Entry> mEvents;
    std::function<std::string()> mSnapshot;
};
} // namespace

TEST_F(AnalyticsStartUpTest, TheControllerHearsTheRunControllersEventsInItsPlaceOfTheStartUpOrder)
{
    Start();
    // Before it in the order: the run view (shows the level badge on a start) and the narrative bubble
    // (hides on a start). After it: the statistics (count the first skin played and the level passed).
    engine::SceneObject& bubble = *mApp->NarrativeBubble().Root;
    engine::SceneObject& badge = mApp->Hud().RunView->mCurrentLevelImage->Owner();
    Statistics& statistics = mApp->Stats();
    mSnapshot = [&]
    {
        return std::string(badge.ActiveSelf() ? "badgeShown" : "badgeHidden") +
               (bubble.ActiveSelf() ? ":bubbleShown" : ":bubbleHidden") +
               ":skinsPlayed=" + std::to_string(statistics.SkinsPlayedCount()) +
               ":passedToday=" + std::to_string(statistics.LevelsPassedToday());
    };
    ASSERT_EQ(Names(), (std::vector<std::string>{"levelUp", "mainScreen"})) << "start-up on a fresh profile";
    Frames(2);
    bubble.SetActive(true); // as left by a previous run's outcome
    ASSERT_FALSE(badge.ActiveSelf());
    Play();
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; })) << "level 1 is won by one lap";

    const auto* started = Find("missionStarted");
    const auto* completed = Find("missionCompleted");
    ASSERT_TRUE(started && completed);
    EXPECT_EQ(started->seen, "badgeShown:bubbleHidden:skinsPlayed=0:passedToday=0");
    EXPECT_EQ(completed->seen.substr(completed->seen.find(":passedToday")), ":passedToday=0");
    EXPECT_EQ(statistics.SkinsPlayedCount(), 1);
    EXPECT_EQ(statistics.LevelsPassedToday(), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"levelUp", "mainScreen", "missionStarted", "levelUp",
                                                 "missionCompleted"}));
}

TEST_F(AnalyticsStartUpTest, ADeathReportsTheKillerAndTheReviveDecisionAndBackLeavesTheRun)
{
    ProfileState::SetCurrentLevel(1);
    Start();
    Play();
    Frames(10);
    PlaceTriangleAhead(); // a runner that never jumps dies on it
    PopupManager& popups = *mApp->Popups().manager;
    ASSERT_TRUE(RunUntil([&] { return popups.IsOpen(Popup::Revive) || Top() == GameState::LevelFailed; }));
    const auto* failed = Find("missionFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed->parameters.Find("terminationReason"), EventValue(std::string("triangle_1")));
    EXPECT_EQ(*failed->parameters.Find("missionID"), EventValue(std::string("2")));
    const bool offered = popups.IsOpen(Popup::Revive);
    const EventValue* reviveOffered = failed->parameters.Find("reviveOffered");
    ASSERT_TRUE(reviveOffered);
    EXPECT_EQ(std::get<std::string>(*reviveOffered) == "offered", offered);
    if (offered)
    {
        // The offer's impression and its video impression follow the failure.
        const std::vector<std::string> names = Names();
        auto at = std::find(names.begin(), names.end(), "missionFailed");
        EXPECT_EQ(std::vector<std::string>(at, names.end()),
                  (std::vector<std::string>{"missionFailed", "uiInteraction", "rvImpression"}));
        PressBack(); // no thanks
    }
    ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelFailed; }, 10));
    EXPECT_EQ(Names().back(), offered ? "uiInteraction" : "missionFailed") << "declining is a click";
}

TEST_F(AnalyticsStartUpTest, BackDuringARunReportsItAbandonedThenTheTitle)
{
    Start();
    Play();
    Frames(30);
    mEvents.clear();
    PressBack();
    RunUntil([] { return Top() == GameState::Title; }, 2);
    ASSERT_EQ(Names(), (std::vector<std::string>{"missionAbandoned", "mainScreen"}));
    EXPECT_EQ(*mEvents[0].parameters.Find("abandonType"), EventValue(std::string("backToMainMenu")));
    EXPECT_EQ(mEvents[1].parameters, (EventParameters{{"firstScreen", 0}}));
}

TEST_F(AnalyticsStartUpTest, TheCoinCounterOnTheTitleOpensTheStoreWhichReportsItsEntryAndItsVideoOffer)
{
    Start();
    Frames(2);
    mEvents.clear();
    engine::Canvas& canvas = mApp->ScreensCanvas();
    canvas.RefreshLayout();
    engine::Vec2 corners[4];
    mApp->Hud().CoinsButton->Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    Tap(canvas.WorldToScreen((corners[0] + corners[2]) * 0.5f));
    ASSERT_TRUE(mApp->Popups().manager->IsOpen(Popup::Store));

    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"rvImpression", "shopEntered", "uiInteraction"}));
    EXPECT_EQ(Find("shopEntered")->parameters, (EventParameters{{"shopName", "Store"},
                                                                {"missionID", "1"},
                                                                {"shopEntryType", "mainScreen"},
                                                                {"userLevel", 0},
                                                                {"hardCurrencyBalance", 5}}));
    const EventParameters& video = Find("rvImpression")->parameters;
    EXPECT_EQ(*video.Find("location"), EventValue(std::string("store")));
    EXPECT_EQ(*video.Find("rvOrigin"), EventValue(std::string("mainScreen")));
    EXPECT_EQ(*video.Find("rvAvailable"), EventValue(1));
    EXPECT_EQ(*Find("uiInteraction")->parameters.Find("UIName"), EventValue(std::string("coinsButton")));
}

TEST_F(AnalyticsStartUpTest, ASkipFromTheSkipLevelControllerIsReportedAsACompletedMission)
{
    Start();
    mApp->Coins().SetTotalCoins(100);
    mEvents.clear();
    ASSERT_TRUE(SkipLevelController::Instance().SkipLevel());
    ASSERT_EQ(Names(), std::vector<std::string>{"missionCompleted"});
    EXPECT_EQ(*mEvents[0].parameters.Find("missionID"), EventValue(std::string("1")));
    EXPECT_EQ(*mEvents[0].parameters.Find("missionCompletedType"), EventValue(std::string("skip")));
    EXPECT_EQ(*mEvents[0].parameters.Find("hardCurrencyBalance"),
              EventValue(100 - SkipLevelController::REQUIRED_COIN_COUNT));
}

TEST_F(AnalyticsStartUpTest, AnAnalyticsLogPathInstallsTheFileSinkAndABadOneKeepsTheCurrentService)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("loopway-analytics-startup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    const std::string badPath = (dir / "missing-folder" / "events.jsonl").string();
    AppInitOptions bad;
    bad.AnalyticsLogPath = badPath;
    Start(std::move(bad));
    EXPECT_TRUE(LogContains(badPath)) << "one error naming the file";
    EXPECT_EQ(Names(), (std::vector<std::string>{"levelUp", "mainScreen"})) << "the current service stays";
    Stop();

    AppInitOptions good;
    good.AnalyticsLogPath = (dir / "events.jsonl").string();
    GameStateManager::ClearStateStack();
    Start(std::move(good));
    auto events = FileAnalyticsService::ReadLog((dir / "events.jsonl").string());
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 1u) << "the zero level-up was sent by the first start";
    EXPECT_EQ((*events)[0].name, "mainScreen");
    EXPECT_EQ((*events)[0].parameters, (EventParameters{{"firstScreen", 0}}));
    Stop();
    std::filesystem::remove_all(dir);
}
} // namespace loopway::test
