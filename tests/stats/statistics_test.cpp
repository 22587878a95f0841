// Statistics as start-up wires it: the run controller's, kill system's and rebound system's events
// drive the counters; the record and the rebound count are checked in the preference store.

#include "stats/statistics.h"

#include "engine/core/local_clock.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/world.h"
#include "progression/prefs_fixture.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace loopway;
using engine::LocalDateTime;

namespace
{
constexpr LevelMode NEW = LevelMode::New;
constexpr LevelMode REVIVE = LevelMode::Revive;
constexpr LevelMode RETRY = LevelMode::Retry;
constexpr LevelMode COINS_REVIVE = LevelMode::CoinsRevive;
constexpr ChallengeType REGULAR = ChallengeType::Regular;
constexpr ChallengeType MISSION = ChallengeType::Mission;

LocalDateTime Day(int year, int month, int day, int hour = 12)
{
    return *LocalDateTime::FromCivil(year, month, day, hour);
}

PlayerDeathInfo KilledBy(EntityType type)
{
    PlayerDeathInfo info;
    info.obstacleType = type;
    return info;
}

/// The run controller's events, as a stand-in with the same members.
struct FakeRunController
{
    engine::Event<LevelMode, ChallengeType> OnLevelStarted;
    engine::Event<ChallengeType, int> OnLevelSuccessful;
    engine::Event<> OnGameCancelled;
};

class StatisticsTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        SkinState::Reset();
        mClock.Install();
    }
    void TearDown() override
    {
        mWorld.reset();
        SkinState::Reset();
        engine::LocalClock::Reset();
        PrefsFixture::TearDown();
    }

    /// One start of the game: a fresh scene whose Statistics awakes and is initialised.
    Statistics& Start()
    {
        mWorld.reset();
        mWorld = std::make_unique<engine::World>();
        Statistics& statistics = mWorld->CreateObject("Statistics").AddComponent<Statistics>();
        statistics.Init(mRun.OnLevelStarted, mRun.OnLevelSuccessful, mRun.OnGameCancelled, mPlayerKilled,
                        mRebound);
        return statistics;
    }
    StatisticsData StoredRecord() const
    {
        return StatisticsData::FromJson(engine::Preferences::GetString(Statistics::STATISTICS_KEY, "{}"));
    }

    engine::ManualClock mClock{Day(2026, 4, 10)}; // day 100 of the year
    FakeRunController mRun;
    engine::Event<PlayerDeathInfo> mPlayerKilled;
    engine::Event<> mRebound;
    std::unique_ptr<engine::World> mWorld;
};
} // namespace

TEST_F(StatisticsTest, FirstStartEverStoresTheDateAndNothingElse)
{
    int raised = 0;
    Statistics& statistics = Start();
    statistics.OnDaysPlayedInARowChanged.Add([&](int) { ++raised; });
    EXPECT_EQ(&Statistics::Instance(), &statistics);

    StatisticsData expected;
    expected.lastDatePlayed = mClock.Now().ToString();
    EXPECT_EQ(statistics.Data(), expected);
    EXPECT_EQ(StoredRecord(), expected);
    EXPECT_EQ(statistics.DaysPlayedInARow(), 1);
    EXPECT_EQ(raised, 0);
}

TEST_F(StatisticsTest, DaysInARowFollowTheCalendarDayOfEachStart)
{
    struct Case
    {
        const char* name;
        LocalDateTime first, second;
        int daysInARow;     // after the second start (the first leaves 1 + the stored streak)
        bool passedCleared; // the levels passed on the first day are forgotten
    };
    const Case cases[] = {
        {"next day", Day(2026, 4, 10), Day(2026, 4, 11), 3, true},
        {"three days later", Day(2026, 4, 10), Day(2026, 4, 13), 1, true},
        {"same day, later hour", Day(2026, 4, 10, 1), Day(2026, 4, 10, 23), 2, false},
        {"just after midnight", Day(2026, 4, 10, 23), Day(2026, 4, 11, 0), 3, true},
        {"new year's day after new year's eve", Day(2026, 12, 31), Day(2027, 1, 1), 3, true},
        {"same date a year later", Day(2026, 4, 10), Day(2027, 4, 10), 1, true},
        {"clock set back a day", Day(2026, 4, 10), Day(2026, 4, 9), 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StatisticsData stored;
        stored.daysPlayedInARow = 2;
        stored.lastDatePlayed = c.first.ToString();
        stored.levelsPassedToday = {3, 4};
        engine::Preferences::SetString(Statistics::STATISTICS_KEY, stored.ToJson());

        mClock.Set(c.second);
        Statistics& statistics = Start();
        EXPECT_EQ(statistics.DaysPlayedInARow(), c.daysInARow);
        EXPECT_EQ(statistics.LevelsPassedToday(), c.passedCleared ? 0 : 2);
        EXPECT_EQ(StoredRecord().lastDatePlayed, c.second.ToString());
        EXPECT_EQ(StoredRecord().daysPlayedInARow, c.daysInARow);
        EXPECT_EQ(StoredRecord().levelsPassedToday.size(), c.passedCleared ? 0u : 2u);
    }
}

TEST_F(StatisticsTest, AnUnreadableLastDateCountsAsTheSameDay)
{
    StatisticsData stored;
    stored.daysPlayedInARow = 4;
    stored.lastDatePlayed = "yesterday-ish";
    stored.levelsPassedToday = {1};
    engine::Preferences::SetString(Statistics::STATISTICS_KEY, stored.ToJson());

    Statistics& statistics = Start();
    EXPECT_EQ(statistics.DaysPlayedInARow(), 4);
    EXPECT_EQ(statistics.LevelsPassedToday(), 1);
    EXPECT_EQ(StoredRecord().lastDatePlayed, mClock.Now().ToString());
}

TEST_F(StatisticsTest, StoredRecordRoundTripsAndBadTextFallsBackWithOneWarning)
{
    StatisticsData full;
    full.daysPlayedInARow = 5;
    full.skinsPlayedCount = 2;
    full.reviveCount = 7;
    full.totalDeathCount = 40;
    full.deathsByProjectile = 9;
    full.lastDatePlayed = mClock.Now().ToString();
    full.deathsByLevel = {3, 0, 12};
    full.playedSkins = {"Default", "Ninja"};
    full.levelsPassedToday = {0, 1};
    EXPECT_EQ(
        full.ToJson(),
        R"({"daysPlayedInARow":5,"skinsPlayedCount":2,"reviveCount":7,"totalDeathCount":40,)"
        R"("deathsByProjectile":9,"lastDatePlayed":")" +
            full.lastDatePlayed +
            R"(","deathsByLevel":[3,0,12],"playedSkins":["Default","Ninja"],"levelsPassedToday":[0,1]})");
    engine::Preferences::SetString(Statistics::STATISTICS_KEY, full.ToJson());
    EXPECT_EQ(Start().Data(), full);
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 0);

    struct Case
    {
        const char* text;
        int totalDeathCount; // what survives
        int warnings;
    };
    const Case cases[] = {
        {"not json at all", 0, 1},
        {"[1, 2, 3]", 0, 1},
        {R"({"totalDeathCount": 12})", 12, 0},                            // missing keys stay fresh
        {R"({"totalDeathCount": 12, "deathsByLevel": [1, "x"]})", 12, 1}, // one bad field
        {R"({"totalDeathCount": "12", "reviveCount": 3})", 0, 1},         // wrong type
        {R"({"totalDeathCount": 99999999999})", 0, 1},                    // beyond an int
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        mLog.clear();
        engine::Preferences::SetString(Statistics::STATISTICS_KEY, c.text);
        Statistics& statistics = Start();
        EXPECT_EQ(statistics.TotalDeathCount(), c.totalDeathCount);
        EXPECT_EQ(statistics.DaysPlayedInARow(), 1);
        EXPECT_EQ(CountLines(engine::LogLevel::Warning), c.warnings);
        // The start's save replaces the broken text with a whole, readable record.
        EXPECT_EQ(StoredRecord(), statistics.Data());
    }
}

TEST_F(StatisticsTest, TextThatNeedsEscapingReadsBackAsItWasAndABufferIsReusedWhole)
{
    StatisticsData odd;
    odd.lastDatePlayed = "2026-01-02T03:04:05";
    odd.playedSkins = {"quote\"", "back\\slash", "tab\tnew\nline", std::string("nul\0\x01", 5), "\xc3\xa9"};
    odd.deathsByLevel = {-1, 2147483647, 0};
    std::vector<std::string> faults;
    EXPECT_EQ(StatisticsData::FromJson(odd.ToJson(), &faults), odd);
    EXPECT_TRUE(faults.empty());

    // A buffer that held a longer record is replaced, not appended to.
    std::string buffer = StatisticsData{}.ToJson() + odd.ToJson() + "tail";
    odd.WriteJson(buffer);
    EXPECT_EQ(buffer, odd.ToJson());
}

TEST_F(StatisticsTest, SettersChangeSaveThenRaiseAndIgnoreTheSameValue)
{
    Statistics& statistics = Start();
    std::vector<std::pair<int, int>> seen; // (value raised, value stored at that moment)
    statistics.OnReviveCountChanged.Add([&](int v) { seen.push_back({v, StoredRecord().reviveCount}); });
    statistics.SetReviveCount(4);
    statistics.SetReviveCount(4);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 4}}));

    // The triangle count is for this session only: raised, never stored.
    std::vector<int> triangles;
    statistics.OnDeathsByTriangleInCurrentSessionChanged.Add([&](int v) { triangles.push_back(v); });
    statistics.SetDeathsByTriangleInCurrentSession(2);
    statistics.SetDeathsByTriangleInCurrentSession(2);
    EXPECT_EQ(triangles, std::vector<int>{2});
    EXPECT_EQ(engine::Preferences::GetString(Statistics::STATISTICS_KEY).find("Triangle"), std::string::npos);
    EXPECT_EQ(Start().DeathsByTriangleInCurrentSession(), 0);
}

TEST_F(StatisticsTest, LevelStartsCountRevivesAndEachSkinOnce)
{
    Statistics& statistics = Start();
    std::vector<int> revives, skins;
    statistics.OnReviveCountChanged.Add([&](int v) { revives.push_back(v); });
    statistics.OnSkinPlayCountChanged.Add([&](int v) { skins.push_back(v); });

    mRun.OnLevelStarted.Raise(NEW, REGULAR);
    mRun.OnLevelStarted.Raise(REVIVE, REGULAR);
    mRun.OnLevelStarted.Raise(COINS_REVIVE, MISSION);
    mRun.OnLevelStarted.Raise(RETRY, REGULAR);
    EXPECT_EQ(revives, (std::vector<int>{1, 2}));
    EXPECT_EQ(skins, std::vector<int>{1});

    SkinState::SetCurrentSkin(Skin::Ninja);
    mRun.OnLevelStarted.Raise(NEW, REGULAR);
    SkinState::SetCurrentSkin(Skin::Default);
    mRun.OnLevelStarted.Raise(NEW, REGULAR);
    EXPECT_EQ(skins, (std::vector<int>{1, 2}));
    EXPECT_EQ(StoredRecord().playedSkins, (std::vector<std::string>{"Default", "Ninja"}));
    EXPECT_EQ(StoredRecord().skinsPlayedCount, 2);
    EXPECT_EQ(StoredRecord().reviveCount, 2);

    // Ever: a later start of the game does not count a known skin again.
    SkinState::SetCurrentSkin(Skin::Ninja);
    Statistics& next = Start();
    mRun.OnLevelStarted.Raise(NEW, REGULAR);
    EXPECT_EQ(next.SkinsPlayedCount(), 2);
}

TEST_F(StatisticsTest, LevelsPassedTodayCountRegularRunsOncePerLevel)
{
    Statistics& statistics = Start();
    std::vector<int> passed;
    statistics.OnLevelsPassedTodayChanged.Add([&](int v) { passed.push_back(v); });
    mRun.OnLevelSuccessful.Raise(REGULAR, 4);
    mRun.OnLevelSuccessful.Raise(REGULAR, 4);
    mRun.OnLevelSuccessful.Raise(MISSION, 5);
    mRun.OnLevelSuccessful.Raise(REGULAR, 6);
    EXPECT_EQ(passed, (std::vector<int>{1, 2}));
    EXPECT_EQ(StoredRecord().levelsPassedToday, (std::vector<int>{4, 6}));
}

TEST_F(StatisticsTest, DeathsCountInTotalByKindAndByTheCurrentLevel)
{
    Statistics& statistics = Start();
    std::vector<int> totals, projectiles, triangles;
    std::vector<std::pair<int, int>> byLevel;
    statistics.OnTotalDeathCountChanged.Add([&](int v) { totals.push_back(v); });
    statistics.OnDeathsByProjectileChanged.Add([&](int v) { projectiles.push_back(v); });
    statistics.OnDeathsByTriangleInCurrentSessionChanged.Add([&](int v) { triangles.push_back(v); });
    statistics.OnDeathsByLevelChanged.Add([&](int count, int level) { byLevel.push_back({count, level}); });

    ProfileState::SetCurrentLevel(7);
    mPlayerKilled.Raise(KilledBy(EntityType::Triangle));
    mPlayerKilled.Raise(KilledBy(EntityType::Projectile));
    ProfileState::SetCurrentLevel(2);
    mPlayerKilled.Raise(KilledBy(EntityType::Circle));

    EXPECT_EQ(totals, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(projectiles, std::vector<int>{1});
    EXPECT_EQ(triangles, std::vector<int>{1});
    EXPECT_EQ(byLevel, (std::vector<std::pair<int, int>>{{1, 7}, {2, 7}, {1, 2}}));
    EXPECT_EQ(statistics.Data().deathsByLevel, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(statistics.GetDeathCountForLevel(7), 2);
    EXPECT_EQ(statistics.GetDeathCountForLevel(50), 0);
    EXPECT_EQ(statistics.GetDeathCountForLevel(-1), 0);
    // Every counted death is stored as it is counted: the last one too, with no later save to carry it.
    EXPECT_EQ(StoredRecord().deathsByLevel, statistics.Data().deathsByLevel);
    EXPECT_EQ(StoredRecord().totalDeathCount, 3);

    // A tampered negative current level is not counted per level, and nothing breaks.
    ProfileState::SetCurrentLevel(-3);
    mPlayerKilled.Raise(KilledBy(EntityType::Rectangle));
    EXPECT_EQ(statistics.TotalDeathCount(), 4);
    EXPECT_EQ(statistics.Data().deathsByLevel.size(), 8u);
}

TEST_F(StatisticsTest, ReboundsReachTheStoreOnlyWhenARunEnds)
{
    engine::Preferences::SetInt(Statistics::TOTAL_REBOUNDS_KEY, 10);
    Statistics& statistics = Start();
    std::vector<int> raised;
    statistics.OnTotalReboundsChanged.Add([&](int v) { raised.push_back(v); });

    for (int i = 0; i < 3; ++i)
        mRebound.Raise();
    EXPECT_EQ(statistics.TotalRebounds(), 13);
    EXPECT_EQ(engine::Preferences::GetInt(Statistics::TOTAL_REBOUNDS_KEY), 10);
    mPlayerKilled.Raise(KilledBy(EntityType::Circle));
    EXPECT_EQ(engine::Preferences::GetInt(Statistics::TOTAL_REBOUNDS_KEY), 13);
    EXPECT_EQ(raised, std::vector<int>{13});

    // Runs without rebounds, however they end, raise nothing.
    mPlayerKilled.Raise(KilledBy(EntityType::Circle));
    mRun.OnGameCancelled.Raise();
    mRun.OnLevelSuccessful.Raise(REGULAR, 0);
    EXPECT_EQ(raised, std::vector<int>{13});

    mRebound.Raise();
    mRun.OnGameCancelled.Raise();
    mRebound.Raise();
    mRun.OnLevelSuccessful.Raise(MISSION, 0); // a mission's success still ends the run
    EXPECT_EQ(raised, (std::vector<int>{13, 14}));
    mRun.OnLevelSuccessful.Raise(REGULAR, 0);
    EXPECT_EQ(raised, (std::vector<int>{13, 14, 15}));
}

TEST_F(StatisticsTest, DestroyedStatisticsHearsNothingMore)
{
    Start();
    mWorld.reset();
    EXPECT_EQ(Statistics::TryInstance(), nullptr);
    EXPECT_EQ(mRun.OnLevelStarted.Count(), 0u);
    EXPECT_EQ(mPlayerKilled.Count(), 0u);
    EXPECT_EQ(mRebound.Count(), 0u);
    mPlayerKilled.Raise(KilledBy(EntityType::Circle)); // must not touch the destroyed behaviour
}
