// AnalyticsController on stand-in sources: the title's activation, the run controller's and kill
// system's events are the fixture's own; the static hubs (revive decisions, UI, rewarded videos,
// state changes, skins, store) are raised as the game raises them. A recording service keeps every
// event with its parameters, which are compared whole, in order and with their value kinds.

#include "analytics/analytics_controller.h"

#include "engine/core/time.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "flow/run_fixture.h"
#include "game/level_data.h"
#include "geometry/math.h"
#include "progression/coin_manager.h"
#include "progression/mission_config.h"
#include "progression/mission_state.h"
#include "progression/prefs_fixture.h"
#include "progression/profile_state.h"
#include "progression/revive_event_dispatcher.h"
#include "progression/revive_state.h"
#include "progression/skin_state.h"
#include "services/analytics_service.h"
#include "simulation/level_progress.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/starter_pack_popup.h"
#include "ui/store_popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace loopway
{
// Prints kinds with values, so a failed comparison shows 1 apart from "1" and true.
void PrintTo(const EventParameters& parameters, std::ostream* out)
{
    *out << "{";
    // The loop keeps the parameters' own order, because the comparisons in these tests depend on
    // order as well as content. A failure caused only by swapped parameters is therefore visible
    // in the printed text.
    for (const auto& [key, value] : parameters)
    {
        *out << " " << key << "=";
        // Each get_if yields null unless the value holds exactly that type, so one branch runs per
        // value: text is quoted, numbers are bare and flags are words. A value of another kind
        // falls through to the placeholder and shows no content.
        if (const auto* text = std::get_if<std::string>(&value))
            *out << '"' << *text << '"';
        else if (const auto* number = std::get_if<std::int32_t>(&value))
            *out << *number;
        else if (const auto* flag = std::get_if<bool>(&value))
            *out << (*flag ? "true" : "false");
        else
            *out << "{...}";
    }
    *out << " }";
}
} // namespace loopway

using namespace loopway;

namespace
{
// One call of LogEvent, held by value so that a test can inspect it long after the call has
// returned.
struct RecordedEvent
{
    std::string name;
    EventParameters parameters;
};

// AnalyticsService takes ownership of the service, so a test cannot easily read from it
// afterwards. It therefore writes through a reference into a vector the fixture owns. That vector
// must outlive the installed service, which is why TearDown swaps the service out before the
// fixture's members are destroyed.
class RecordingAnalyticsService final : public AnalyticsService
{
  public:
    explicit RecordingAnalyticsService(std::vector<RecordedEvent>& events) : mEvents(events) {}
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override
    {
        mEvents.push_back({eventName, eventParameters});
    }

  private:
    std::vector<RecordedEvent>& mEvents;
};

// Builds the death info for one obstacle and leaves the other fields at their defaults. An index
// of -1 stands for an obstacle without a number, while 0 is a real index: a Rebound at 0 is
// reported as "rebound_0".
PlayerDeathInfo KilledBy(EntityType type, int obstacleIndex)
{
    PlayerDeathInfo info;
    info.obstacleType = type;
    info.obstacleIndex = obstacleIndex;
    return info;
}

/// The mission parameters every run event starts with, for a Regular run of level index `level`
/// (narrative of the current level) with the fixture's balance and skin.
EventParameters MissionParameters(int level, const char* narrative, const char* startedType, int userScore,
                                  int userLevel, const char* entryType,
                                  int coins = CoinManager::INITIAL_COIN_COUNT)
{
    // The order of this list is part of the expectation. Tests append event-specific parameters
    // with Add, so those must come after the shared ones. The mission ID is the level index plus
    // one, as text: level 1 gives "2". The score and level are numbers, and a change of kind would
    // fail the comparison.
    return EventParameters{{"isTutorial", false},           {"missionID", std::to_string(level + 1)},
                           {"missionName", narrative},      {"missionStartedType", startedType},
                           {"userScore", userScore},        {"userLevel", userLevel},
                           {"missionEntryType", entryType}, {"skinName", "Default"},
                           {"hardCurrencyBalance", coins},  {"missionType", "Regular"}};
}

// The fixture owns the events that the game's title, run controller and kill system would own, and
// a test raises them directly. Start builds a world whose controller listens to them, and the
// recording service fills mEvents. Tests then read the log through Names, Only and PlayTimeOf.
class AnalyticsControllerTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(1.0f / 120.0f);
        // The state stack, skins, level data and analytics service are static and outlive a test,
        // so each is put into a known state here and again in TearDown. Without that, the outcome
        // of a test could depend on which one ran before it.
        GameStateManager::ClearStateStack();
        SkinState::Reset();
        // The expected mission names come from these fixture levels: level index 0 is "A clear
        // road" and level index 1 is "One spike".
        LevelData::ResetInstance(&test::ReadFixtureLevel);
        // Installed before any test calls Start, because a controller can already send an event
        // while it initialises: the zero "levelUp" on a new profile.
        AnalyticsService::SetServiceImplementation(std::make_unique<RecordingAnalyticsService>(mEvents));
    }
    void TearDown() override
    {
        // The controller goes first, while the events and static hubs it listens to are still in
        // their test state. Resetting those hubs afterwards can then no longer reach it.
        mWorld.reset();
        // The recording service refers to mEvents, which dies with the fixture. Replacing it here
        // keeps a later event from writing into a destroyed vector.
        AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
        LevelData::ResetInstance();
        SkinState::Reset();
        GameStateManager::ClearStateStack();
        PrefsFixture::TearDown();
    }

    /// One start of the game: a fresh scene with coins, revive state and the controller, initialised.
    AnalyticsController& Start()
    {
        // The old world is destroyed before the new one is built. Assigning the new world directly
        // would construct it while the old one, with its listening controller, still existed.
        // Preferences, mProgress and mEvents are left alone, so a second call acts as a restart on
        // the same profile.
        mWorld.reset();
        mWorld = std::make_unique<engine::World>();
        engine::SceneObject& game = mWorld->CreateObject("Game");
        mCoins = &game.AddComponent<CoinManager>();
        mRevives = &game.AddComponent<ReviveState>();
        AnalyticsController& controller = game.AddComponent<AnalyticsController>();
        // The controller hears the fixture's own event members, so raising one of them in a test
        // stands for the game raising it. The skip and tutorial events are passed as pointers.
        controller.Init(AnalyticsSources{mTitleActivated, mLevelStarted, mGameCancelled, mLevelSuccessful,
                                         mPlayerKilled, mProgress, &mLevelSkipped, &mTutorialStep});
        return controller;
    }
    /// Start() on a profile whose zero "levelUp" was already sent, with the log emptied.
    AnalyticsController& StartQuietly()
    {
        // The key must be written before Start, since the controller decides during start-up
        // whether to send the zero "levelUp". Tests that look for exactly one event rely on this
        // quiet beginning.
        engine::Preferences::SetInt(AnalyticsController::WAS_ZERO_LEVEL_UP_REPORTED_KEY, 1);
        AnalyticsController& controller = Start();
        mEvents.clear();
        return controller;
    }
    // Paints from angle 0 over the given share of the full circle. A share of 0.5 covers half a
    // turn and is reported as a user score of 50.
    void Paint(float share) { mProgress.AddSpanSegment(0.0f, share * utils::Math::TWO_PI); }
    // Passes the whole wait as a single frame. Waits such as 4.5 or 7.25 are exact in binary, so
    // the cast to float does not push a half to either side before it is rounded.
    static void AdvanceSeconds(double seconds) { engine::Time::BeginFrame(float(seconds)); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const RecordedEvent& event : mEvents)
            names.push_back(event.name);
        return names;
    }
    /// The parameters of the only event so far; fails the test when there is not exactly one.
    const EventParameters& Only(const char* name) const
    {
        // EXPECT is used because the ASSERT macros can only leave functions that return void.
        // After a failure the function still has to return a reference, so it hands out an empty
        // static set. Otherwise the reference points into mEvents and holds only until the log is
        // cleared or grows.
        EXPECT_EQ(Names(), std::vector<std::string>{name});
        static const EventParameters none;
        return mEvents.size() == 1 ? mEvents[0].parameters : none;
    }
    int PlayTimeOf(std::size_t event) const
    {
        // Returns -1 when the event has no play time, a value no real duration produces. An event
        // index past the end throws from at() instead.
        const EventValue* value = mEvents.at(event).parameters.Find("missionPlayTime");
        return value ? std::get<std::int32_t>(*value) : -1;
    }

    std::vector<RecordedEvent> mEvents;
    engine::Event<> mTitleActivated;
    engine::Event<LevelMode, ChallengeType> mLevelStarted;
    engine::Event<> mGameCancelled;
    engine::Event<ChallengeType, int> mLevelSuccessful;
    engine::Event<PlayerDeathInfo> mPlayerKilled;
    engine::Event<int> mLevelSkipped;
    engine::Event<const TutorialStepInfo&> mTutorialStep;
    // Belongs to the fixture and not to the world, so painted progress survives a restart through
    // Start and stays until a test resets it.
    LevelProgress mProgress;
    // Declared after the events, so even without TearDown it would be destroyed before them:
    // members are destroyed in reverse order of declaration.
    std::unique_ptr<engine::World> mWorld;
    // This pointer and the next one point to components owned by mWorld. They are valid from Start
    // until that world is reset.
    CoinManager* mCoins = nullptr;
    ReviveState* mRevives = nullptr;
};
} // namespace

// --- Start-up and the title ------------------------------------------------------------------------

TEST_F(AnalyticsControllerTest, TheFirstStartEverSendsLevelUpZeroBeforeAnythingElseAndLaterStartsDoNot)
{
    // Uses Start and not StartQuietly, because the event sent during start-up is the one under
    // test. It has to be in the log before the title's activation is raised.
    Start();
    mTitleActivated.Raise();
    ASSERT_EQ(Names(), (std::vector<std::string>{"levelUp", "mainScreen"}));
    EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"levelUpName", "mission_0_completed"},
                                                      {"userLevel", 0},
                                                      {"userScore", 0},
                                                      {"skinName", "Default"},
                                                      {"hardCurrencyBalance", 5}}));
    mEvents.clear();
    Start(); // a restart on the same profile
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(AnalyticsControllerTest, OnlyTheFirstTitleActivationEverReportsFirstScreen)
{
    StartQuietly();
    mTitleActivated.Raise();
    mTitleActivated.Raise();
    // Start leaves the log as it is, so the list of three names below also shows that the restart
    // itself sent nothing. The flag for the first screen is kept in the profile and not in the
    // controller, which is why the third activation still reports 0.
    Start(); // a restart: still not the first
    mTitleActivated.Raise();
    ASSERT_EQ(Names(), (std::vector<std::string>{"mainScreen", "mainScreen", "mainScreen"}));
    EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"firstScreen", 1}}));
    EXPECT_EQ(mEvents[1].parameters, (EventParameters{{"firstScreen", 0}}));
    EXPECT_EQ(mEvents[2].parameters, (EventParameters{{"firstScreen", 0}}));
}

// --- Runs --------------------------------------------------------------------------------------------

TEST_F(AnalyticsControllerTest, MissionStartedReportsTheModeAndWhatACoinsRevivePaid)
{
    StartQuietly();
    // The two levels differ on purpose: the current level 1 supplies the mission ID "2" and the
    // name "One spike", while the best level 3 supplies userLevel.
    ProfileState::SetCurrentLevel(1);
    ProfileState::SetBestLevel(3);
    mRevives->RequestRevive();
    mRevives->RequestRevive(); // the second death of the run: its revive costs 25
    Paint(0.5f);
    struct Case
    {
        LevelMode mode;
        const char* startedType;
        int spent;
    };
    // Only a revive paid with coins reports an amount. Its price is entry 1 of the table, because
    // two revives have been requested; the other modes report 0 even though those requests were
    // made.
    const Case cases[] = {
        {LevelMode::New, "new", 0},
        {LevelMode::Revive, "revive", 0},
        {LevelMode::Retry, "retry", 0},
        {LevelMode::CoinsRevive, "iapCoinsRevive", ReviveState::REQUIRED_COINS[1]},
    };
    for (const Case& c : cases)
    {
        // The log is emptied for each case because Only demands exactly one event. The painted
        // half is not reset, so the score stays 50 in all four modes.
        mEvents.clear();
        mLevelStarted.Raise(c.mode, ChallengeType::Regular);
        EventParameters expected = MissionParameters(1, "One spike", c.startedType, 50, 3, "GamePlay");
        expected.Add("hardCurrencySpent", c.spent);
        EXPECT_EQ(Only("missionStarted"), expected) << c.startedType;
    }
}

TEST_F(AnalyticsControllerTest, MissionRunsAreChallengesAndTheTutorialFlagIsAlwaysFalse)
{
    StartQuietly();
    // No MissionState exists in this world, so the run counts as a challenge by its type alone and
    // has no level or step to report. The test with a running mission covers the opposite case.
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Mission);
    const EventParameters& parameters = Only("missionStarted");
    EXPECT_EQ(*parameters.Find("missionType"), EventValue(std::string("Challenge")));
    EXPECT_EQ(*parameters.Find("isTutorial"), EventValue(false)) << "even on the first level";
    EXPECT_FALSE(parameters.Contains("challengeLevel"));
    EXPECT_FALSE(parameters.Contains("challengeStep"));
}

TEST_F(AnalyticsControllerTest, AWonLevelSendsLevelUpThenMissionCompletedForThatLevel)
{
    StartQuietly();
    // userLevel of "levelUp" moves up only when the completed number is one past the best level.
    struct Case
    {
        int bestLevel;
        int levelIndex;
        int userLevel;
    };
    // With best level 2, completing index 2 gives number 3, which is 2 + 1, so userLevel becomes
    // 3. With best level 5 the number 3 is not 6, so it stays 5. With best level 0, completing
    // index 0 gives 1.
    const Case cases[] = {{2, 2, 3}, {5, 2, 5}, {0, 0, 1}};
    for (const Case& c : cases)
    {
        ProfileState::SetCurrentLevel(0);
        ProfileState::SetBestLevel(c.bestLevel);
        mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
        Paint(1.0f);
        // Drops the "missionStarted" event, so that index 0 is "levelUp" and index 1 is
        // "missionCompleted" below.
        mEvents.clear();
        mLevelSuccessful.Raise(ChallengeType::Regular, c.levelIndex);
        ASSERT_EQ(Names(), (std::vector<std::string>{"levelUp", "missionCompleted"}));
        const std::string number = std::to_string(c.levelIndex + 1);
        EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"levelUpName", "mission_" + number + "_completed"},
                                                          {"userLevel", c.userLevel},
                                                          {"userScore", 100},
                                                          {"skinName", "Default"},
                                                          {"hardCurrencyBalance", 5}}))
            << "best " << c.bestLevel << ", completed " << number;
        // The level won names the mission; its narrative is the current level's.
        EventParameters expected =
            MissionParameters(c.levelIndex, "A clear road", "new", 100, c.bestLevel, "GamePlay");
        // No frame begins between the start and the win, so the run lasts 0 seconds. Note that
        // userLevel in this event is still the old best level: in the first case "levelUp" says 3
        // and "missionCompleted" says 2.
        expected.Add("missionPlayTime", EventValue(0));
        EXPECT_EQ(mEvents[1].parameters, expected);
        mTitleActivated.Raise(); // back to plain entry for the next case
        // Clears the full circle, so the next case's score of 100 comes from its own painting.
        mProgress.Reset();
    }
}

TEST_F(AnalyticsControllerTest, AFailedRunReportsTheReviveDecisionAndWhatKilledTheRunner)
{
    StartQuietly();
    ProfileState::SetCurrentLevel(1);
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
    struct Case
    {
        PlayerDeathInfo death;
        ReviveStatus status;
        const char* reason;
        const char* offered;
    };
    // The reason is the obstacle's name plus its index, and the index is left out when it is -1.
    // The offer texts do not simply follow the enumerator names: NoRevivesLeft is reported as
    // "alreadyUsed", so renaming an enumerator must not change the text.
    const Case cases[] = {
        {KilledBy(EntityType::Triangle, 3), ReviveStatus::NotOffered, "triangle_3", "notOffered"},
        {KilledBy(EntityType::Projectile, -1), ReviveStatus::NoRevivesLeft, "projectile", "alreadyUsed"},
        {KilledBy(EntityType::PerimeterCannon, 12), ReviveStatus::RvNotAvailable, "perimeterCannon_12",
         "rvNotAvailable"},
        {KilledBy(EntityType::Rebound, 0), ReviveStatus::Offered, "rebound_0", "offered"},
    };
    for (const Case& c : cases)
    {
        mEvents.clear();
        // The controller has to remember the death from this event until the revive decision
        // arrives, since the decision carries only a status. All four cases share one started run,
        // so each new kill must replace the remembered one.
        mPlayerKilled.Raise(c.death);
        EXPECT_TRUE(mEvents.empty()) << "a kill alone sends nothing";
        ReviveEventDispatcher::NotifyRevivePointReached(c.status);
        // Playing level 2 made it the best level too.
        EventParameters expected = MissionParameters(1, "One spike", "new", 0, 1, "GamePlay");
        expected.Add("reviveOffered", c.offered);
        expected.Add("terminationReason", c.reason);
        expected.Add("missionPlayTime", EventValue(0));
        EXPECT_EQ(Only("missionFailed"), expected) << c.reason;
    }
}

TEST_F(AnalyticsControllerTest, LeavingARunReportsItAbandoned)
{
    StartQuietly();
    mLevelStarted.Raise(LevelMode::Retry, ChallengeType::Regular);
    Paint(0.999f);
    mEvents.clear();
    // The 7.25 seconds are the only time that passes after the start, and they round to the 7
    // expected below.
    AdvanceSeconds(7.25);
    mGameCancelled.Raise();
    EventParameters expected = MissionParameters(0, "A clear road", "retry", 99, 0, "GamePlay");
    expected.Add("abandonType", "backToMainMenu");
    expected.Add("missionPlayTime", 7);
    EXPECT_EQ(Only("missionAbandoned"), expected) << "99.9 % painted is a score of 99";
}

TEST_F(AnalyticsControllerTest, PlayTimeCarriesTheLastReportedSegmentAcrossARevive)
{
    StartQuietly();
    struct Step
    {
        double wait; // seconds before the event
        std::function<void()> raise;
    };
    // Returns a function that raises the start later, when its step is reached. The mode is
    // captured by value because the parameter is gone by then.
    auto start = [this](LevelMode mode)
    { return [this, mode] { mLevelStarted.Raise(mode, ChallengeType::Regular); }; };
    auto fail = [] { ReviveEventDispatcher::NotifyRevivePointReached(ReviveStatus::Offered); };
    // The first 10 seconds pass before any run and must not count: the first failure reports 4,
    // not 14. In the third segment, carrying the whole earlier total of 7.5 would give 10, while
    // carrying the last segment of 3 gives 5.5 and so 6.
    const Step steps[] = {
        {10.0, start(LevelMode::New)},
        {4.5, fail},                          // 4.5 → 4 (halves to even)
        {1.0, start(LevelMode::Revive)},      // carries 4.5
        {3.0, fail},                          // 3 + 4.5 = 7.5 → 8
        {1.0, start(LevelMode::CoinsRevive)}, // carries only the last segment, 3
        {2.5, [this] { mLevelSuccessful.Raise(ChallengeType::Regular, 0); }}, // 2.5 + 3 = 5.5 → 6
        {1.0, start(LevelMode::New)},                                         // a fresh run carries nothing
        {1.5, [this] { mGameCancelled.Raise(); }},                            // 1.5 → 2
    };
    for (const Step& step : steps)
    {
        AdvanceSeconds(step.wait);
        step.raise();
    }
    std::vector<int> reported;
    // Starts and "levelUp" events carry no play time, so they are skipped. What remains is one
    // number for each of the two failures, the win and the abandoned run.
    for (std::size_t i = 0; i < mEvents.size(); ++i)
        if (mEvents[i].parameters.Contains("missionPlayTime"))
            reported.push_back(PlayTimeOf(i));
    EXPECT_EQ(reported, (std::vector<int>{4, 8, 6, 2}));
}

TEST_F(AnalyticsControllerTest, ASkipCompletesTheLevelWithoutLevelUpAndReportsTheFailedRunsPlayTime)
{
    StartQuietly();
    ProfileState::SetCurrentLevel(1);
    // Makes the session time far larger than the run time, so that a play time measured from the
    // wrong starting point would show up as a number above 100.
    AdvanceSeconds(100.0); // a session well under way
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
    AdvanceSeconds(3.5);
    ReviveEventDispatcher::NotifyRevivePointReached(ReviveStatus::NotOffered); // 3.5 → 4
    // These seconds pass after the run has ended. If they counted, the skip would report 3.5 + 6 =
    // 9.5, rounded to 10, and not the 4 already reported for the failure.
    AdvanceSeconds(6.0); // the failure screen counts down its offer
    mEvents.clear();
    ProfileState::SetCurrentLevel(2); // the skip moves the player on, then reports level 2 skipped
    // The raised index is the level that was skipped, not the new current level 2. The expected ID
    // is therefore "2" and the name "One spike", both belonging to index 1.
    mLevelSkipped.Raise(1);
    // userLevel is the best level as the run started.
    EventParameters expected = MissionParameters(1, "One spike", "new", 0, 1, "GamePlay");
    expected.Add("missionPlayTime", EventValue(4));
    expected.Add("missionCompletedType", "skip");
    EXPECT_EQ(Only("missionCompleted"), expected) << "the run's own play time, not the session's";

    mEvents.clear();
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
    EXPECT_EQ(*mEvents.at(0).parameters.Find("missionEntryType"), EventValue(std::string("GamePlay")))
        << "a skip is no won run to continue from";
}

TEST_F(AnalyticsControllerTest, RoundingTakesHalvesToTheEvenNeighbour)
{
    // Exact halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2, and 120.5 to 120.
    // Ordinary rounding away from zero would give 1, 3 and 121 for 0.5, 2.5 and 120.5. The values
    // 2.4999 and 2.5001 show that the rule applies only to exact halves.
    const std::pair<double, int> cases[] = {{0.0, 0},    {0.5, 0}, {1.5, 2},  {2.5, 2},    {2.4999, 2},
                                            {2.5001, 3}, {3.5, 4}, {7.49, 7}, {120.5, 120}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(AnalyticsController::RoundHalfToEven(value), expected) << value;
}

TEST_F(AnalyticsControllerTest, TheEntryTypeFollowsTheTitleTheLevelSelectionAndWonRuns)
{
    StartQuietly();
    // Starts a run and reads how the controller labelled it. The sequence below builds on itself:
    // each start, win or state change leaves the controller in the state that the next line
    // checks, so the steps cannot be reordered freely.
    auto entryTypeOfNextStart = [this](LevelMode mode)
    {
        mEvents.clear();
        mLevelStarted.Raise(mode, ChallengeType::Regular);
        const EventValue* value =
            mEvents.empty() ? nullptr : mEvents.back().parameters.Find("missionEntryType");
        return value ? std::get<std::string>(*value) : std::string("(none)");
    };
    mTitleActivated.Raise();
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "GamePlay");
    mLevelSuccessful.Raise(ChallengeType::Regular, 2);
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "GamePlayAutoContinue") << "straight after a won run";
    ReviveEventDispatcher::NotifyRevivePointReached(ReviveStatus::NotOffered);
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::Retry), "GamePlayAutoContinue") << "a failure keeps it";
    // Opening the skin selection is a state change too, but it leaves the entry type as it was.
    // Only the level selection, pushed next, replaces it and also drops the suffix for continuing
    // after a win.
    GameStateManager::PushState(GameState::SkinSelection);
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "GamePlayAutoContinue");
    GameStateManager::PushState(GameState::LevelSelection);
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "LevelSelection");
    mLevelSuccessful.Raise(ChallengeType::Regular, 3);
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "LevelSelectionAutoContinue");
    mTitleActivated.Raise();
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "GamePlay");
    // A level chosen on the map: the map closes (the title shows again), then the click is reported;
    // the run still starts from the map. Its close button does not count.
    GameStateManager::PushState(GameState::LevelSelection);
    GameStateManager::PopState();
    mTitleActivated.Raise();
    UiEventDispatcher::NotifyButtonClick("levelSelectionScreen", "closeButton");
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "GamePlay");
    mTitleActivated.Raise();
    // The click comes after the title's activation, which has just set the entry back to
    // "GamePlay". The click must therefore restore "LevelSelection" by itself, and it does so for
    // a level button but not for the close button above.
    UiEventDispatcher::NotifyButtonClick("levelSelectionScreen", "levelButton_7");
    EXPECT_EQ(entryTypeOfNextStart(LevelMode::New), "LevelSelection");
}

// --- Interface, videos, skins, store ---------------------------------------------------------------

TEST_F(AnalyticsControllerTest, ClicksAndImpressionsBecomeUiInteractionsWithTheUiTail)
{
    StartQuietly();
    ProfileState::SetBestLevel(4);
    mCoins->SetTotalCoins(42);
    // Each case pairs a deferred call with the complete event it must cause. The mission type and
    // ID appear only when the caller passes them, and they go before the level and balance, which
    // end every case. A popup has no separate element name, so its own name serves as both
    // location and name.
    const std::pair<std::function<void()>, EventParameters> cases[] = {
        {[] { UiEventDispatcher::NotifyButtonClick("hud", "menuButton"); },
         {{"UIAction", "Click"},
          {"UILocation", "hud"},
          {"UIName", "menuButton"},
          {"UIType", "Button"},
          {"userLevel", 4},
          {"hardCurrencyBalance", 42}}},
        {[]
         { UiEventDispatcher::NotifyButtonClick("levelFailedScreen", "statisticsButton", "Regular", "3"); },
         {{"UIAction", "Click"},
          {"UILocation", "levelFailedScreen"},
          {"UIName", "statisticsButton"},
          {"UIType", "Button"},
          {"missionType", "Regular"},
          {"missionID", "3"},
          {"userLevel", 4},
          {"hardCurrencyBalance", 42}}},
        {[] { UiEventDispatcher::NotifyPopupOpen("revivePopup", PopupOpenMode::Auto, "Challenge"); },
         {{"UIAction", "Auto"},
          {"UILocation", "revivePopup"},
          {"UIName", "revivePopup"},
          {"UIType", "Impression"},
          {"missionType", "Challenge"},
          {"userLevel", 4},
          {"hardCurrencyBalance", 42}}},
        {[] { UiEventDispatcher::NotifyPopupOpen("starterPackPopup", PopupOpenMode::Click); },
         {{"UIAction", "Click"},
          {"UILocation", "starterPackPopup"},
          {"UIName", "starterPackPopup"},
          {"UIType", "Impression"},
          {"userLevel", 4},
          {"hardCurrencyBalance", 42}}},
    };
    for (const auto& [raise, expected] : cases)
    {
        mEvents.clear();
        raise();
        EXPECT_EQ(Only("uiInteraction"), expected);
    }
}

TEST_F(AnalyticsControllerTest, RewardedVideoEventsCarryTheOfferAndOnlyImpressionsCarryAvailability)
{
    StartQuietly();
    ProfileState::SetBestLevel(2);
    Paint(0.25f);
    SkinState::UnlockSkin(Skin::Ninja);
    SkinState::SetCurrentSkin(Skin::Ninja);
    RvInfo revive{"revivePopup", "gameScene", "revive", false, 0, "Regular"};
    RvInfo store{"store", "gameScreen", "coins", true, 30, std::nullopt};
    // Unlocking the skin above sends an "achievement" event, which has to be dropped before the
    // video events are counted.
    mEvents.clear();
    RvService::NotifyRvImpression(revive);
    RvService::NotifyRvImpression(store);
    RvService::OnRvWatch.Raise(store);
    ASSERT_EQ(Names(), (std::vector<std::string>{"rvImpression", "rvImpression", "rvWatched"}));
    EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"location", "revivePopup"},
                                                      {"rvOrigin", "gameScene"},
                                                      {"rvType", "revive"},
                                                      {"userScore", 25},
                                                      {"userLevel", 2},
                                                      {"skinName", "Ninja"},
                                                      {"hardCurrencyCollected", 0},
                                                      {"hardCurrencyBalance", 5},
                                                      {"rvAvailable", 0},
                                                      {"missionType", "Regular"}}));
    const EventParameters storeCommon{{"location", "store"},
                                      {"rvOrigin", "gameScreen"},
                                      {"rvType", "coins"},
                                      {"userScore", 25},
                                      {"userLevel", 2},
                                      {"skinName", "Ninja"},
                                      {"hardCurrencyCollected", 30},
                                      {"hardCurrencyBalance", 5}};
    // The watched event is compared with the common part alone, so the availability is added to a
    // copy. In the first event it sits before the mission type; here the offer has no mission
    // type, which makes it the last parameter.
    EventParameters impression = storeCommon;
    impression.Add("rvAvailable", 1);
    EXPECT_EQ(mEvents[1].parameters, impression);
    EXPECT_EQ(mEvents[2].parameters, storeCommon) << "a watched video carries no rvAvailable";
}

TEST_F(AnalyticsControllerTest, ASkinUnlockIsAnAchievementNamingThatSkin)
{
    StartQuietly();
    SkinState::UnlockSkin(Skin::Pirate); // worn skin stays Default
    // In the other events skinName is the worn skin, but here it is the skin that was unlocked.
    EXPECT_EQ(Only("achievement"), (EventParameters{{"skinName", "Pirate"}}));
    mEvents.clear();
    SkinState::UnlockSkin(Skin::Pirate);
    EXPECT_TRUE(mEvents.empty()) << "an unlocked skin is not unlocked again";
}

TEST_F(AnalyticsControllerTest, TheLessonsStepsAndTheStarterPacksEntryAndClickAreReported)
{
    StartQuietly();
    ProfileState::SetCurrentLevel(0);
    ProfileState::SetBestLevel(0);
    mCoins->SetTotalCoins(5);
    // The score of 37 must come from the step's own data: nothing is painted in this test, so a
    // score read from the level's progress would be 0.
    mTutorialStep.Raise(TutorialStepInfo{2, "TapToJump", 37});
    StarterPackPopup::OnStarterPackEntered.Raise();
    StarterPackPopup::OnStarterPackItemClicked.Raise();
    ASSERT_EQ(Names(), (std::vector<std::string>{"tutorialStep", "shopEntered", "shopClicked"}));
    EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"stepType", "mandatory"},
                                                      {"tutorialName", "FTUE"},
                                                      {"tutorialStepID", 2},
                                                      {"tutorialStepName", "TapToJump"},
                                                      {"userScore", 37}}));
    const EventParameters pack{{"shopName", "StarterPack"},
                               {"missionID", "1"},
                               {"shopEntryType", "mainScreen"},
                               {"userLevel", 0},
                               {"hardCurrencyBalance", 5}};
    EXPECT_EQ(mEvents[1].parameters, pack);
    EventParameters clicked = pack;
    clicked.Add("itemName", "starterPack");
    EXPECT_EQ(mEvents[2].parameters, clicked);
}

TEST_F(AnalyticsControllerTest, WhileAMissionRunsItsLevelAndStepGoWithMissionVideoAndUiEvents)
{
    StartQuietly();
    // The mission configuration is a shared instance, so it is reset before use and again at the
    // end. The options are set before MissionState is created and the mission is activated, so
    // both find the mission option enabled.
    MissionConfig::ResetInstance();
    MissionOptions missions;
    missions.defaultOption = "on";
    missions.options.resize(1);
    missions.options[0].optionId = "on";
    missions.options[0].isEnabled = true;
    MissionConfig::Instance().SetAbOptions(missions);
    MissionState& state = mWorld->CreateObject("Missions").AddComponent<MissionState>();
    state.ActivateMission(MissionId::HarmlessSpree);
    state.SetMissionIndex(3);
    // Collects just the two challenge keys in the order in which the event carries them. The order
    // matters: videos put the step before the level, while run and interface events put the level
    // first.
    const auto tail = [this](std::size_t event)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : mEvents.at(event).parameters)
            if (key == "challengeLevel" || key == "challengeStep")
                keys.push_back(key + "=" + std::to_string(std::get<std::int32_t>(value)));
        return keys;
    };
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Mission);
    RvService::OnRvWatch.Raise(RvInfo{});
    UiEventDispatcher::NotifyButtonClick("hud", "menuButton");
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"missionStarted", "rvWatched", "uiInteraction", "missionStarted"}));
    EXPECT_EQ(tail(0), (std::vector<std::string>{"challengeLevel=3", "challengeStep=1"}));
    EXPECT_EQ(tail(1), (std::vector<std::string>{"challengeStep=1", "challengeLevel=3"}))
        << "videos: step first";
    EXPECT_EQ(tail(2), (std::vector<std::string>{"challengeLevel=3", "challengeStep=1"}));
    EXPECT_TRUE(tail(3).empty()) << "a regular run is no challenge, even while a mission runs";
    // The mission's object is removed while its configuration is still in place, and only then is
    // the shared instance reset.
    mWorld->Destroy(&state.Owner());
    MissionConfig::ResetInstance();
}

TEST_F(AnalyticsControllerTest, TheStoreReportsItsEntryAndItsItemClicks)
{
    StartQuietly();
    ProfileState::SetCurrentLevel(6);
    ProfileState::SetBestLevel(6);
    mCoins->SetTotalCoins(12);
    // The two entry locations check a mapping that cannot be derived from the names alone:
    // CoinsForRevive becomes "coinsForRevive", but PostGameRunScreen becomes "postScreen". The
    // mission ID is again the current level index plus one, 6 giving "7".
    StorePopup::OnStoreEntered.Raise(StoreEntryLocation::CoinsForRevive);
    StorePopup::OnStoreItemClicked.Raise("TwoThousandCoins", StoreEntryLocation::PostGameRunScreen);
    ASSERT_EQ(Names(), (std::vector<std::string>{"shopEntered", "shopClicked"}));
    EXPECT_EQ(mEvents[0].parameters, (EventParameters{{"shopName", "Store"},
                                                      {"missionID", "7"},
                                                      {"shopEntryType", "coinsForRevive"},
                                                      {"userLevel", 6},
                                                      {"hardCurrencyBalance", 12}}));
    EXPECT_EQ(mEvents[1].parameters, (EventParameters{{"shopName", "Store"},
                                                      {"missionID", "7"},
                                                      {"shopEntryType", "postScreen"},
                                                      {"userLevel", 6},
                                                      {"hardCurrencyBalance", 12},
                                                      {"itemName", "TwoThousandCoins"}}));
}

TEST_F(AnalyticsControllerTest, TheEngageResponseStatusReportsTheFlagAndTheGroup)
{
    AnalyticsController& controller = StartQuietly();
    // Called directly, since no event leads here. The timeout flag is reported as the number 1 and
    // not as true, and the comparison would tell them apart.
    controller.LogEngageResponseStatus(1, "default");
    EXPECT_EQ(Only("engageResponseStatus"), (EventParameters{{"timedOut", 1}, {"groupName", "default"}}));
}

TEST_F(AnalyticsControllerTest, ADestroyedControllerHearsNothingMore)
{
    StartQuietly();
    // The fixture's events and the static hubs outlive the world. A subscription left behind would
    // call into a destroyed controller, so the raises below cover both kinds of source and expect
    // an empty log.
    mWorld.reset();
    mTitleActivated.Raise();
    mLevelStarted.Raise(LevelMode::New, ChallengeType::Regular);
    UiEventDispatcher::NotifyButtonClick("hud", "menuButton");
    RvService::NotifyRvImpression(RvInfo{});
    SkinState::UnlockSkin(Skin::Cowboy);
    mLevelSkipped.Raise(0);
    StorePopup::OnStoreEntered.Raise(StoreEntryLocation::MainScreen);
    ReviveEventDispatcher::NotifyRevivePointReached(ReviveStatus::Offered);
    EXPECT_TRUE(mEvents.empty());
}
