// MissionState with the mission it drives, on a bare world with an in-memory store and a manual
// clock: the status machine fed by level successes, the 18-hour period and the 6-hour cool-down,
// restarts on the same store, the group rotation, broken stored values and missions switched off.

#include "progression/mission_state.h"

#include "prefs_fixture.h"

#include "engine/core/local_clock.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/stored.h"
#include "progression/mission_config.h"
#include "progression/mission_holder.h"
#include "progression/mission_unlock_controller.h"
#include "ui/harmless_spree_mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <memory>
#include <vector>

namespace loopway::test
{
namespace
{
// Run() relies on this step: 120 frames make one second.
constexpr float DT = 1.0f / 120.0f;
constexpr double HOUR = 3600.0;
// Noon on 1 March plus 18 hours is 06:00 on 2 March, the end that the activation test expects in
// the store.
const engine::LocalDateTime START = *engine::LocalDateTime::FromCivil(2026, 3, 1, 12, 0, 0);

// The single option is also the default, so the flag takes effect without any assignment to a
// group.
void SetMissionsEnabled(bool enabled)
{
    MissionConfig::ResetInstance();
    MissionOptions options;
    options.defaultOption = "only";
    MissionOption option;
    option.optionId = "only";
    option.isEnabled = enabled;
    options.options.push_back(option);
    MissionConfig::Instance().SetAbOptions(options);
}

// Builds the mission objects on a bare world. SetUp() keeps an order: the store first, then time
// and clock, then the config, and the objects last, because they read the store as they awake.
// TearDown() runs the other way, so the objects go while the world, the config and the test's
// store are still there.
class MissionStateTest : public PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(DT);
        mClock.Install();
        SetMissionsEnabled(true);
        mWorld = std::make_unique<engine::World>();
        Create();
    }
    void TearDown() override
    {
        Destroy();
        mWorld.reset();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    /// The game's mission objects, as start-up builds them; they load the store as they awake.
    void Create()
    {
        mGame = &mWorld->CreateObject("Game");
        mState = &mGame->AddComponent<MissionState>();
        mUnlock = &mGame->AddComponent<MissionUnlockController>();
        mMission = &mGame->AddComponent<HarmlessSpreeMission>();
        mHolder = &mGame->AddComponent<MissionHolder>();
        mHolder->mMissions[0] = mMission;
    }
    void Destroy()
    {
        // The object is first marked and then freed, so the old components are gone before
        // Create() adds new ones to the same world. Only mGame is cleared; the component pointers
        // must not be used until Create() has set them again.
        if (mGame)
            mWorld->Destroy(mGame);
        mWorld->FreeDestroyed();
        mGame = nullptr;
    }
    /// Quits and starts the game again on the same store; the start counts as a resume.
    void Restart()
    {
        Destroy();
        Create();
        // One frame is run so that the start-up work of the new components is done before a test
        // looks at them.
        mWorld->RunFrame(DT);
    }
    void ClearRegularLevel(int levelNumber)
    {
        // Tests name levels as the player sees them, while the controller takes a zero-based
        // index: level 3 is sent as index 2.
        mUnlock->OnLevelSuccessful(ChallengeType::Regular, levelNumber - 1);
    }
    MissionStatus Status() const { return mState->GetMissionStatus(MissionId::HarmlessSpree); }
    /// Frames of the world while the clock moves with them.
    void Run(double seconds)
    {
        // Rounded, so that a product just below a whole number does not lose a frame: 9.5 seconds
        // are 1140 frames. The clock moves before each frame, so the frame already sees the new
        // time.
        for (int i = 0; i < int(std::lround(seconds * 120.0)); ++i)
        {
            mClock.Advance(DT);
            mWorld->RunFrame(DT);
        }
    }

    engine::ManualClock mClock{START};
    std::unique_ptr<engine::World> mWorld;
    // This pointer and the ones below do not own anything. The objects belong to mWorld and are
    // replaced by every Restart().
    engine::SceneObject* mGame = nullptr;
    MissionState* mState = nullptr;
    MissionUnlockController* mUnlock = nullptr;
    HarmlessSpreeMission* mMission = nullptr;
    MissionHolder* mHolder = nullptr;
};
} // namespace

TEST_F(MissionStateTest, RegularLevelsThreeAndSevenAnnounceAndUnlockTheMission)
{
    struct Case
    {
        const char* name;
        std::vector<int> regularLevelsCleared; // one-based
        bool announcementShown;                // MarkMissionAnnounced after the clears
        MissionStatus expected;
        bool active;
    };
    const Case cases[] = {
        {"level 2 is too early", {1, 2}, false, MissionStatus::Unannounced, false},
        {"level 3 announces", {1, 2, 3}, false, MissionStatus::ReadyToAnnounce, true},
        {"the announcement was shown", {3}, true, MissionStatus::Announced, true},
        {"level 4 after it changes nothing", {3, 4}, true, MissionStatus::Announced, true},
        {"level 7 makes it playable", {3, 4, 5, 6, 7}, true, MissionStatus::ReadyToUnlock, true},
        {"level 7 first skips the announcement", {7}, false, MissionStatus::ReadyToUnlock, true},
        {"a later level does not go back", {7, 8}, false, MissionStatus::ReadyToUnlock, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Preferences::DeleteAll();
        // Together with the emptied store this gives every row new objects with no status, so the
        // rows do not depend on each other.
        Restart();
        for (int level : c.regularLevelsCleared)
            ClearRegularLevel(level);
        // In the row that clears levels 3 to 7 the status is already ReadyToUnlock when the
        // announcement is marked, and the mark must not pull it back to Announced.
        if (c.announcementShown)
            mState->MarkMissionAnnounced(MissionId::HarmlessSpree);
        EXPECT_EQ(Status(), c.expected);
        EXPECT_EQ(mState->HasActiveMission(), c.active);
    }
}

TEST_F(MissionStateTest, MissionLevelsAndStatusesPastAnnouncedAreNotMovedByRegularLevels)
{
    // Index 20 lies past both thresholds, index 2 and index 6, so it is the challenge type alone
    // that keeps the status where it is.
    mUnlock->OnLevelSuccessful(ChallengeType::Mission, 20);
    EXPECT_EQ(Status(), MissionStatus::Unannounced);
    EXPECT_FALSE(mState->HasActiveMission());

    // Brings the mission to Unlocked and then tries to move it back in two ways, with a later
    // level and with a late announcement. Neither may have an effect.
    ClearRegularLevel(7);
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    ClearRegularLevel(8);
    EXPECT_EQ(Status(), MissionStatus::Unlocked) << "ReadyToUnlock must not undo an unlocked mission";
    mState->MarkMissionAnnounced(MissionId::HarmlessSpree);
    EXPECT_EQ(Status(), MissionStatus::Unlocked);
}

TEST_F(MissionStateTest, ActivationStartsAnEighteenHourPeriodWithTheFirstGroup)
{
    int activeChanges = 0;
    // The event is static and the lambda refers to a local counter, so the connection is cut
    // before the test returns.
    engine::EventConnection handle = MissionState::OnActiveMissionChanged.Add([&] { ++activeChanges; });
    ClearRegularLevel(3);
    handle.Disconnect();

    EXPECT_EQ(mState->ActiveMissionId(), MissionId::HarmlessSpree);
    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(mState->TimeWhenMissionEnds(), START.AddSeconds(18 * HOUR));
    EXPECT_DOUBLE_EQ(mState->RemainingTime(), 18 * HOUR);
    // Two counters have the same name. The one in MissionState counts the periods begun so far,
    // here 1; the one in the mission is the zero-based group being played, here 0, and reads -1
    // before the first period.
    EXPECT_EQ(mState->MissionIndex(), 1);
    EXPECT_EQ(mMission->MissionIndex(), 0);
    EXPECT_EQ(mMission->CurrentProgress(), 0);
    EXPECT_EQ(mMission->GetCurrentLevelIndex(), 18) << "group 0 starts with level 19";
    // Stored at once, in the stored forms of the key table.
    EXPECT_EQ(engine::Preferences::GetString("activeMissionId"), "HarmlessSpree");
    EXPECT_EQ(engine::Preferences::GetString("timeWhenMissionEnds"), "2026-03-02T06:00:00");
    // The status is stored as a number, and 1 stands for ReadyToAnnounce, the status that level 3
    // leads to. Saved games depend on that mapping.
    EXPECT_EQ(engine::Preferences::GetString("missionState"),
              R"({"entries":[{"missionId":"HarmlessSpree","missionStatus":1}]})");
    EXPECT_EQ(engine::Preferences::GetInt("missionIndex"), 1);
    EXPECT_EQ(engine::Preferences::GetInt("harmlessSpreeMissionIndex"), 0);
}

TEST_F(MissionStateTest, TheMissionEndsWithinASecondOfItsTimeAndTheNextWaitsSixHoursAndAResume)
{
    ClearRegularLevel(7);
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    mMission->SetCurrentProgress(2); // in the middle of its levels

    // Jumps to ten seconds before the end and runs only the rest in frames, because the mission
    // has to be dropped by the running world and not by a call from the test.
    mClock.Set(START.AddSeconds(18 * HOUR - 10));
    Run(9.5);
    EXPECT_TRUE(mState->HasActiveMission());
    EXPECT_GT(mState->RemainingTime(), 0.0);
    Run(0.5);
    // The remaining time may reach zero while the mission is still active; one more second of
    // frames is granted before it has to be gone.
    ASSERT_EQ(mState->RemainingTime(), 0.0);
    Run(1.0);
    EXPECT_FALSE(mState->HasActiveMission()) << "dropped at most a second after 00:00:00";
    EXPECT_EQ(Status(), MissionStatus::Unlocked) << "the statuses stay";

    // Six hours of cool-down, counted from the end, and only a start or resume begins a period.
    const engine::LocalDateTime end = START.AddSeconds(18 * HOUR);
    // Each step lacks one condition. First comes a resume one second before the cool-down is over,
    // then frames past the cool-down with no resume, then a pause (true), which is not a resume.
    // Only the return from it (false) begins a period.
    mClock.Set(end.AddSeconds(6 * HOUR - 1));
    mState->OnApplicationPause(false);
    EXPECT_FALSE(mState->HasActiveMission());
    mClock.Set(end.AddSeconds(6 * HOUR));
    Run(2);
    EXPECT_FALSE(mState->HasActiveMission()) << "no period starts without a start or resume";
    mState->OnApplicationPause(true);
    EXPECT_FALSE(mState->HasActiveMission());
    mState->OnApplicationPause(false);
    EXPECT_TRUE(mState->HasActiveMission());
    EXPECT_EQ(Status(), MissionStatus::Unlocked);
    EXPECT_EQ(mMission->MissionIndex(), 1) << "the next group";
    EXPECT_EQ(mMission->CurrentProgress(), 0);
    EXPECT_EQ(mState->MissionIndex(), 2);
}

TEST_F(MissionStateTest, ARestartOnTheSameStoreKeepsThePeriodAndItsProgress)
{
    ClearRegularLevel(7);
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    mMission->SetCurrentProgress(3);
    // The quarter of a second leaves 64800 - 18000.25 = 46799.75 seconds, so a remaining time that
    // a restart had rounded to whole seconds would not match.
    mClock.Advance(5 * HOUR + 0.25);
    const double remaining = mState->RemainingTime();

    Restart();
    EXPECT_EQ(mState->ActiveMissionId(), MissionId::HarmlessSpree);
    EXPECT_EQ(Status(), MissionStatus::Unlocked);
    EXPECT_DOUBLE_EQ(mState->RemainingTime(), remaining);
    EXPECT_EQ(mState->MissionIndex(), 1);
    EXPECT_EQ(mMission->MissionIndex(), 0);
    EXPECT_EQ(mMission->CurrentProgress(), 3);
    // Group 0 gives level index 18 at progress 0 and 47 at progress 3, so the group and the
    // progress must both have survived the restart.
    EXPECT_EQ(mMission->GetCurrentLevelIndex(), 47);

    // Quit for a day: the period ended while the game was away; the next start begins the next.
    mClock.Advance(24 * HOUR);
    // The clock is now 29 hours past the activation, more than the 18 of the period and the 6 of
    // the cool-down together. A single start therefore has to drop the old period and begin the
    // new one.
    Restart();
    EXPECT_TRUE(mState->HasActiveMission());
    EXPECT_EQ(mMission->MissionIndex(), 1);
    EXPECT_EQ(mMission->CurrentProgress(), 0);
    // Whole seconds, as the store keeps them, so a restart reads back the same end.
    EXPECT_EQ(mState->TimeWhenMissionEnds().ToString(), mClock.Now().AddSeconds(18 * HOUR).ToString());
    EXPECT_EQ(mState->TimeWhenMissionEnds().Microsecond(), 0);
}

TEST_F(MissionStateTest, AStoredEndMoreThanOnePeriodAheadIsClampedToAPeriodWithOneWarning)
{
    ClearRegularLevel(7);
    ASSERT_TRUE(mState->HasActiveMission());
    // Drops what the set-up has logged, so that the counts below cover the restarts only.
    mLog.clear();
    // A hand-edited save: the period would end a year from now ("8777:57:44" on the timer).
    Stored::SetDate("timeWhenMissionEnds", mClock.Now().AddSeconds(365 * 24 * HOUR));
    Restart();
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1);
    EXPECT_LE(mState->RemainingTime(), 18 * HOUR);
    EXPECT_GE(mState->RemainingTime(), 18 * HOUR - 1);
    EXPECT_EQ(engine::Preferences::GetString("timeWhenMissionEnds"),
              mClock.Now().AddSeconds(18 * HOUR).ToString())
        << "the clamp is stored";
    // The log is not cleared in between, so a second warning would bring the count to 2. The first
    // start has stored the clamped end, and this one reads a value within the limit.
    Restart();
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1) << "one warning, not one per start";
    // An end within one period is taken as it is.
    mClock.Advance(HOUR);
    // A start that set every end anew would show 18 hours here instead of 17.
    Restart();
    EXPECT_NEAR(mState->RemainingTime(), 17 * HOUR, 1.0);
}

TEST_F(MissionStateTest, TheFifteenthPeriodPlaysTheFirstGroupAgain)
{
    ClearRegularLevel(7);
    std::vector<int> groups{mMission->MissionIndex()};
    // 25 hours are more than a period and its cool-down, which take 24, so each round first lets
    // CheckExpiry() end the old period and then begins the next with a resume. There are 14
    // groups: period 14 plays group 13, and period 15 plays group (15 - 1) % 14 = 0.
    for (int period = 2; period <= 15; ++period)
    {
        mClock.Advance(25 * HOUR);
        mState->CheckExpiry();
        mState->OnApplicationPause(false);
        groups.push_back(mMission->MissionIndex());
    }
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}));
    EXPECT_EQ(mState->MissionIndex(), 15);
    EXPECT_EQ(mMission->GetCurrentLevelIndex(), 18);
}

TEST_F(MissionStateTest, TheAwardedPrizeEndsThePeriodAndStatusWritesAlwaysNotify)
{
    ClearRegularLevel(7);
    std::vector<MissionStatus> heard;
    engine::EventConnection handle = MissionState::OnMissionStatusChanged.Add(
        [&](MissionId, MissionStatus status) { heard.push_back(status); });
    // The same status is written twice and heard twice. A listener must not take the event as
    // proof that the status has changed.
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    mState->MarkReadyToAwardPrice(MissionId::HarmlessSpree);
    mState->MarkPriceAwarded(MissionId::HarmlessSpree);
    handle.Disconnect();
    EXPECT_EQ(heard,
              (std::vector<MissionStatus>{MissionStatus::Unlocked, MissionStatus::Unlocked,
                                          MissionStatus::ReadyToAwardPrice, MissionStatus::PriceAwarded}));
    // Awarding the prize drops the mission by itself, without a frame or an expiry check and long
    // before the 18 hours are over.
    EXPECT_FALSE(mState->HasActiveMission());
    EXPECT_EQ(engine::Preferences::GetString("activeMissionId"), "");

    // After the cool-down the awarded mission comes back, unlocked, with the next group.
    mClock.Advance(24 * HOUR + 1);
    // A day and a second are enough whether the cool-down counts from the award or from the
    // planned end, 18 + 6 hours after the activation.
    mState->OnApplicationPause(false);
    EXPECT_TRUE(mState->HasActiveMission());
    // The new period turns PriceAwarded back into Unlocked, so the mission does not pass through
    // the announcement again.
    EXPECT_EQ(Status(), MissionStatus::Unlocked);
    EXPECT_EQ(mMission->MissionIndex(), 1);
}

TEST_F(MissionStateTest, UnreadableStoredValuesFallBackWithOneWarningAndStayStored)
{
    struct Case
    {
        const char* key;
        engine::PreferenceValue stored;
    };
    // Each row spoils one key in one way: text that does not parse, an unknown status or id, a
    // wrong type, or a number out of range. With 14 groups the stored group ends at 13, so 14 is
    // just too high; -2 lies below the -1 that means no group yet.
    const Case cases[] = {
        {"missionState", std::string("{entries: oops")},
        {"missionState", std::string(R"({"entries":[{"missionId":"HarmlessSpree","missionStatus":42}]})")},
        {"missionState", std::string(R"({"entries":"HarmlessSpree"})")},
        {"activeMissionId", std::string("Moonwalk")},
        {"timeWhenMissionEnds", std::string("tomorrow")},
        {"missionIndex", std::string("seven")},
        {"missionIndex", std::numeric_limits<int>::max()}, // would overflow at the next activation
        {"missionIndex", -1},
        {"harmlessSpreeProgress", 9},
        {"harmlessSpreeProgress", 2.5f},
        {"harmlessSpreeMissionIndex", 14},
        {"harmlessSpreeMissionIndex", -2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        engine::Preferences::DeleteAll();
        // A key that has been reported stays quiet afterwards. Without this reset, later rows for
        // the same key would count no warning.
        Stored::ResetWarnings();
        mLog.clear();
        // Written straight to the store, which takes a value of any preference type, and before
        // Restart(), because the objects read their keys as they awake.
        engine::Preferences::Store().Set(c.key, c.stored);
        Restart();
        EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1);
        EXPECT_EQ(*engine::Preferences::Store().Get(c.key), c.stored) << "left as it was until overwritten";
        EXPECT_EQ(Status(), MissionStatus::Unannounced);
        EXPECT_FALSE(mState->HasActiveMission());
        // With no usable end in the store the cool-down counts as over. Otherwise a damaged date
        // could block missions for good.
        EXPECT_TRUE(mState->HasCooldownPeriodExpired());
        EXPECT_EQ(mState->MissionIndex(), 0);
        EXPECT_EQ(mMission->CurrentProgress(), 0);
        EXPECT_EQ(mMission->MissionIndex(), -1);
        // And the game goes on from the fallbacks.
        ClearRegularLevel(3);
        EXPECT_TRUE(mState->HasActiveMission());
        // The fallback -1 leads to group 0 at the first activation, as in a new installation.
        EXPECT_EQ(mMission->MissionIndex(), 0);
    }
}

TEST_F(MissionStateTest, WithMissionsSwitchedOffStatusesAdvanceButNothingActivates)
{
    // The restart after the switch lets the mission objects start under the new config.
    SetMissionsEnabled(false);
    Restart();
    ClearRegularLevel(3);
    EXPECT_EQ(Status(), MissionStatus::ReadyToAnnounce);
    ClearRegularLevel(7);
    EXPECT_EQ(Status(), MissionStatus::ReadyToUnlock);
    mState->OnApplicationPause(false);
    // 48 hours outlast a period and its cool-down, so only the switch can be what holds the
    // activation back at the next start.
    mClock.Advance(48 * HOUR);
    Restart();
    EXPECT_FALSE(mState->HasActiveMission());
    EXPECT_EQ(Status(), MissionStatus::ReadyToUnlock) << "not unlocked while switched off";
    // No period was counted and no group used up, so group 0 is still the next to be played.
    EXPECT_EQ(mState->MissionIndex(), 0);
    EXPECT_EQ(mMission->MissionIndex(), -1);
}
} // namespace loopway::test
