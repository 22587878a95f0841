#include "flow/app_init.h"

#include "audio/audio_player.h"
#include "audio/audio_clips.h"
#include "content/ui/statistics_popup_layout.h"
#include "content/ui/store_popup_layout.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/game_state_manager.h"
#include "flow/standard_run_outcome_handler.h"
#include "progression/coin_config.h"
#include "progression/coin_manager.h"
#include "progression/in_app_purchase_handler.h"
#include "progression/harmless_spree_mission.h"
#include "progression/mission_config.h"
#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "progression/mission_unlock_controller.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "render/level_transition.h"
#include "simulation/kill_system.h"
#include "simulation/rebound_system.h"
#include "stats/statistics.h"
#include "ui/back_button_handler.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/hud_view.h"
#include "ui/mission_notification_controller.h"
#include "ui/popup_behaviour.h"
#include "ui/popup_manager.h"
#include "ui/post_game_run_screen.h"
#include "ui/statistics_popup.h"
#include "ui/title_screen.h"

namespace loopway
{
AppInit::AppInit(engine::World& world, AppInitOptions options) : mWorld(world)
{
    // The option sets first: the revive state, the coins and the outcome handler read them as they start.
    ApplyConfigs();

    GameContextOptions contextOptions;
    contextOptions.SceneRenderer = options.SceneRenderer;
    mContext = std::make_unique<GameContext>(world, contextOptions);

    int uiLayer = world.Layers().IdOf(GameContext::UI_LAYER);
    if (uiLayer == engine::LayerRegistry::INVALID_LAYER)
        uiLayer = world.Layers().Add(GameContext::UI_LAYER, 100);
    // The context brings its own event system only with the level view.
    if (!mContext->RunCanvas())
    {
        mEventSystem = &world.CreateObject("EventSystem");
        mEventSystem->AddComponent<engine::EventSystem>();
    }
    mScreensCanvas = &engine::CreateCanvas(world, "Screens", uiLayer);
    mPopupLayer = BuildPopupLayer(world, uiLayer);

    BuildPopups(std::move(options.Quit));
    BuildRunBehaviours(options.Mixer);
    BuildScreens();
    InitSubsystems();
    WireSubsystems();
    TitleScreen::StartTitleScreen();
}

AppInit::~AppInit()
{
    ButtonSound::OnPlay.Remove(mButtonSoundHandle);
    PostGameRunScreen::OnStartLevelButtonClicked.Remove(mStartHandle);
    // Everything that listens to the context goes before it: the run's behaviours and the back
    // button, then the screens, then the popups.
    mWorld.Destroy(mGame);
    mWorld.Destroy(&mScreensCanvas->Owner());
    mWorld.Destroy(&mPopupLayer.Root());
    if (mEventSystem)
        mWorld.Destroy(mEventSystem);
    if (!mWorld.IsInFrame())
        mWorld.FreeDestroyed();
    mContext.reset();
}

void AppInit::ApplyConfigs()
{
    ReviveConfig::Instance().LoadOptions();
    CoinConfig::Instance().LoadOptions();
    MissionConfig::Instance().LoadOptions();
}

void AppInit::BuildPopups(std::function<void()> quit)
{
    mStore = &BuildStorePopup(mPopupLayer);
    mRevivePopup = BuildRevivePopup(mPopupLayer.Root(), true);
    mPopupLayer.manager->SetPopup(Popup::Revive, mRevivePopup.Root);
    mMissionRevivePopup = BuildRevivePopup(mPopupLayer.Root(), false);
    mPopupLayer.manager->SetPopup(Popup::MissionRevive, mMissionRevivePopup.Root);
    mStatisticsPopup = &BuildStatisticsPopup(mPopupLayer);
    mExitConfirmation = BuildExitConfirmationPopup(mPopupLayer, std::move(quit));
    mMenu = BuildMenuPopup(mPopupLayer, [this] { GoHome(); });
    mMissionAnnouncement = BuildMissionAnnouncementPopup(mPopupLayer);
    mMissionProgress = BuildMissionProgressPopup(mPopupLayer);
}

void AppInit::BuildRunBehaviours(engine::AudioMixer* mixer)
{
    mGame = &mWorld.CreateObject("Game");
    mAudioPlayer = &mGame->AddComponent<AudioPlayer>(mixer);
    mReviveState = &mGame->AddComponent<ReviveState>();
    mCoins = &mGame->AddComponent<CoinManager>();
    mPurchases = &mGame->AddComponent<InAppPurchaseHandler>();
    mStatistics = &mGame->AddComponent<Statistics>();
    mHandler = &mGame->AddComponent<StandardRunOutcomeHandler>();
    mController = &mGame->AddComponent<GameRunController>();
    mController->mStandardRunOutcomeHandler = mHandler;
    if (LevelViewRig* view = mContext->View())
    {
        // With the level view a won level morphs into the next one before the post-run screen.
        mHandler->mLevelTransition = view->Transition;
        view->Transition->mCurrentLevel = [] { return ProfileState::CurrentLevel(); };
    }
    mController->mCountdownLabel = &BuildReviveCountdownLabel(mScreensCanvas->Owner());
    mContext->GetScene().AddObject<GameRunController>(*mController);
    BuildMissions();
}

void AppInit::BuildMissions()
{
    // The missions' state loads as it awakes; its first look for a pending mission comes with the
    // first frame, after start-up has initialised the missions.
    mMissionState = &mGame->AddComponent<MissionState>();
    mMissionUnlock = &mGame->AddComponent<MissionUnlockController>();
    mHarmlessSpree = &mGame->AddComponent<HarmlessSpreeMission>();
    mMissionHolder = &mGame->AddComponent<MissionHolder>();
    mMissionHolder->mMissions[std::size_t(MissionId::HarmlessSpree)] = mHarmlessSpree;
    mTitleMissionNotification =
        std::make_unique<MissionNotificationController>(ShowMissionPopupMode::ShowProgressUnconditionally);
    mPostRunMissionNotification = std::make_unique<MissionNotificationController>(ShowMissionPopupMode::ShowProgressOnce);
}

void AppInit::BuildScreens()
{
    mNarrativeIcons = BuildNarrativeIcons();
    mHud = BuildHud(*mScreensCanvas, &mContext->LevelRoot());
    mNarrative = BuildNarrativeBubble(mScreensCanvas->Owner(), mNarrativeIcons);
    mTitle = BuildTitleScreen(*mScreensCanvas, &mContext->LevelRoot(), &mContext->MainCamera());
    mPostRun = BuildPostRunScreen(*mScreensCanvas);
    mBackButton = &mGame->AddComponent<BackButtonHandler>();
}

void AppInit::InitSubsystems()
{
    // This order is also the order in which these hear the run controller's events.
    Scene& scene = mContext->GetScene();
    mController->Init(scene);
    mHud.Hud->Init(scene);
    mHud.RunView->Init(scene);
    mPostRun.Screen->Init(scene);
    mNarrative.View->Init(scene);
    mBackButton->Init(scene);
    mTitle.Screen->Init(scene);
    mStatistics->Init(*mController, scene.GetSystem<KillSystem>(), scene.GetSystem<ReboundSystem>());
    mHud.Coins->Init(scene);
    mMissionUnlock->Init(scene);
    mReviveState->Init(scene);
    mMissionHolder->Init(scene);
}

void AppInit::WireSubsystems()
{
    GameRunController& controller = *mController;
    mPlayHandle = mTitle.Screen->OnPlayButtonClicked.Add(
        [&controller] {
            controller.StartLevel(ProfileState::CurrentLevel(), LevelMode::New, ChallengeType::Regular, nullptr);
        });
    mGameOverHandle = controller.OnGameOver.Add([] { TitleScreen::StartTitleScreen(); });
    mStartHandle = PostGameRunScreen::OnStartLevelButtonClicked.Add(
        [&controller](LevelMode mode)
        { controller.StartLevel(ProfileState::CurrentLevel(), mode, ChallengeType::Regular, nullptr); });
    // No level-selection screen exists yet: the level-map buttons would lead nowhere, so they are
    // hidden (and the title no longer shows its one with the rest of the screen) and left unwired.
    if (mTitle.LevelMapButton)
    {
        mTitle.Screen->mLevelMapButtonImage = nullptr;
        mTitle.LevelMapButton->Owner().SetActive(false);
    }
    if (mPostRun.LevelSelectButton)
        mPostRun.LevelSelectButton->Owner().SetActive(false);
    mTitle.Screen->SetNotificationControllers({mTitleMissionNotification.get()});
    mPostRun.Screen->SetSuccessNotificationControllers({mPostRunMissionNotification.get()});
    AudioPlayer* audio = mAudioPlayer;
    mButtonSoundHandle = ButtonSound::OnPlay.Add(
        [audio]
        {
            if (AudioClips::Instance)
                audio->PlaySound(AudioClips::Instance->ButtonPress);
        });
}

void AppInit::GoHome()
{
    if (GameStateManager::GetTopLevelState() == GameState::InGame)
        mController->StopLevel();
    TitleScreen::StartTitleScreen();
}
} // namespace loopway
