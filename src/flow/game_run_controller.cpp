#include "flow/game_run_controller.h"

#include "simulation/input_manager.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "audio/music.h"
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
#include "flow/standard_run_outcome_handler.h"
#include "game/game_state_manager.h"
#include "game/interaction_point_notifier.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "game/settings.h"
#include "geometry/level_shape.h"
#include "level/level_builder.h"
#include "progression/profile_state.h"
#include "progression/revive_state.h"
#include "render/level_colors.h"
#include "services/interstitial_service.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/input_component.h"
#include "simulation/input_system.h"
#include "simulation/jump_system.h"
#include "simulation/kill_component.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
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
#include "simulation/steps_sound_system.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/presentation/animation_event_relays.h"

#include <algorithm>
#include <array>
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

template <typename... Args>
std::function<void(Args...)>
GameRunController::Guard(std::type_identity_t<std::function<void(Args...)>> callback)
{
    std::weak_ptr<GameRunController*> alive = mAlive;
    const std::uint32_t generation = mRunGeneration;
    auto pending = std::make_shared<std::function<void(Args...)>>(std::move(callback));
    return [alive, generation, pending](Args... args)
    {
        std::shared_ptr<GameRunController*> self = alive.lock();
        if (!self || (*self)->mRunGeneration != generation || !*pending)
            return;
        std::function<void(Args...)> taken = std::move(*pending);
        *pending = nullptr;
        taken(args...);
    };
}

// --- Set-up -----------------------------------------------------------------------------------------

void GameRunController::Awake()
{
    SetCountdownVisible(false);
    SubscribePopups();
}

void GameRunController::SubscribePopups()
{
    Subscriptions& s = *mSubscriptions;
    PopupManager* popups = PopupManager::TryInstance();
    if (s.Popups || !popups)
        return;
    s.Popups = popups;
    s.PopupOpened = popups->OnPopupOpened.Add([this](Popup popup) { OnPopupOpened(popup); });
    s.AllPopupsClosed = popups->OnAllPopupsClosed.Add([this] { OnAllPopupsClosed(); });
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

    Subscriptions& s = *mSubscriptions;
    auto& jumps = scene.GetSystem<JumpSystem>();
    s.Jump = jumps.OnJump.Add([this](Entity e) { OnEntityJumped(e); });
    s.Grounded = jumps.OnGrounded.Add([this](Entity e) { OnEntityGrounded(e); });
    s.Complete = mLevelProgress->OnComplete.Add([this] { OnLevelComplete(); });
    s.InteractionReached =
        mInteractionPointNotifier->OnInteractionPointReached.Add([this] { OnInteractionPointReached(); });
    s.InteractionCompleted =
        mInteractionPointNotifier->OnUserInteractionCompleted.Add([this] { OnUserInteractionCompleted(); });
    s.Killed = scene.GetSystem<KillSystem>().OnPlayerKilled.Add([this](const PlayerDeathInfo& info)
                                                                { OnPlayerKilled(info); });
    s.Initialised = true;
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
    if (!mSubscriptions)
        return;
    Subscriptions& s = *mSubscriptions;
    if (s.AnimationSubscribed)
    {
        s.AnimationComplete.Disconnect();
        s.AnimationSubscribed = false;
    }
    // A manager destroyed first took its listeners with it.
    if (s.Popups && s.Popups == PopupManager::TryInstance())
    {
        s.PopupOpened.Disconnect();
        s.AllPopupsClosed.Disconnect();
    }
    s.Popups = nullptr;
    if (s.Initialised && mScene)
    {
        s.Jump.Disconnect();
        s.Grounded.Disconnect();
        s.Complete.Disconnect();
        s.InteractionReached.Disconnect();
        s.InteractionCompleted.Disconnect();
        s.Killed.Disconnect();
        s.Initialised = false;
    }
    mAlive.reset(); // late callbacks find the controller gone
}

// --- Starting -----------------------------------------------------------------------------------------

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
    ++mRunGeneration; // whatever an older start or run still waits for is void now
    mLastChallengeType = challengeType;
    if (levelMode == LevelMode::New)
    {
        InterstitialService::Instance().ShowInterstitial(
            PRE_LEVEL_LOCATION,
            Guard<>([this, levelIndex, levelMode, challengeType, playerInfo]
                    { StartLevelImpl(levelIndex, levelMode, challengeType, playerInfo); }));
        return;
    }
    StartLevelImpl(levelIndex, levelMode, challengeType, playerInfo);
}

void GameRunController::StartLevelImpl(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                                       PlayerInfo playerInfo)
{
    mLastPlayedLevelIndex = levelIndex;
    mIsAwaitingUserInteraction = false;
    mIsCountingDownForRevive = false;
    mIsPaused = false;
    mHasCompleted = false;

    // Revives keep the painted progress and the revive count; fresh runs start both again.
    if (levelMode == LevelMode::New || levelMode == LevelMode::Retry)
    {
        ReviveState::Instance().Reset();
        ResetLevel();
    }
    if (!InitializeLevel(levelIndex, playerInfo))
    {
        // The builder already named the file and the fault; the screen that asked stays up.
        engine::Log::Error(
            "GameRunController::StartLevel",
            engine::Format("level {0} could not be built; the run does not start", levelIndex + 1));
        mScene->GetEntityManager().DestroyAllEntities();
        OnLevelStartFailed.Raise(levelIndex);
        return;
    }
    NotifyLevelStarted(levelMode, challengeType);
    GameStateManager::SetState(GameState::InGame);
}

bool GameRunController::InitializeLevel(int levelIndex, const PlayerInfo& playerInfo)
{
    LevelData& levels = LevelData::Instance();
    if (!levels.IsValid() || levels.LevelCount() == 0)
        return false;
    PlayLevelMusic();
    PrepareLevelShape(levelIndex);
    LevelBuilder builder(levelIndex, levels, *mScene);
    return builder.BuildLevel(playerInfo);
}

void GameRunController::PlayLevelMusic()
{
    AudioPlayer* audio = AudioPlayer::Instance();
    const AudioClips* clips = AudioClips::Instance;
    if (!audio || !clips || clips->Music.empty())
        return;
    // The player's current level chooses, not the level played: a mission run keeps the usual music.
    const Gld::LevelDefinition* definition =
        LevelData::Instance().GetLevelDefinition(ProfileState::CurrentLevel());
    const std::size_t music = definition ? std::size_t(definition->GetMusic()) : std::size_t(Music::Standard);
    audio->PlayMusic(clips->Music[music < clips->Music.size() ? music : 0], PlayMode::Looped);
}

void GameRunController::PrepareLevelShape(int levelIndex)
{
    const Gld::LevelInfo& info = LevelData::Instance().GetLevelInfo(levelIndex);
    mLevelShape->SetRadius(info.radius);
    mLevelColors->SetColors(info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor());
}

void GameRunController::ResetLevel()
{
    mScene->GetEntityManager().DestroyAllEntities();
    mLevelProgress->Reset();
}

// --- Every frame --------------------------------------------------------------------------------------

bool GameRunController::IsSimulationRunning() const
{
    return !mArePopupsOpen && !mIsAwaitingUserInteraction && !mIsPaused && !mIsCountingDownForRevive &&
           mFocusHold == FocusHold::None;
}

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

// --- Death --------------------------------------------------------------------------------------------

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

    Subscriptions& s = *mSubscriptions;
    if (s.AnimationSubscribed)
        s.AnimationComplete.Disconnect();
    s.AnimationComplete =
        AnimationCompletionEvent::OnAnimationComplete.Add([this] { OnAnimationComplete(); });
    s.AnimationSubscribed = true;
}

void GameRunController::OnAnimationComplete()
{
    Subscriptions& s = *mSubscriptions;
    s.AnimationComplete.Disconnect();
    s.AnimationSubscribed = false;
    StartSequence(HandlePlayerKilled());
}

engine::Sequence GameRunController::HandlePlayerKilled()
{
    co_await engine::WaitSeconds{DEATH_HANDLING_DELAY};
    StopAllMovement();
    ReviveState::Instance().RequestRevive();
    mRunOutcomeHandler->OnRunFailed(mLastPlayedLevelIndex,
                                    Guard<ReviveResult>(
                                        [this](ReviveResult result)
                                        {
                                            switch (result)
                                            {
                                            case ReviveResult::Stop:
                                                InterstitialService::Instance().ShowInterstitial(
                                                    FAIL_LOCATION, Guard<>([this] { ResetLevel(); }));
                                                break;
                                            case ReviveResult::Revive:
                                                Revive(LevelMode::Revive);
                                                break;
                                            case ReviveResult::CoinsRevive:
                                                Revive(LevelMode::CoinsRevive);
                                                break;
                                            }
                                        }));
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

// --- Revive -------------------------------------------------------------------------------------------

void GameRunController::Revive(LevelMode levelMode)
{
    mScene->GetEntityManager().DestroyAllEntities();
    StartSequence(CountdownAndRevive(levelMode));
}

engine::Sequence GameRunController::CountdownAndRevive(LevelMode levelMode)
{
    StartLevel(mLastPlayedLevelIndex, levelMode, mLastChallengeType, mLastPlayerInfo);
    // One frame places and draws the rebuilt level before it freezes.
    mScene->RunFrame();
    mIsCountingDownForRevive = true;
    SetCountdownVisible(true);
    for (int counter = REVIVE_COUNTDOWN_FROM; counter >= 1; --counter)
    {
        if (mCountdownLabel)
            mCountdownLabel->SetText(std::to_string(counter));
        co_await engine::WaitSeconds{1.0f};
    }
    mIsCountingDownForRevive = false;
    SetCountdownVisible(false);
}

void GameRunController::SetCountdownVisible(bool visible)
{
    if (mCountdownLabel)
        mCountdownLabel->Owner().SetActive(visible);
}

// --- Completion ---------------------------------------------------------------------------------------

void GameRunController::OnLevelComplete()
{
    auto& players = mScene->GetComponent<PlayerComponent>();
    if (players.GetCount() == 0 || mHasCompleted)
        return;
    mHasCompleted = true;
    NotifyLevelSuccessful(mLastChallengeType, mLastPlayedLevelIndex);
    // A listener may have cancelled the run meanwhile.
    if (players.GetCount() == 0)
        return;
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    auto& inputs = mScene->GetComponent<InputComponent>();
    if (inputs.HasComponent(runner))
        inputs.DestroyComponent(runner);
    StopAllMovement();
    StartSequence(FadeObstaclesAway());
    StartSequence(WaitAndHandleSuccessfulOutcome());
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
    mRunOutcomeHandler->OnRunSuccessful(mLastPlayedLevelIndex,
                                        Guard<>(
                                            [this, isGameCompleted]
                                            {
                                                InterstitialService::Instance().ShowInterstitial(
                                                    POST_LEVEL_LOCATION, Guard<>(
                                                                             [this, isGameCompleted]
                                                                             {
                                                                                 ResetLevel();
                                                                                 if (isGameCompleted)
                                                                                     NotifyGameOver();
                                                                             }));
                                            }));
}

// --- Cancel -------------------------------------------------------------------------------------------

void GameRunController::StopLevel()
{
    LOOPWAY_ASSERT(mScene != nullptr, "GameRunController::StopLevel before Init");
    ++mRunGeneration; // no late callback restarts or ends the cancelled run
    mIsAwaitingUserInteraction = false;
    mIsCountingDownForRevive = false;
    mFocusHold = FocusHold::None;
    SetCountdownVisible(false);
    StopAllSequences();
    mFadingSprites.clear();
    mFadingOwners.clear();
    mScene->GetEntityManager().DestroyAllEntities();
    Subscriptions& s = *mSubscriptions;
    if (s.AnimationSubscribed)
    {
        s.AnimationComplete.Disconnect();
        s.AnimationSubscribed = false;
    }
    if (mRunOutcomeHandler)
        mRunOutcomeHandler->OnRunCancelled(mLastPlayedLevelIndex);
    NotifyLevelCancelled();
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
} // namespace loopway
