/*
 * Unlocks skins when a counter or the level reached meets a threshold in a rule table. Awake
 * subscribes to the counters of Statistics; Init subscribes to the level event and checks the
 * stored best level once. The callbacks hand their values to UnlockAtLeast or UnlockExactly, which
 * call SkinState. Unsubscribe undoes both subscriptions and runs from OnDestroy as well as from
 * the destructor.
 */
#include "stats/skin_unlock_controller.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "game/game_run.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "stats/statistics.h"

namespace loopway
{
SkinUnlockController::~SkinUnlockController()
{
    Unsubscribe();
}

void SkinUnlockController::Awake()
{
    mStatistics = Statistics::TryInstance();
    LOOPWAY_ASSERT(mStatistics != nullptr,
                   "SkinUnlockController awoke before Statistics; add the Statistics behaviour first");
    Statistics& s = *mStatistics;
    // Days in a row is the one counter matched exactly. The callbacks for the counters capture
    // nothing, so their handles serve only to remove them later.
    mDaysHandle = s.OnDaysPlayedInARowChanged.Add([](int v) { UnlockExactly(DAYS_PLAYED_IN_A_ROW, v); });
    mReviveHandle = s.OnReviveCountChanged.Add([](int v) { UnlockAtLeast(REVIVE_COUNT, v); });
    mDeathsHandle = s.OnTotalDeathCountChanged.Add([](int v) { UnlockAtLeast(TOTAL_DEATH_COUNT, v); });
    mProjectileHandle =
        s.OnDeathsByProjectileChanged.Add([](int v) { UnlockAtLeast(DEATHS_BY_PROJECTILE, v); });
    mTriangleHandle = s.OnDeathsByTriangleInCurrentSessionChanged.Add(
        [](int v) { UnlockAtLeast(DEATHS_BY_TRIANGLE_IN_SESSION, v); });
    // The event's second argument is ignored: the rule looks at the death count alone.
    mLevelDeathsHandle =
        s.OnDeathsByLevelChanged.Add([](int deaths, int) { UnlockAtLeast(DEATHS_BY_LEVEL, deaths); });
    mSkinPlayHandle = s.OnSkinPlayCountChanged.Add([](int v) { UnlockAtLeast(SKIN_PLAY_COUNT, v); });
    mPassedTodayHandle =
        s.OnLevelsPassedTodayChanged.Add([](int v) { UnlockAtLeast(LEVELS_PASSED_TODAY, v); });
    mReboundsHandle = s.OnTotalReboundsChanged.Add([](int v) { UnlockAtLeast(TOTAL_REBOUNDS, v); });
}

void SkinUnlockController::OnDestroy()
{
    Unsubscribe();
}

void SkinUnlockController::Init(Scene& scene)
{
    Init(scene.GetObject<GameRun>().OnLevelSuccessful);
}

void SkinUnlockController::Init(engine::Event<ChallengeType, int>& onLevelSuccessful)
{
    // A second subscription would overwrite the first handle, and the first callback could then no
    // longer be removed.
    LOOPWAY_ASSERT(mLevelSuccessfulSource == nullptr, "SkinUnlockController::Init called twice");
    mLevelSuccessfulSource = &onLevelSuccessful;
    mLevelSuccessfulHandle = onLevelSuccessful.Add([this](ChallengeType challengeType, int levelIndex)
                                                   { OnLevelSuccessful(challengeType, levelIndex); });
    // Catches up with progress already in the profile, since the event reports only later
    // successes.
    UnlockSkinsByLevelReached(ProfileState::BestLevel() + 1);
}

void SkinUnlockController::OnLevelSuccessful(ChallengeType challengeType, int levelIndex)
{
    // Passing index 4, which is level 5, means level 6 has been reached, hence the 2. Other
    // challenge types do not count towards it.
    if (challengeType == ChallengeType::Regular)
        UnlockSkinsByLevelReached(levelIndex + 2);
}

void SkinUnlockController::UnlockSkinsByLevelReached(int levelNumberReached)
{
    UnlockAtLeast(LEVEL_REACHED, levelNumberReached);
}

// Each rule is tested on its own, so a value that jumps ahead misses nothing: with thresholds 5,
// 10 and 20, a value of 12 unlocks the first two. A rule already met calls UnlockSkin again on
// every later value, so that call has to tolerate repeats.
void SkinUnlockController::UnlockAtLeast(std::span<const SkinThreshold> rules, int value)
{
    for (const SkinThreshold& rule : rules)
        if (value >= rule.threshold)
            SkinState::UnlockSkin(rule.skin);
}

// A value that skips a threshold does not unlock its skin: with a threshold of 7, going from 6 to
// 8 leaves it locked.
void SkinUnlockController::UnlockExactly(std::span<const SkinThreshold> rules, int value)
{
    for (const SkinThreshold& rule : rules)
        if (value == rule.threshold)
            SkinState::UnlockSkin(rule.skin);
}

void SkinUnlockController::Unsubscribe()
{
    // The event is held by plain pointer, so its owner has to outlive this subscription.
    if (mLevelSuccessfulSource)
        mLevelSuccessfulSource->Remove(mLevelSuccessfulHandle);
    mLevelSuccessfulSource = nullptr;
    // A Statistics that is gone (or dying in the same teardown, having unregistered) takes its
    // events with it: only a live one is unsubscribed from.
    if (mStatistics && Statistics::TryInstance() == mStatistics)
    {
        Statistics& s = *mStatistics;
        s.OnDaysPlayedInARowChanged.Remove(mDaysHandle);
        s.OnReviveCountChanged.Remove(mReviveHandle);
        s.OnTotalDeathCountChanged.Remove(mDeathsHandle);
        s.OnDeathsByProjectileChanged.Remove(mProjectileHandle);
        s.OnDeathsByTriangleInCurrentSessionChanged.Remove(mTriangleHandle);
        s.OnDeathsByLevelChanged.Remove(mLevelDeathsHandle);
        s.OnSkinPlayCountChanged.Remove(mSkinPlayHandle);
        s.OnLevelsPassedTodayChanged.Remove(mPassedTodayHandle);
        s.OnTotalReboundsChanged.Remove(mReboundsHandle);
    }
    // With both pointers cleared a repeated call does nothing, which lets the destructor follow
    // OnDestroy.
    mStatistics = nullptr;
}

void SkinUnlockController::References(engine::ReferenceVisitor& refs)
{
    refs(mStatistics);
}
} // namespace loopway
