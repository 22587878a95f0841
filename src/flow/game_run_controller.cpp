// GameRunController: set-up and wiring, the frame loop with its freezes, the focus hold, the jump
// and landing sounds and the run events. The phases of a run are in game_run_phases.cpp.

#include "flow/game_run_controller.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/game_state_manager.h"
#include "game/interaction_point_notifier.h"
#include "game/popup_manager.h"
#include "geometry/level_shape.h"
#include "render/level_colors.h"
#include "simulation/input_manager.h"
#include "simulation/input_system.h"
#include "simulation/jump_system.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
#include "simulation/player_component.h"
#include "simulation/steps_sound_system.h"
#include "tutorial/interactive_tutorial_system.h"

#include <string>

namespace loopway
{
GameRunController::GameRunController(const GameRunController& other)
    : Cloneable(other), GameRun(), mCountdownLabel(other.mCountdownLabel),
      mStandardRunOutcomeHandler(other.mStandardRunOutcomeHandler), mVibrate(other.mVibrate)
{
}

GameRunController::~GameRunController()
{
    Unsubscribe();
}

// --- Set-up -----------------------------------------------------------------------------------------

void GameRunController::Awake()
{
    SetCountdownVisible(false);
    SubscribePopups();
}

void GameRunController::SubscribePopups()
{
    PopupManager* popups = PopupManager::TryInstance();
    if (mPopupOpenedConnection.IsConnected() || !popups)
        return;
    mPopupOpenedConnection = popups->OnPopupOpened.Add([this](Popup popup) { OnPopupOpened(popup); });
    mAllPopupsClosedConnection = popups->OnAllPopupsClosed.Add([this] { OnAllPopupsClosed(); });
}

void GameRunController::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mScene == nullptr, "GameRunController::Init called twice");
    mScene = &scene;
    mLevelProgress = &scene.GetObject<LevelProgress>();
    mLevelColors = &scene.GetObject<LevelColors>();
    mLevelShape = &scene.GetObject<LevelShape>();
    mInteractionPointNotifier = &scene.GetObject<InteractionPointNotifier>();
    mInputSystem = scene.HasSystem<InputSystem>() ? &scene.GetSystem<InputSystem>() : nullptr;

    if (scene.HasSystem<StepsSoundSystem>())
    {
        mStepsSoundSystem = &scene.GetSystem<StepsSoundSystem>();
        mFrozenSystems.push_back(mStepsSoundSystem);
    }
    // The lesson system was built before the controller joined the scene: it subscribes now, first in
    // line for OnLevelStarted and ahead of the outcome handler for OnGameCancelled.
    if (scene.HasSystem<InteractiveTutorialSystem>())
    {
        auto& tutorial = scene.GetSystem<InteractiveTutorialSystem>();
        mInteractiveTutorialSystem = &tutorial;
        tutorial.Init(*this);
    }

    auto& jumps = scene.GetSystem<JumpSystem>();
    mJumpConnection = jumps.OnJump.Add([this](Entity e) { OnEntityJumped(e); });
    mGroundedConnection = jumps.OnGrounded.Add([this](Entity e) { OnEntityGrounded(e); });
    mCompleteConnection = mLevelProgress->OnComplete.Add([this] { OnLevelComplete(); });
    mInteractionReachedConnection =
        mInteractionPointNotifier->OnInteractionPointReached.Add([this] { OnInteractionPointReached(); });
    mInteractionCompletedConnection =
        mInteractionPointNotifier->OnUserInteractionCompleted.Add([this] { OnUserInteractionCompleted(); });
    mKilledConnection = scene.GetSystem<KillSystem>().OnPlayerKilled.Add([this](const PlayerDeathInfo& info)
                                                                         { OnPlayerKilled(info); });
    // The popup manager normally exists before the controller is created; otherwise it is found now.
    SubscribePopups();

    LOOPWAY_ASSERT(mStandardRunOutcomeHandler != nullptr,
                   "GameRunController::Init: set mStandardRunOutcomeHandler before Init");
    mStandardRunOutcomeHandler->Init(scene);
}

void GameRunController::OnDestroy()
{
    Unsubscribe();
}

void GameRunController::Unsubscribe()
{
    // Held connections: safe also when the event's owner went first.
    mAnimationCompleteConnection.Disconnect();
    mPopupOpenedConnection.Disconnect();
    mAllPopupsClosedConnection.Disconnect();
    mJumpConnection.Disconnect();
    mGroundedConnection.Disconnect();
    mCompleteConnection.Disconnect();
    mInteractionReachedConnection.Disconnect();
    mInteractionCompletedConnection.Disconnect();
    mKilledConnection.Disconnect();
    mAlive.Release(); // late callbacks find the controller gone
}

// --- Every frame --------------------------------------------------------------------------------------

bool GameRunController::IsSimulationRunning() const
{
    return !mArePopupsOpen && !mIsAwaitingUserInteraction && !mIsPaused && mPhase != RunPhase::Reviving &&
           mFocusHold == FocusHold::None;
}

void GameRunController::Update()
{
    if (!mScene)
        return;
    if (mFocusHold == FocusHold::WaitingForTap && InputManager::Instance() &&
        InputManager::Instance()->IsClick())
    {
        mFocusHold = FocusHold::CountingDown;
        StartSequence(CountdownAndResume());
    }
    if (IsSimulationRunning())
    {
        mScene->RunFrame();
        return;
    }
    for (Processor* system : mFrozenSystems)
        system->RunFrame();
    // The tutorial must see the tap that releases its freeze.
    if (mIsAwaitingUserInteraction)
    {
        if (mInputSystem)
            mInputSystem->RunFrame();
        if (mInteractiveTutorialSystem)
            mInteractiveTutorialSystem->RunFrame();
    }
}

void GameRunController::OnPopupOpened(Popup popup)
{
    (void)popup;
    mArePopupsOpen = true;
}

void GameRunController::SetCountdownVisible(bool visible)
{
    if (mCountdownLabel)
        mCountdownLabel->Owner().SetActive(visible);
}

// --- Focus hold ---------------------------------------------------------------------------------------

void GameRunController::OnApplicationPause(bool paused)
{
    // Only a run in play holds: a popup, the lesson's wait or a countdown already keep it still.
    if (!paused || !mScene || mFocusHold != FocusHold::None || !IsSimulationRunning() ||
        GameStateManager::GetTopLevelState() != GameState::InGame ||
        mScene->GetComponent<PlayerComponent>().GetCount() == 0)
        return;
    mFocusHold = FocusHold::WaitingForTap;
    if (mCountdownLabel)
        mCountdownLabel->SetText(PAUSE_SIGN);
    SetCountdownVisible(true);
}

engine::Sequence GameRunController::CountdownAndResume()
{
    for (int counter = REVIVE_COUNTDOWN_FROM; counter >= 1; --counter)
    {
        if (mCountdownLabel)
            mCountdownLabel->SetText(std::to_string(counter));
        co_await engine::WaitSeconds{1.0f};
    }
    mFocusHold = FocusHold::None;
    SetCountdownVisible(false);
}

// --- Jump and landing sounds -------------------------------------------------------------------------

void GameRunController::OnEntityJumped(Entity entity)
{
    AudioPlayer* audio = AudioPlayer::Instance();
    const AudioClips* clips = AudioClips::Instance;
    if (!audio || !clips)
        return;
    if (mScene->GetComponent<PlayerComponent>().HasComponent(entity))
    {
        if (!clips->Jump.empty())
            audio->PlaySound(clips->Jump);
        if (!clips->JumpVoice.empty())
            audio->PlaySound(clips->JumpVoice);
    }
    else if (!clips->JumpingBall.empty())
        audio->PlaySound(clips->JumpingBall);
}

void GameRunController::OnEntityGrounded(Entity entity)
{
    AudioPlayer* audio = AudioPlayer::Instance();
    const AudioClips* clips = AudioClips::Instance;
    if (audio && clips && !clips->Grounding.empty() &&
        mScene->GetComponent<PlayerComponent>().HasComponent(entity))
        audio->PlaySound(clips->Grounding);
}

// --- Events -------------------------------------------------------------------------------------------

void GameRunController::NotifyLevelStarted(LevelMode levelMode, ChallengeType challengeType)
{
    OnLevelStarted.Raise(levelMode, challengeType);
}

void GameRunController::NotifyLevelSuccessful(ChallengeType challengeType, int levelIndex)
{
    OnLevelSuccessful.Raise(challengeType, levelIndex);
}

void GameRunController::NotifyGameOver()
{
    OnGameOver.Raise();
}

void GameRunController::NotifyLevelCancelled()
{
    // The footsteps system was built before this controller joined the scene, so it is told here
    // rather than subscribing; it hears the cancellation first, as if it had subscribed at its birth.
    if (mStepsSoundSystem)
        mStepsSoundSystem->OnGameCancelled();
    OnGameCancelled.Raise();
}

void GameRunController::References(engine::ReferenceVisitor& refs)
{
    refs(mCountdownLabel, mStandardRunOutcomeHandler, mRunOutcomeHandler, mFadingSprites, mFadingOwners);
}
} // namespace loopway
