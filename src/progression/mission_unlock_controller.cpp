/*
 * Turns wins of regular levels into mission status changes. Init subscribes to the run's success
 * event, and OnDestroy and the destructor both unsubscribe. No progress is kept here: every win
 * past a threshold is passed on, and MissionState ignores the repeats.
 */
#include "progression/mission_unlock_controller.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "game/game_run.h"
#include "progression/mission_state.h"

namespace loopway
{
MissionUnlockController::~MissionUnlockController()
{
    Unsubscribe();
}

void MissionUnlockController::OnDestroy()
{
    Unsubscribe();
}

void MissionUnlockController::Unsubscribe()
{
    if (mGameRunController)
        mGameRunController->OnLevelSuccessful.Remove(mSuccessHandle);
    // Makes a second call do nothing, as the destructor may follow OnDestroy.
    mGameRunController = nullptr;
}

void MissionUnlockController::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mGameRunController == nullptr, "MissionUnlockController::Init called twice");
    mGameRunController = &scene.GetObject<GameRun>();
    // The callback captures this, so it must be removed before the object dies.
    mSuccessHandle =
        mGameRunController->OnLevelSuccessful.Add([this](ChallengeType challengeType, int levelIndex)
                                                  { OnLevelSuccessful(challengeType, levelIndex); });
}

void MissionUnlockController::OnLevelSuccessful(ChallengeType challengeType, int levelIndex)
{
    if (challengeType != ChallengeType::Regular)
        return;
    MissionState& missions = MissionState::Instance();
    // The index is zero-based: 2 is level 3, and 6 is level 7, which makes both calls below.
    const int levelNumber = levelIndex + 1;
    if (levelNumber >= ANNOUNCEMENT_LEVEL_NUMBER)
        missions.MarkMissionReadyForAnnouncement(MissionId::HarmlessSpree);
    if (levelNumber >= UNLOCK_LEVEL_NUMBER)
        missions.MarkMissionReadyToUnlock(MissionId::HarmlessSpree);
}

void MissionUnlockController::References(engine::ReferenceVisitor& refs)
{
    refs(mGameRunController);
}
} // namespace loopway
