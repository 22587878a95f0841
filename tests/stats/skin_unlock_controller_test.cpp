// SkinUnlockController against the real Statistics: each statistic's event unlocks the skins of its
// thresholds, the level rule runs at start-up and on regular successes, and the unlocks land in
// SkinState (stored list, pending skin, unseen badge).

#include "stats/skin_unlock_controller.h"

#include "engine/core/local_clock.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "progression/mission_config.h"
#include "progression/prefs_fixture.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "stats/statistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;

namespace
{
// Gives noon of that day, well away from the change of date. The date must exist, because the
// result is dereferenced without a check.
engine::LocalDateTime Day(int month, int day)
{
    return *engine::LocalDateTime::FromCivil(2026, month, day, 12);
}

PlayerDeathInfo KilledBy(EntityType type)
{
    PlayerDeathInfo info;
    info.obstacleType = type;
    return info;
}

// Connects real statistics, controller and skin state through events that the tests raise
// themselves. Start can be called repeatedly to play through several launches on the same stored
// preferences.
class SkinUnlockControllerTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        MissionConfig::ResetInstance();
        // The built-in options replace whatever configuration was active, so thresholds do not
        // depend on an earlier test.
        MissionConfig::Instance().SetAbOptions(MissionConfig::BuiltInOptions());
        SkinState::Reset();
        mClock.Install();
        // The event is static and outlives the fixture, while the handler uses this object, so
        // TearDown has to remove it.
        mUnlockHandle = SkinState::OnSkinUnlocked.Add([this](Skin s) { mUnlocks.push_back(s); });
    }
    void TearDown() override
    {
        // Removed first, so nothing that happens during the rest of the teardown reaches the list.
        SkinState::OnSkinUnlocked.Remove(mUnlockHandle);
        mWorld.reset();
        SkinState::Reset();
        MissionConfig::ResetInstance();
        // The installed clock is a member of this fixture and must not stay in use after it is
        // destroyed.
        engine::LocalClock::Reset();
        PrefsFixture::TearDown();
    }

    /// One start of the game as start-up does it: Statistics, then the controller (which subscribes
    /// as it awakes), Statistics.Init, then the controller's Init.
    void Start()
    {
        // Destroys the components of the previous start before new ones exist, so an old
        // controller cannot answer the same events as well.
        mWorld.reset();
        SkinState::Reset(); // a new process reads the store again and has nothing pending
        mWorld = std::make_unique<engine::World>();
        engine::SceneObject& game = mWorld->CreateObject("Game");
        mStatistics = &game.AddComponent<Statistics>();
        // Must exist before Statistics.Init runs: the day is counted there, and a controller added
        // later would miss a play streak announced at that moment.
        mController = &game.AddComponent<SkinUnlockController>();
        mStatistics->Init(mLevelStarted, mLevelSuccessful, mGameCancelled, mPlayerKilled, mRebound);
        // Applies the level rule to the stored best level, so unlocks can already be recorded when
        // Start returns.
        mController->Init(mLevelSuccessful);
    }

    std::vector<std::string> Unlocked() const { return SkinState::UnlockedSkins(); }

    engine::ManualClock mClock{Day(4, 10)};
    engine::Event<LevelMode, ChallengeType> mLevelStarted;
    engine::Event<ChallengeType, int> mLevelSuccessful;
    engine::Event<> mGameCancelled;
    engine::Event<PlayerDeathInfo> mPlayerKilled;
    engine::Event<> mRebound;
    // Declared after the events and therefore destroyed before them, so components can still
    // unsubscribe.
    std::unique_ptr<engine::World> mWorld;
    Statistics* mStatistics = nullptr;
    SkinUnlockController* mController = nullptr;
    // Holds the unlocks in the order they were announced. Tests clear it to look at one step
    // alone.
    std::vector<Skin> mUnlocks;
    engine::EventHandle mUnlockHandle;
};
} // namespace

TEST_F(SkinUnlockControllerTest, AFreshInstallationWearsDefaultWithNothingElseUnlockedAndNoBadge)
{
    Start();
    EXPECT_EQ(SkinState::CurrentSkin(), Skin::Default);
    EXPECT_EQ(Unlocked(), std::vector<std::string>{"Default"});
    EXPECT_FALSE(SkinState::HasUnseenSkins());
    EXPECT_FALSE(SkinState::PendingSkin().has_value());
    EXPECT_TRUE(mUnlocks.empty());
}

TEST_F(SkinUnlockControllerTest, StartingAtBestLevelIndex41UnlocksBothLevelSkinsAndAnnouncesTheLatest)
{
    // Set before Start, because the level rule reads the best level during the controller's Init.
    ProfileState::SetBestLevel(41); // level number 42 reached
    Start();
    EXPECT_EQ(Unlocked(), (std::vector<std::string>{"Default", "PotusStick", "RobinHood"}));
    // Checks the exact stored text, since that is what a later start reads back.
    EXPECT_EQ(engine::Preferences::GetString(SkinState::UNLOCKED_SKINS_KEY),
              R"({"unlockedSkins":["Default","PotusStick","RobinHood"]})");
    // Two skins were unlocked in one go, but only one can be pending: the later one replaces the
    // earlier.
    EXPECT_EQ(SkinState::PendingSkin(), Skin::RobinHood);
    EXPECT_TRUE(SkinState::HasUnseenSkins());

    // The next start catches up with nothing new.
    mUnlocks.clear();
    // The unlocked list comes back from the preferences, so the same best level brings no new
    // unlock, and the pending skin is gone because it is not stored.
    Start();
    EXPECT_TRUE(mUnlocks.empty());
    EXPECT_FALSE(SkinState::PendingSkin().has_value());
}

TEST_F(SkinUnlockControllerTest, RegularSuccessesReachLevelNumbersAndMissionSuccessesUnlockNothing)
{
    Start();
    struct Step
    {
        ChallengeType type;
        int levelIndex;
        std::vector<Skin> unlocks; // by this step alone
    };
    // Clearing index i means level number i + 2 is reached: i + 1 is the number just cleared and
    // the next one opens, so index 15 gives 17. The steps build on each other. Index 80 passes
    // several thresholds at once and unlocks three skins, without PotusStick, which step two
    // already unlocked.
    const Step steps[] = {
        {ChallengeType::Regular, 14, {}},                 // level 16 reached
        {ChallengeType::Regular, 15, {Skin::PotusStick}}, // level 17 reached
        {ChallengeType::Regular, 15, {}},                 // cleared again: nothing
        {ChallengeType::Mission, 99, {}},                 // mission levels unlock nothing
        {ChallengeType::Regular, 80, {Skin::RobinHood, Skin::StickyVorla, Skin::TurtleNinja}},
        {ChallengeType::Regular, 98, {Skin::Merlin}}, // level 100 reached
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.levelIndex);
        mUnlocks.clear();
        mLevelSuccessful.Raise(step.type, step.levelIndex);
        EXPECT_EQ(mUnlocks, step.unlocks);
    }
}

TEST_F(SkinUnlockControllerTest, EachStatisticUnlocksEverySkinWhoseThresholdItMeets)
{
    using Raise = std::function<void(Statistics&, int)>;
    const Raise revives = [](Statistics& s, int v) { s.SetReviveCount(v); };
    const Raise deaths = [](Statistics& s, int v) { s.SetTotalDeathCount(v); };
    const Raise projectile = [](Statistics& s, int v) { s.SetDeathsByProjectile(v); };
    const Raise triangle = [](Statistics& s, int v) { s.SetDeathsByTriangleInCurrentSession(v); };
    // Raises the event without going through a setter, so the controller has to act on the count
    // it is handed. The count comes first; the second argument is the same in all cases.
    const Raise onLevel = [](Statistics& s, int v) { s.OnDeathsByLevelChanged.Raise(v, 7); };
    const Raise skins = [](Statistics& s, int v) { s.SetSkinsPlayedCount(v); };
    const Raise passedToday = [](Statistics& s, int v) { s.OnLevelsPassedTodayChanged.Raise(v); };
    const Raise rebounds = [](Statistics& s, int v) { s.OnTotalReboundsChanged.Raise(v); };
    struct Case
    {
        const char* name;
        Raise raise;
        int value;
        // In order of rising thresholds, which is also the order in which the unlocks must be
        // announced.
        std::vector<Skin> unlocks;
    };
    // Most rules are tried just below a threshold and again on it. The larger values jump over
    // several thresholds in one change: 60 revives must unlock all four skins, not just the
    // highest.
    const Case cases[] = {
        {"revives 2", revives, 2, {}},
        {"revives 3", revives, 3, {Skin::Pirate}},
        {"revives 10", revives, 10, {Skin::Pirate, Skin::Angel}},
        {"revives 60", revives, 60, {Skin::Pirate, Skin::Angel, Skin::AngelNinja, Skin::AngelKing}},
        {"deaths 24", deaths, 24, {}},
        {"deaths 25", deaths, 25, {Skin::Scream}},
        {"deaths 2500", deaths, 2500, {Skin::Scream, Skin::ScreamNinja, Skin::KingScreamNinja}},
        {"projectile 19", projectile, 19, {}},
        {"projectile 20", projectile, 20, {Skin::Cowboy}},
        {"triangle 14", triangle, 14, {}},
        {"triangle 15", triangle, 15, {Skin::Unicorn}},
        {"on one level 4", onLevel, 4, {}},
        {"on one level 5", onLevel, 5, {Skin::SkeletMan}},
        {"on one level 50", onLevel, 50, {Skin::SkeletMan, Skin::SkeletNinja, Skin::SkeltKing}},
        {"skins 3", skins, 3, {}},
        {"skins 4", skins, 4, {Skin::Fashionista}},
        {"skins 10", skins, 10, {Skin::Fashionista, Skin::FashionNinja}},
        {"passed today 9", passedToday, 9, {}},
        {"passed today 10", passedToday, 10, {Skin::Ninja}},
        {"passed today 35", passedToday, 35, {Skin::Ninja, Skin::BlueNinja, Skin::YellowNinja}},
        {"rebounds 49", rebounds, 49, {}},
        {"rebounds 50", rebounds, 50, {Skin::DizzyDude}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Wipes the unlocks and counts of the previous case. It has to come before Start, which
        // reads the store again.
        engine::Preferences::DeleteAll();
        Start();
        // Leaves only what the raised value unlocks, whatever Start itself may have recorded.
        mUnlocks.clear();
        c.raise(*mStatistics, c.value);
        EXPECT_EQ(mUnlocks, c.unlocks);
        // A case without unlocks has no last element to compare with.
        if (!c.unlocks.empty())
        {
            EXPECT_EQ(SkinState::PendingSkin(), c.unlocks.back()) << "the latest unlock is announced";
        }
    }
}

TEST_F(SkinUnlockControllerTest, PlayStreaksUnlockAtExactlyTwoAndThreeDays)
{
    struct Case
    {
        engine::LocalDateTime day;
        int streak;
        std::vector<Skin> unlocks;
    };
    // The preferences are kept between rows, so the streak grows from one start to the next: 10,
    // 11 and 12 April give 1, 2 and 3. The gap between the 13th and the 20th sets it back to 1.
    const Case cases[] = {
        {Day(4, 10), 1, {}},
        {Day(4, 11), 2, {Skin::Unicorn}},
        {Day(4, 12), 3, {Skin::Lucifer}},
        {Day(4, 13), 4, {}},
        {Day(4, 20), 1, {}},
        {Day(4, 21), 2, {}}, // Unicorn is already unlocked
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.streak);
        // The day has to be set before Start, which is where it is counted.
        mClock.Set(c.day);
        // Cleared before Start and not after it, because the streak's unlock happens during the
        // start itself.
        mUnlocks.clear();
        Start();
        EXPECT_EQ(mStatistics->DaysPlayedInARow(), c.streak);
        EXPECT_EQ(mUnlocks, c.unlocks);
    }
}

TEST_F(SkinUnlockControllerTest, TheFifteenthTriangleDeathOfOneSessionUnlocksUnicornAndARestartCountsAgain)
{
    Start();
    // One short of the 15 that unlock Unicorn.
    for (int i = 0; i < 14; ++i)
        mPlayerKilled.Raise(KilledBy(EntityType::Triangle));
    EXPECT_FALSE(SkinState::IsSkinUnlocked(Skin::Unicorn));

    Start(); // the session count is not kept
    EXPECT_EQ(mStatistics->DeathsByTriangleInCurrentSession(), 0);
    // Had the count survived the restart, these deaths would bring it to 28 and unlock Unicorn; in
    // a new session they are again one short.
    for (int i = 0; i < 14; ++i)
        mPlayerKilled.Raise(KilledBy(EntityType::Triangle));
    mPlayerKilled.Raise(KilledBy(EntityType::Circle)); // not a triangle
    EXPECT_FALSE(SkinState::IsSkinUnlocked(Skin::Unicorn));
    // The fifteenth triangle of this session. All deaths together are 14 + 14 + 1 + 1 = 30, past
    // the 25 that Scream needs, because the total is kept across the restart.
    mPlayerKilled.Raise(KilledBy(EntityType::Triangle));
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Unicorn));
    // 30 deaths in all by now: the total-deaths rule has had its say too.
    EXPECT_TRUE(SkinState::IsSkinUnlocked(Skin::Scream));
}

TEST_F(SkinUnlockControllerTest, DestroyedControllerUnlocksNothingMore)
{
    Start();
    // The owner also carries the Statistics component, so both go together, and neither pointer
    // may be used once the object is freed.
    mWorld->Destroy(&mController->Owner());
    mWorld->FreeDestroyed();
    // Index 50 means level number 52 is reached, enough for PotusStick and RobinHood if a
    // controller were still listening.
    mLevelSuccessful.Raise(ChallengeType::Regular, 50);
    EXPECT_TRUE(mUnlocks.empty());
    mWorld.reset();
}
