#include "ui/harmless_spree_mission.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/game_run.h"
#include "game/level_data.h"
#include "game/ui_event_dispatcher.h"
#include "progression/mission_state.h"
#include "progression/mission_storage.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "ui/mission_progress_popup.h"
#include "ui/revive_popup.h"
#include "ui/title_screen.h"

#include <algorithm>

namespace loopway
{
HarmlessSpreeMission::~HarmlessSpreeMission()
{
    UnsubscribeRevive();
}

void HarmlessSpreeMission::Awake()
{
    mCurrentProgress = ReadMissionInt(CURRENT_PROGRESS_KEY, 0, 0, LEVEL_COUNT_PER_MISSION);
    mMissionIndex = ReadMissionInt(CURRENT_MISSION_INDEX_KEY, -1, -1, GROUP_COUNT - 1);
}

void HarmlessSpreeMission::OnDestroy()
{
    UnsubscribeRevive();
}

void HarmlessSpreeMission::Init(Scene& scene)
{
    mGameRunController = &scene.GetObject<GameRun>();
}

void HarmlessSpreeMission::SetCurrentProgress(int value)
{
    mCurrentProgress = value;
    engine::Preferences::SetInt(CURRENT_PROGRESS_KEY, value);
}

void HarmlessSpreeMission::SetMissionIndex(int value)
{
    mMissionIndex = value;
    engine::Preferences::SetInt(CURRENT_MISSION_INDEX_KEY, value);
}

int HarmlessSpreeMission::GetCurrentLevelIndex() const
{
    // Before the first period (-1) and after the fourth win (4) the nearest slot stands in.
    const auto group = std::size_t(std::clamp(mMissionIndex, 0, GROUP_COUNT - 1));
    const auto slot = std::size_t(std::clamp(mCurrentProgress, 0, LEVEL_COUNT_PER_MISSION - 1));
    return LEVEL_NUMBERS[group][slot] - 1;
}

void HarmlessSpreeMission::OnMissionActivated()
{
    SetMissionIndex((mMissionIndex + 1) % GROUP_COUNT);
    SetCurrentProgress(0);
}

void HarmlessSpreeMission::Run()
{
    LOOPWAY_ASSERT(mGameRunController != nullptr, "HarmlessSpreeMission::Run before Init");
    const int levelIndex = GetCurrentLevelIndex();
    const int levelCount = LevelData::Instance().LevelCount();
    if (levelIndex >= levelCount)
    {
        // A build with fewer levels than the groups name: refuse the run rather than build nothing.
        engine::Log::Error("HarmlessSpreeMission",
                           engine::Format("level {0} of the mission is not in level_info ({1} levels)",
                                          levelIndex + 1, levelCount));
        return;
    }
    mGameRunController->StartLevel(levelIndex, LevelMode::New, ChallengeType::Mission, this);
}

float HarmlessSpreeMission::MinimumReviveScore() const
{
    return std::max(0.0f, ReviveConfig::GetMinimumReviveScoreForLevel(GetCurrentLevelIndex()) -
                              REVIVE_SCORE_DISCOUNT);
}

// --- Success -----------------------------------------------------------------------------------------

void HarmlessSpreeMission::OnRunSuccessful(int levelIndex, SuccessfulRunCallback successfulRunCallback)
{
    (void)levelIndex;
    StartSequence(HandleSuccess(std::move(successfulRunCallback)));
}

engine::Sequence HarmlessSpreeMission::HandleSuccess(SuccessfulRunCallback callback)
{
    co_await engine::WaitSeconds{SUCCESS_DELAY};
    if (callback)
        callback();
    SetCurrentProgress(mCurrentProgress + 1);
    if (mCurrentProgress >= LEVEL_COUNT_PER_MISSION)
        MissionState::Instance().MarkReadyToAwardPrice(MissionId::HarmlessSpree);
    co_await ShowTitleWithProgress();
}

// --- Failure -----------------------------------------------------------------------------------------

void HarmlessSpreeMission::OnRunFailed(int levelIndex, FailedRunCallback failedRunCallback)
{
    (void)levelIndex;
    mFailedRunCallback = std::move(failedRunCallback);
    const float minimumScore = MinimumReviveScore();
    ReviveState& reviveState = ReviveState::Instance();
    reviveState.NotifyRevivePointReached(minimumScore);
    if (MissionState::Instance().HasActiveMission() && reviveState.CanRevive(minimumScore))
    {
        UnsubscribeRevive();
        mReviveResultHandle =
            RevivePopup::OnReviveResult.Add([this](ReviveResult result) { OnReviveResult(result); });
        mIsReviveSubscribed = true;
        RevivePopup::Show(mCurrentProgress == 0 ? ReviveMode::MissionTimed : ReviveMode::MissionUntimed);
        return;
    }
    NotifyFailedRunCompletion(ReviveResult::Stop);
    ResetProgressAndEndRun();
}

void HarmlessSpreeMission::OnReviveResult(ReviveResult result)
{
    UnsubscribeRevive();
    if (result == ReviveResult::Stop)
        ResetProgressAndEndRun();
    // A revive lets the run controller continue the same level.
    NotifyFailedRunCompletion(result);
}

void HarmlessSpreeMission::NotifyFailedRunCompletion(ReviveResult result)
{
    FailedRunCallback callback = std::move(mFailedRunCallback);
    mFailedRunCallback = nullptr;
    if (callback)
        callback(result);
}

void HarmlessSpreeMission::UnsubscribeRevive()
{
    if (mIsReviveSubscribed)
        RevivePopup::OnReviveResult.Remove(mReviveResultHandle);
    mIsReviveSubscribed = false;
}

// --- Cancel and the way back -------------------------------------------------------------------------

void HarmlessSpreeMission::OnRunCancelled(int levelIndex)
{
    (void)levelIndex;
    // The run controller has stopped waiting: a pending success or revive decision is dropped.
    StopAllSequences();
    UnsubscribeRevive();
    mFailedRunCallback = nullptr;
    ResetProgressAndEndRun();
}

void HarmlessSpreeMission::ResetProgressAndEndRun()
{
    SetCurrentProgress(0);
    GoToTitleScreen();
}

void HarmlessSpreeMission::GoToTitleScreen()
{
    StartSequence(ShowTitleWithProgress());
}

engine::Sequence HarmlessSpreeMission::ShowTitleWithProgress()
{
    TitleScreen::StartTitleScreen();
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto);
}

void HarmlessSpreeMission::References(engine::ReferenceVisitor& refs)
{
    refs(mGameRunController);
}
} // namespace loopway
