#include "flow/standard_run_outcome_handler.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/prefs/preferences.h"
#include "flow/game_run_controller.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/narrative.h"
#include "game/notification_queue.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "render/level_transition.h"
#include "simulation/input_manager.h"
#include "ui/revive_popup.h"
#include "ui/skin_notification_controller.h"

namespace loopway
{
StandardRunOutcomeHandler::StandardRunOutcomeHandler()
    : mSkinNotificationController(std::make_unique<SkinNotificationController>()),
      mNotificationControllers{mSkinNotificationController.get()},
      mNotificationQueue(std::make_unique<NotificationQueue>(mNotificationControllers))
{
}

StandardRunOutcomeHandler::StandardRunOutcomeHandler(
    std::vector<NotificationController*> notificationControllers)
    : mNotificationControllers(std::move(notificationControllers)),
      mNotificationQueue(std::make_unique<NotificationQueue>(mNotificationControllers))
{
}

StandardRunOutcomeHandler::StandardRunOutcomeHandler(const StandardRunOutcomeHandler& other)
    : Cloneable(other), mLevelTransition(other.mLevelTransition),
      mSkinNotificationController(
          other.mSkinNotificationController ? std::make_unique<SkinNotificationController>() : nullptr),
      mNotificationControllers(mSkinNotificationController
                                   ? std::vector<NotificationController*>{mSkinNotificationController.get()}
                                   : other.mNotificationControllers),
      mNotificationQueue(std::make_unique<NotificationQueue>(mNotificationControllers))
{
}

StandardRunOutcomeHandler::~StandardRunOutcomeHandler() = default; // where the queue's types are complete

void StandardRunOutcomeHandler::OnDestroy()
{
    mRunSubscriptions.Clear();
    mReviveResultConnection.Disconnect();
    mTransitionConnection.Disconnect();
    mGameRunController = nullptr;
}

void StandardRunOutcomeHandler::ApplyOwedAdvance()
{
    if (!engine::Preferences::HasKey(OWED_ADVANCE_KEY))
        return;
    const int won = engine::Preferences::GetInt(OWED_ADVANCE_KEY, -1);
    const LevelData& levels = LevelData::Instance();
    // Only for the level it was owed for: a current level moved since has had its advance.
    if (levels.IsValid() && levels.LevelCount() > 0 && won >= 0 && won == ProfileState::CurrentLevel())
    {
        if (won < levels.LevelCount() - 1)
            ProfileState::SetCurrentLevel(won + 1);
        else if (ProfileState::BestLevel() < levels.LevelCount())
            ProfileState::SetBestLevel(levels.LevelCount());
    }
    engine::Preferences::DeleteKey(OWED_ADVANCE_KEY);
}

void StandardRunOutcomeHandler::OnLevelSuccessful(ChallengeType challengeType)
{
    // Stored with the win, as the statistics, skins and mission count it.
    if (challengeType == ChallengeType::Regular)
        engine::Preferences::SetInt(OWED_ADVANCE_KEY, ProfileState::CurrentLevel());
}

void StandardRunOutcomeHandler::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mScene == nullptr, "StandardRunOutcomeHandler::Init called twice");
    mScene = &scene;
    mGameRunController = &scene.GetObject<GameRunController>();
    mNarrative = &scene.GetObject<Narrative>();
    mRunSubscriptions += mGameRunController->OnGameCancelled.Add([this] { OnGameCancelled(); });
    mRunSubscriptions += mGameRunController->OnLevelSuccessful.Add([this](ChallengeType challengeType, int)
                                                                   { OnLevelSuccessful(challengeType); });
    ApplyOwedAdvance();
}

void StandardRunOutcomeHandler::ShowPendingNotifications(std::function<void()> completion)
{
    // The completion waits here, not in the queue's callback, which stays small enough for the
    // std::function's own storage. A new pass abandons the old one, so one waiting is enough.
    mPassCompletion = std::move(completion);
    const std::uint32_t generation = mPassGeneration;
    mNotificationQueue->ShowPendingNotifications(
        [this, generation]
        {
            if (generation != mPassGeneration)
                return;
            std::function<void()> taken = std::move(mPassCompletion);
            mPassCompletion = nullptr;
            if (taken)
                taken();
        });
}

// --- Failure ------------------------------------------------------------------------------------------

void StandardRunOutcomeHandler::OnRunFailed(int levelIndex, FailedRunCallback failedRunCallback)
{
    (void)levelIndex;
    mFailedRunCallback = std::move(failedRunCallback);
    const float minimumRequiredScore =
        ReviveConfig::GetMinimumReviveScoreForLevel(ProfileState::CurrentLevel());
    ReviveState& reviveState = ReviveState::Instance();
    reviveState.NotifyRevivePointReached(minimumRequiredScore);
    if (!reviveState.CanRevive(minimumRequiredScore))
    {
        ShowPendingNotifications([this] { FinishFailure(); });
        return;
    }
    // Assigning ends an earlier subscription, so the handler is never subscribed twice.
    mReviveResultConnection =
        RevivePopup::OnReviveResult.Add([this](ReviveResult result) { OnReviveResult(result); });
    RevivePopup::Show(ReviveMode::Regular);
}

void StandardRunOutcomeHandler::OnReviveResult(ReviveResult result)
{
    mReviveResultConnection.Disconnect();
    if (result == ReviveResult::Stop)
    {
        ShowPendingNotifications([this] { FinishFailure(); });
        return;
    }
    // A revive: no notifications and no state change; the controller counts down.
    NotifyFailedRunCompletion(result);
}

void StandardRunOutcomeHandler::FinishFailure()
{
    GameStateManager::SetState(GameState::LevelFailed);
    NotifyFailedRunCompletion(ReviveResult::Stop);
}

void StandardRunOutcomeHandler::NotifyFailedRunCompletion(ReviveResult result)
{
    FailedRunCallback callback = std::move(mFailedRunCallback);
    mFailedRunCallback = nullptr;
    if (callback)
        callback(result);
}

// --- Success ------------------------------------------------------------------------------------------

void StandardRunOutcomeHandler::OnRunSuccessful(int levelIndex, SuccessfulRunCallback successfulRunCallback)
{
    (void)levelIndex;
    mSuccessfulRunCallback = std::move(successfulRunCallback);
    if (ProfileState::CurrentLevel() < LevelData::Instance().LevelCount() - 1)
    {
        if (!mLevelTransition)
        {
            OnLevelTransitionComplete();
            return;
        }
        mTransitionConnection =
            mLevelTransition->OnTransitionComplete.Add([this] { OnLevelTransitionComplete(); });
        mLevelTransition->RunTransition(*mScene);
        return;
    }
    ShowPendingNotifications([this] { StartSequence(HandleGameCompleted()); });
}

void StandardRunOutcomeHandler::OnLevelTransitionComplete()
{
    mTransitionConnection.Disconnect();
    ShowPendingNotifications(
        [this]
        {
            const int levelCount = LevelData::Instance().LevelCount();
            ProfileState::SetCurrentLevel((ProfileState::CurrentLevel() + 1) % levelCount);
            engine::Preferences::DeleteKey(OWED_ADVANCE_KEY);
            GameStateManager::SetState(GameState::LevelSuccessful);
            NotifySuccessfulRunCompletion();
        });
}

engine::Sequence StandardRunOutcomeHandler::HandleGameCompleted()
{
    mNarrative->SetContents(NarrativeIcon::None, GAME_COMPLETED_TEXT, "");
    co_await WaitForUserInput();
    co_await engine::EndOfFrame{};
    // Every level counts as reached.
    ProfileState::SetBestLevel(LevelData::Instance().LevelCount());
    engine::Preferences::DeleteKey(OWED_ADVANCE_KEY);
    GameStateManager::SetState(GameState::LevelSuccessful);
    NotifySuccessfulRunCompletion();
}

engine::Sequence StandardRunOutcomeHandler::WaitForUserInput()
{
    co_await engine::WaitUntil{[]
                               {
                                   InputManager* input = InputManager::Instance();
                                   return input && input->IsClick();
                               }};
}

void StandardRunOutcomeHandler::NotifySuccessfulRunCompletion()
{
    SuccessfulRunCallback callback = std::move(mSuccessfulRunCallback);
    mSuccessfulRunCallback = nullptr;
    if (callback)
        callback();
}

// --- Cancel -------------------------------------------------------------------------------------------

void StandardRunOutcomeHandler::OnGameCancelled()
{
    StopAllSequences();
    mTransitionConnection.Disconnect();
    if (mLevelTransition)
        mLevelTransition->StopTransition();
    mReviveResultConnection.Disconnect();
    // A win already counted keeps its advance (Back in the second after the win).
    ApplyOwedAdvance();
    // The controller has stopped waiting: what was pending is never invoked.
    ++mPassGeneration;
    mPassCompletion = nullptr;
    mSuccessfulRunCallback = nullptr;
    mFailedRunCallback = nullptr;
}

void StandardRunOutcomeHandler::References(engine::ReferenceVisitor& refs)
{
    refs(mLevelTransition, mGameRunController);
}
} // namespace loopway
