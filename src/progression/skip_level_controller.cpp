#include "progression/skip_level_controller.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "game/level_data.h"
#include "progression/coin_manager.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"

#include <algorithm>

namespace loopway
{
SkipLevelController::SkipLevelController()
{
    smInstance = this;
}

SkipLevelController::SkipLevelController(const SkipLevelController& other) : Cloneable(other) {}

SkipLevelController::~SkipLevelController()
{
    Unsubscribe();
    if (smInstance == this)
        smInstance = nullptr;
}

SkipLevelController& SkipLevelController::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr, "SkipLevelController::Instance: no skip-level controller exists");
    return *smInstance;
}

void SkipLevelController::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mGameRunController == nullptr, "SkipLevelController::Init called twice");
    mGameRunController = &scene.GetObject<GameRun>();
    mLevelProgress = &scene.GetObject<LevelProgress>();
    mKillSystem = &scene.GetSystem<KillSystem>();
    mStartedHandle = mGameRunController->OnLevelStarted.Add([this](LevelMode, ChallengeType challengeType)
                                                            { mCurrentChallengeType = challengeType; });
    mKilledHandle = mKillSystem->OnPlayerKilled.Add([this](PlayerDeathInfo info) { OnPlayerKilled(info); });
    mBestLevelHandle = ProfileState::OnBestLevelChanged.Add([this] { OnBestLevelChanged(); });
}

void SkipLevelController::OnDestroy()
{
    Unsubscribe();
}

void SkipLevelController::Unsubscribe()
{
    if (!mGameRunController)
        return;
    mGameRunController->OnLevelStarted.Remove(mStartedHandle);
    mKillSystem->OnPlayerKilled.Remove(mKilledHandle);
    ProfileState::OnBestLevelChanged.Remove(mBestLevelHandle);
    mGameRunController = nullptr;
}

int SkipLevelController::LevelCount()
{
    const LevelData& levels = LevelData::Instance();
    return levels.IsValid() ? levels.LevelCount() : 0;
}

void SkipLevelController::OnBestLevelChanged()
{
    mWasSkipOffered = false;
    mDeathsAtBestLevel = 0;
}

void SkipLevelController::OnPlayerKilled(const PlayerDeathInfo&)
{
    const int level = ProfileState::CurrentLevel();
    // Only a death too early for a revive counts: a later one is offered a revive instead.
    const float minimumScore = ReviveConfig::GetMinimumReviveScoreForLevel(level);
    if (mCurrentChallengeType == ChallengeType::Regular &&
        mLevelProgress->TotalFillPercentage() < minimumScore && level == ProfileState::BestLevel())
        ++mDeathsAtBestLevel;
}

bool SkipLevelController::ShouldOfferSkip() const
{
    const int level = ProfileState::CurrentLevel();
    // Exactly the third: a declined offer is not made again on a later death.
    return !mWasSkipOffered && mDeathsAtBestLevel == REQUIRED_DEATH_COUNT &&
           level == ProfileState::BestLevel() && level < LevelCount() - 1;
}

bool SkipLevelController::CanSkip() const
{
    const CoinManager* coins = CoinManager::TryInstance();
    return coins && coins->CanAfford(REQUIRED_COIN_COUNT);
}

bool SkipLevelController::SkipLevel()
{
    // The balance clamps at 0, so paying with too little would be a free skip.
    if (!CanSkip())
        return false;
    const int skipped = ProfileState::CurrentLevel();
    CoinManager& coins = CoinManager::Instance();
    coins.SetTotalCoins(coins.TotalCoins() - REQUIRED_COIN_COUNT);
    // The best level follows the current one, which resets the count and the offer.
    ProfileState::SetCurrentLevel(std::min(skipped + 1, std::max(0, LevelCount() - 1)));
    OnLevelSkipped.Raise(skipped);
    return true;
}

void SkipLevelController::References(engine::ReferenceVisitor& refs)
{
    refs(mGameRunController);
}
} // namespace loopway
