// GameRunController: the phases of a run and the steps between them (the table is with RunPhase in
// game_run_controller.h). Every handler of an outside event first asks Transition whether its event
// means anything in the current phase.

#include "flow/game_run_controller.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/config.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "flow/level_setup.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/settings.h"
#include "progression/profile_state.h"
#include "progression/revive_state.h"
#include "services/interstitial_service.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/input_component.h"
#include "simulation/kill_component.h"
#include "simulation/line_filler_component.h"
#include "simulation/movement_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_component.h"
#include "simulation/projectile_spawner_component.h"
#include "simulation/reappearance_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"
#include "ui/presentation/animation_event_relays.h"

#include <algorithm>
#include <array>
#include <string>

namespace loopway
{
const char* RunPhaseName(RunPhase phase)
{
    switch (phase)
    {
    case RunPhase::Idle:
        return "Idle";
    case RunPhase::Starting:
        return "Starting";
    case RunPhase::Playing:
        return "Playing";
    case RunPhase::Dying:
        return "Dying";
    case RunPhase::Failing:
        return "Failing";
    case RunPhase::Reviving:
        return "Reviving";
    case RunPhase::LeavingAfterLoss:
        return "LeavingAfterLoss";
    case RunPhase::Won:
        return "Won";
    case RunPhase::Succeeding:
        return "Succeeding";
    case RunPhase::LeavingAfterWin:
        return "LeavingAfterWin";
    }
    return "?";
}

bool GameRunController::IsTransitionAllowed(RunPhase from, RunPhase to)
{
    switch (to)
    {
    case RunPhase::Idle:     // a cancel in any phase; otherwise after the run left or could not be built
    case RunPhase::Starting: // a start replaces whatever went on
        return true;
    case RunPhase::Playing:
        return from == RunPhase::Starting || from == RunPhase::Reviving;
    case RunPhase::Dying:
        return from == RunPhase::Playing || from == RunPhase::Reviving;
    case RunPhase::Won:
        return from == RunPhase::Playing;
    case RunPhase::Failing:
        return from == RunPhase::Dying;
    case RunPhase::Reviving:
    case RunPhase::LeavingAfterLoss:
        return from == RunPhase::Failing;
    case RunPhase::Succeeding:
        return from == RunPhase::Won;
    case RunPhase::LeavingAfterWin:
        return from == RunPhase::Succeeding;
    }
    return false;
}

bool GameRunController::Transition(RunPhase to)
{
    if (!IsTransitionAllowed(mPhase, to))
        return false;
    // The phase's timed step ends with it (one running right now runs on to its next wait, then ends),
    // and so do the death animation's connection and the countdown's label.
    if (mPhaseSequence.IsValid())
    {
        StopSequence(mPhaseSequence);
        mPhaseSequence = {};
    }
    mAnimationCompleteConnection.Disconnect();
    if (mPhase == RunPhase::Reviving)
        SetCountdownVisible(false);
    mPhase = to;
    ++mPhaseEntry;
    return true;
}

template <> GameRunController::GuardSlot<>& GameRunController::GuardSlotOf<>()
{
    return mDoneGuard;
}

template <> GameRunController::GuardSlot<ReviveResult>& GameRunController::GuardSlotOf<ReviveResult>()
{
    return mReviveGuard;
}

template <typename... Args>
std::function<void(Args...)>
GameRunController::Guard(std::type_identity_t<std::function<void(Args...)>> callback)
{
    GuardSlot<Args...>& slot = GuardSlotOf<Args...>();
    if (++mNextGuardTicket == 0) // wrapped: 0 is no guard
        ++mNextGuardTicket;
    slot.callback = std::move(callback);
    slot.ticket = mNextGuardTicket;
    slot.entry = mPhaseEntry;
    const engine::LiveToken::Handle alive = mAlive.Get();
    const std::uint32_t ticket = mNextGuardTicket;
    return [alive, ticket](Args... args)
    {
        auto* self = engine::LiveToken::Find<GameRunController>(alive);
        if (!self)
            return;
        GuardSlot<Args...>& pending = self->GuardSlotOf<Args...>();
        if (pending.ticket != ticket || pending.entry != self->mPhaseEntry || !pending.callback)
            return;
        std::function<void(Args...)> taken = std::move(pending.callback);
        pending.callback = nullptr;
        pending.ticket = 0;
        taken(args...);
    };
}

// --- Starting: any phase → Starting → Playing ---------------------------------------------------------

void GameRunController::StartLevel(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                                   RunOutcomeHandler* runOutcomeHandler)
{
    mRunOutcomeHandler = runOutcomeHandler ? runOutcomeHandler : mStandardRunOutcomeHandler;
    StartLevel(levelIndex, levelMode, challengeType, PlayerInfo::CreatePlayerInfo());
}

void GameRunController::StartLevel(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                                   PlayerInfo playerInfo)
{
    LOOPWAY_ASSERT(mScene != nullptr, "GameRunController::StartLevel before Init");
    if (!mRunOutcomeHandler)
        mRunOutcomeHandler = mStandardRunOutcomeHandler;
    Transition(RunPhase::Starting); // whatever an older start or run still waits for is void now
    mLastChallengeType = challengeType;
    if (levelMode == LevelMode::New)
    {
        mPendingStart = {levelIndex, levelMode, challengeType, playerInfo};
        InterstitialService::Instance().ShowInterstitial(
            PRE_LEVEL_LOCATION, Guard<>(
                                    [this]
                                    {
                                        const PendingStart start = mPendingStart;
                                        StartLevelImpl(start.levelIndex, start.levelMode, start.challengeType,
                                                       start.playerInfo);
                                    }));
        return;
    }
    StartLevelImpl(levelIndex, levelMode, challengeType, playerInfo);
}

// Builds the level of a start (phase Starting, then Playing) or of a revive (phase Reviving, which
// lasts until the countdown ends).
void GameRunController::StartLevelImpl(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                                       PlayerInfo playerInfo)
{
    mLastPlayedLevelIndex = levelIndex;
    mIsAwaitingUserInteraction = false;
    mIsPaused = false;

    // Revives keep the painted progress and the revive count; fresh runs start both again.
    if (levelMode == LevelMode::New || levelMode == LevelMode::Retry)
    {
        ReviveState::Instance().Reset();
        ResetLevel(*mScene);
    }
    if (!InitializeLevel(levelIndex, playerInfo))
    {
        // The builder already named the file and the fault; the screen that asked stays up.
        engine::Log::Error(
            "GameRunController::StartLevel",
            engine::Format("level {0} could not be built; the run does not start", levelIndex + 1));
        mScene->GetEntityManager().DestroyAllEntities();
        Transition(RunPhase::Idle);
        OnLevelStartFailed.Raise(levelIndex);
        return;
    }
    if (mPhase == RunPhase::Starting)
        Transition(RunPhase::Playing);
    NotifyLevelStarted(levelMode, challengeType);
    GameStateManager::SetState(GameState::InGame);
}

bool GameRunController::InitializeLevel(int levelIndex, const PlayerInfo& playerInfo)
{
    if (!CanBuildLevels())
        return false;
    PlayLevelMusic();
    return BuildLevel(*mScene, levelIndex, playerInfo);
}

// --- Death: Playing → Dying → Failing ----------------------------------------------------------------

template <typename Store> void GameRunController::DestroyAllComponents()
{
    // Owners first: destroying swap-removes, so the dense range changes under a direct walk.
    Store& store = mScene->GetComponent<Store>();
    std::array<Entity, Config::MAX_ENTITIES> owners;
    int count = 0;
    for (auto i = typename Store::Index{0}; i < store.GetComponentCount(); ++i)
        owners[std::size_t(count++)] = store.GetOwner(i);
    for (int k = 0; k < count; ++k)
        if (store.HasComponent(owners[std::size_t(k)]))
            store.DestroyComponent(owners[std::size_t(k)]);
}

void GameRunController::OnPlayerKilled(const PlayerDeathInfo& info)
{
    if (!Transition(RunPhase::Dying))
        return;
    mLastPlayerInfo = GetPlayerInfo();

    // Nothing can kill any more and nothing new is spawned.
    DestroyAllComponents<KillComponent>();
    DestroyAllComponents<ReappearanceComponent>();
    DestroyAllComponents<ProjectileSpawnerComponent>();
    DestroyAllComponents<SpawnerComponent>();

    const Entity runner = info.playerEntity;
    auto& inputs = mScene->GetComponent<InputComponent>();
    if (inputs.HasComponent(runner))
        inputs.DestroyComponent(runner);
    auto& fillers = mScene->GetComponent<LineFillerComponent>();
    if (fillers.HasComponent(runner))
        fillers.DestroyComponent(runner);
    auto& movement = mScene->GetComponent<MovementComponent>();
    if (auto m = movement.GetComponentIndexOptional(runner); m.IsValid())
        movement.mPerimeterVelocities[m] = 0;
    auto& physics = mScene->GetComponent<PhysicsComponent>();
    if (auto p = physics.GetComponentIndexOptional(runner); p.IsValid())
        physics.mVerticalVelocities[p] = std::max(physics.mVerticalVelocities[p], 0.0f);

    if (Settings::IsVibrationEnabled() && mVibrate)
        mVibrate();
    if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
    {
        const AudioClips& clips = *AudioClips::Instance;
        if (!clips.DeathMusic.empty())
            audio->PlayMusic(clips.DeathMusic, PlayMode::Looped);
        if (!clips.Death.empty())
            audio->PlaySound(clips.Death);
        if (!clips.DeathVoice.empty())
            audio->PlaySound(clips.DeathVoice);
    }

    // The runner's death animation ends the phase; the connection ends with the phase.
    mAnimationCompleteConnection =
        AnimationCompletionEvent::OnAnimationComplete.Add([this] { OnAnimationComplete(); });
}

void GameRunController::OnAnimationComplete()
{
    mAnimationCompleteConnection.Disconnect();
    if (mPhase == RunPhase::Dying && !mPhaseSequence.IsValid())
        mPhaseSequence = StartSequence(HandlePlayerKilled());
}

engine::Sequence GameRunController::HandlePlayerKilled()
{
    co_await engine::WaitSeconds{DEATH_HANDLING_DELAY};
    StopAllMovement();
    ReviveState::Instance().RequestRevive();
    if (!Transition(RunPhase::Failing))
        co_return;
    mRunOutcomeHandler->OnRunFailed(
        mLastPlayedLevelIndex, Guard<ReviveResult>([this](ReviveResult result) { OnRunFailed(result); }));
}

// --- The handler's answer: Failing → Reviving | LeavingAfterLoss --------------------------------------

void GameRunController::OnRunFailed(ReviveResult result)
{
    switch (result)
    {
    case ReviveResult::Stop:
        if (Transition(RunPhase::LeavingAfterLoss))
            InterstitialService::Instance().ShowInterstitial(FAIL_LOCATION,
                                                             Guard<>([this] { EndRun(false); }));
        break;
    case ReviveResult::Revive:
        Revive(LevelMode::Revive);
        break;
    case ReviveResult::CoinsRevive:
        Revive(LevelMode::CoinsRevive);
        break;
    }
}

void GameRunController::StopAllMovement()
{
    DestroyAllComponents<MovementComponent>();
    DestroyAllComponents<SpawnerComponent>();
    DestroyAllComponents<ProjectileSpawnerComponent>();
    DestroyAllComponents<ProjectileComponent>();
    DestroyAllComponents<NpcInputComponent>();
    DestroyAllComponents<EntityLifetimeComponent>();
    DestroyAllComponents<KillComponent>();
    DestroyAllComponents<ReappearanceComponent>();
    DestroyAllComponents<ReboundComponent>();
}

PlayerInfo GameRunController::GetPlayerInfo()
{
    PlayerInfo playerInfo = PlayerInfo::CreatePlayerInfo();
    auto& players = mScene->GetComponent<PlayerComponent>();
    if (players.GetCount() == 0)
        return playerInfo;
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    auto& positions = mScene->GetComponent<PositionComponent>();
    if (auto p = positions.GetComponentIndexOptional(runner); p.IsValid())
        playerInfo.position = positions.mPositions[p].x;
    auto& movement = mScene->GetComponent<MovementComponent>();
    auto m = movement.GetComponentIndexOptional(runner);
    const float velocity = m.IsValid() ? movement.mPerimeterVelocities[m] : 0.0f;
    playerInfo.runDirection = velocity > 0 ? PlayerRunDirection::Forward : PlayerRunDirection::Backward;
    return playerInfo;
}

// --- Revive: Failing → Reviving → Playing ------------------------------------------------------------

void GameRunController::Revive(LevelMode levelMode)
{
    if (!Transition(RunPhase::Reviving))
        return;
    mScene->GetEntityManager().DestroyAllEntities();
    // The same level again, the runner where and as it died; no interstitial for a revive.
    if (!mRunOutcomeHandler)
        mRunOutcomeHandler = mStandardRunOutcomeHandler;
    StartLevelImpl(mLastPlayedLevelIndex, levelMode, mLastChallengeType, mLastPlayerInfo);
    if (mPhase != RunPhase::Reviving)
        return; // the level could not be rebuilt
    // One frame places and draws the rebuilt level before it freezes.
    mScene->RunFrame();
    if (mPhase != RunPhase::Reviving)
        return;
    SetCountdownVisible(true);
    mPhaseSequence = StartSequence(CountdownAndRevive());
}

engine::Sequence GameRunController::CountdownAndRevive()
{
    for (int counter = REVIVE_COUNTDOWN_FROM; counter >= 1; --counter)
    {
        if (mCountdownLabel)
            mCountdownLabel->SetText(std::to_string(counter));
        co_await engine::WaitSeconds{1.0f};
    }
    Transition(RunPhase::Playing); // hides the label
}

// --- Completion: Playing → Won → Succeeding → LeavingAfterWin ----------------------------------------

void GameRunController::OnLevelComplete()
{
    auto& players = mScene->GetComponent<PlayerComponent>();
    if (players.GetCount() == 0 || !Transition(RunPhase::Won))
        return;
    NotifyLevelSuccessful(mLastChallengeType, mLastPlayedLevelIndex);
    // A listener may have cancelled the run meanwhile.
    if (mPhase != RunPhase::Won || players.GetCount() == 0)
        return;
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    auto& inputs = mScene->GetComponent<InputComponent>();
    if (inputs.HasComponent(runner))
        inputs.DestroyComponent(runner);
    StopAllMovement();
    // The fade belongs to the run rather than the phase: it goes on through the success flow.
    StartSequence(FadeObstaclesAway());
    mPhaseSequence = StartSequence(WaitAndHandleSuccessfulOutcome());
}

engine::Sequence GameRunController::FadeObstaclesAway()
{
    mFadingSprites.clear();
    auto& positions = mScene->GetComponent<PositionComponent>();
    auto& players = mScene->GetComponent<PlayerComponent>();
    for (auto i = PositionComponent::Index{0}; i < positions.GetComponentCount(); ++i)
    {
        if (players.HasComponent(positions.GetOwner(i)))
            continue;
        if (engine::Transform* transform = positions.GetTransform(i))
            transform->Owner().GetComponentsInChildren<engine::SpriteRenderer>(mFadingSprites, true);
    }
    mFadingOwners.clear();
    for (engine::SpriteRenderer* sprite : mFadingSprites)
        mFadingOwners.push_back(sprite->Owner().Ref());
    // Sprites are reached through live refs only: a level reset may destroy them before the fade ends.
    float alpha = 1.0f;
    while (true)
    {
        alpha = std::max(0.0f, alpha - engine::Time::DeltaTime());
        for (std::size_t i = 0; i < mFadingSprites.size(); ++i)
            if (mFadingOwners[i].IsAlive())
                mFadingSprites[i]->SetColor(mFadingSprites[i]->GetColor().WithAlpha(alpha));
        co_await engine::EndOfFrame{};
        if (alpha <= 0.0f)
            break;
    }
    mFadingSprites.clear();
    mFadingOwners.clear();
}

engine::Sequence GameRunController::WaitAndHandleSuccessfulOutcome()
{
    co_await engine::WaitSeconds{SUCCESS_HANDLING_DELAY};
    // Decided now, before the handler advances the level.
    const bool isGameCompleted = ProfileState::CurrentLevel() >= LevelData::Instance().LevelCount() - 1;
    if (!Transition(RunPhase::Succeeding))
        co_return;
    mRunOutcomeHandler->OnRunSuccessful(
        mLastPlayedLevelIndex, Guard<>(
                                   [this, isGameCompleted]
                                   {
                                       if (Transition(RunPhase::LeavingAfterWin))
                                           InterstitialService::Instance().ShowInterstitial(
                                               POST_LEVEL_LOCATION,
                                               Guard<>([this, isGameCompleted] { EndRun(isGameCompleted); }));
                                   }));
}

// --- Leaving: LeavingAfterLoss | LeavingAfterWin → Idle ----------------------------------------------

void GameRunController::EndRun(bool isGameCompleted)
{
    if (!Transition(RunPhase::Idle))
        return;
    ResetLevel(*mScene);
    if (isGameCompleted)
        NotifyGameOver();
}

// --- Cancel: any phase → Idle ------------------------------------------------------------------------

void GameRunController::StopLevel()
{
    LOOPWAY_ASSERT(mScene != nullptr, "GameRunController::StopLevel before Init");
    Transition(RunPhase::Idle); // no late callback restarts or ends the cancelled run
    mIsAwaitingUserInteraction = false;
    mFocusHold = FocusHold::None;
    SetCountdownVisible(false);
    StopAllSequences();
    mFadingSprites.clear();
    mFadingOwners.clear();
    mScene->GetEntityManager().DestroyAllEntities();
    if (mRunOutcomeHandler)
        mRunOutcomeHandler->OnRunCancelled(mLastPlayedLevelIndex);
    NotifyLevelCancelled();
}
} // namespace loopway
