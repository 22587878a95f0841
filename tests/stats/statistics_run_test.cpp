// Statistics wired to the real run controller and systems, as start-up does it: a death on the
// spike level and a win on the clear level reach the counters and the store.

#include "stats/statistics.h"

#include "engine/prefs/preferences.h"
#include "flow/run_fixture.h"
#include "progression/profile_state.h"
#include "simulation/rebound_system.h"

#include <gtest/gtest.h>

using namespace loopway;

namespace
{
class StatisticsRunTest : public test::RunFixture
{
  protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        mScripted.Log = &mEvents;
        Scene& scene = mContext->GetScene();
        mStatisticsObject = &mWorld->CreateObject("Statistics");
        mStatistics = &mStatisticsObject->AddComponent<Statistics>();
        mStatistics->Init(*mController, scene.GetSystem<KillSystem>(), scene.GetSystem<ReboundSystem>());
    }

    void TearDown() override
    {
        // It listens to the controller and the systems: it goes before them.
        mWorld->Destroy(mStatisticsObject);
        RunFixture::TearDown();
    }

    test::ScriptedHandler mScripted;
    engine::SceneObject* mStatisticsObject = nullptr;
    Statistics* mStatistics = nullptr;
};
} // namespace

TEST_F(StatisticsRunTest, ADeathAndAWinReachTheCountersThroughTheRealEvents)
{
    ProfileState::SetCurrentLevel(SPIKE_LEVEL);
    mController->StartLevel(SPIKE_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
    PlaceTriangleAhead();
    ASSERT_TRUE(RunUntil([&] { return Saw("killed"); }));
    EXPECT_EQ(mStatistics->TotalDeathCount(), 1);
    EXPECT_EQ(mStatistics->DeathsByTriangleInCurrentSession(), 1);
    EXPECT_EQ(mStatistics->GetDeathCountForLevel(SPIKE_LEVEL), 1);
    EXPECT_EQ(mStatistics->SkinsPlayedCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return Saw("handler:failed:1"); }));
    EXPECT_EQ(mStatistics->TotalDeathCount(), 1) << "one death counts once";

    mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
    ASSERT_TRUE(RunUntil([&] { return Saw("successful:0"); }));
    EXPECT_EQ(mStatistics->LevelsPassedToday(), 1);
    const StatisticsData stored =
        StatisticsData::FromJson(engine::Preferences::GetString(Statistics::STATISTICS_KEY));
    EXPECT_EQ(stored.totalDeathCount, 1);
    EXPECT_EQ(stored.levelsPassedToday, std::vector<int>{CLEAR_LEVEL});
    EXPECT_EQ(stored.deathsByLevel, (std::vector<int>{0, 1}));

    mController->StartLevel(CLEAR_LEVEL, LevelMode::Retry, ChallengeType::Regular, &mScripted);
    mController->StopLevel();
    EXPECT_TRUE(Saw("cancelled"));
    EXPECT_EQ(engine::Preferences::GetInt(Statistics::TOTAL_REBOUNDS_KEY, -1), -1)
        << "no rebounds, nothing stored";
}
