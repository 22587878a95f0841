#include "stats/skin_unlock_controller.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "game/game_run.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "stats/statistics.h"

namespace loopway
{
void SkinUnlockController::Awake()
{
    Statistics* statistics = Statistics::TryInstance();
    LOOPWAY_ASSERT(statistics != nullptr,
                   "SkinUnlockController awoke before Statistics; add the Statistics behaviour first");
    Statistics& s = *statistics;
    engine::EventConnections& c = mStatisticsConnections;
    c += s.OnDaysPlayedInARowChanged.Add([](int v) { UnlockExactly(DAYS_PLAYED_IN_A_ROW, v); });
    c += s.OnReviveCountChanged.Add([](int v) { UnlockAtLeast(REVIVE_COUNT, v); });
    c += s.OnTotalDeathCountChanged.Add([](int v) { UnlockAtLeast(TOTAL_DEATH_COUNT, v); });
    c += s.OnDeathsByProjectileChanged.Add([](int v) { UnlockAtLeast(DEATHS_BY_PROJECTILE, v); });
    c += s.OnDeathsByTriangleInCurrentSessionChanged.Add(
        [](int v) { UnlockAtLeast(DEATHS_BY_TRIANGLE_IN_SESSION, v); });
    c += s.OnDeathsByLevelChanged.Add([](int deaths, int) { UnlockAtLeast(DEATHS_BY_LEVEL, deaths); });
    c += s.OnSkinPlayCountChanged.Add([](int v) { UnlockAtLeast(SKIN_PLAY_COUNT, v); });
    c += s.OnLevelsPassedTodayChanged.Add([](int v) { UnlockAtLeast(LEVELS_PASSED_TODAY, v); });
    c += s.OnTotalReboundsChanged.Add([](int v) { UnlockAtLeast(TOTAL_REBOUNDS, v); });
}

void SkinUnlockController::OnDestroy()
{
    mStatisticsConnections.Clear();
    mLevelSuccessfulConnection.Disconnect();
}

void SkinUnlockController::Init(Scene& scene)
{
    Init(scene.GetObject<GameRun>().OnLevelSuccessful);
}

void SkinUnlockController::Init(engine::Event<ChallengeType, int>& onLevelSuccessful)
{
    LOOPWAY_ASSERT(!mLevelSuccessfulConnection.IsConnected(), "SkinUnlockController::Init called twice");
    mLevelSuccessfulConnection = onLevelSuccessful.Add([this](ChallengeType challengeType, int levelIndex)
                                                       { OnLevelSuccessful(challengeType, levelIndex); });
    UnlockSkinsByLevelReached(ProfileState::BestLevel() + 1);
}

void SkinUnlockController::OnLevelSuccessful(ChallengeType challengeType, int levelIndex)
{
    if (challengeType == ChallengeType::Regular)
        UnlockSkinsByLevelReached(levelIndex + 2);
}

void SkinUnlockController::UnlockSkinsByLevelReached(int levelNumberReached)
{
    UnlockAtLeast(LEVEL_REACHED, levelNumberReached);
}

void SkinUnlockController::UnlockAtLeast(std::span<const SkinThreshold> rules, int value)
{
    for (const SkinThreshold& rule : rules)
        if (value >= rule.threshold)
            SkinState::UnlockSkin(rule.skin);
}

void SkinUnlockController::UnlockExactly(std::span<const SkinThreshold> rules, int value)
{
    for (const SkinThreshold& rule : rules)
        if (value == rule.threshold)
            SkinState::UnlockSkin(rule.skin);
}
} // namespace loopway
