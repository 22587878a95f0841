/*
 * Builds the game's parts on top of a World and takes them down again. The constructor runs in
 * stages: option sets and context, canvases, popups, run behaviours and screens, and only then the
 * Init calls and the event wiring, which use the pointers stored by the earlier stages. The
 * destructor first cuts the callbacks, then destroys the objects and drops the context last.
 * Without a scene renderer the same path runs with no skin pictures and a null device for the
 * tutorial. Two free functions measure or adjust what is in view, for the revive cards and for
 * room at the bottom.
 */
#include "flow/app_init.h"

#include "analytics/analytics_controller.h"
#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "content/runner/runner_template.h"
#include "content/ui/statistics_popup_layout.h"
#include "content/ui/store_popup_layout.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/camera_component.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "progression/coin_manager.h"
#include "progression/in_app_purchase_handler.h"
#include "progression/mission_config.h"
#include "progression/mission_holder.h"
#include "progression/mission_state.h"
#include "progression/mission_unlock_controller.h"
#include "progression/option_sets.h"
#include "progression/profile_state.h"
#include "progression/revive_config.h"
#include "progression/revive_state.h"
#include "progression/skip_level_controller.h"
#include "progression/social_achievements_controller.h"
#include "progression/timer_lock.h"
#include "render/level_transition.h"
#include "render/level_view_rig.h"
#include "services/analytics_service.h"
#include "services/reachability.h"
#include "services/rv_service.h"
#include "services/social_achievements_service.h"
#include "simulation/kill_system.h"
#include "simulation/player_animation_component.h"
#include "simulation/rebound_system.h"
#include "stats/global_player_statistics.h"
#include "stats/skin_unlock_controller.h"
#include "stats/statistics.h"
#include "ui/back_button_handler.h"
#include "ui/button_panel.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/harmless_spree_mission.h"
#include "ui/hud_view.h"
#include "ui/mission_notification_controller.h"
#include "ui/post_game_run_screen.h"
#include "ui/statistics_popup.h"
#include "ui/title_screen.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
namespace
{
/// Starts a new frame of the tutorial's private null device every frame, as a window's loop does
/// for its own device, so its per-frame draw log never grows.
class DeviceFrames final : public engine::Cloneable<DeviceFrames, engine::Behaviour>
{
  public:
    // Not owned. LateUpdate dereferences it, so it is set as soon as the component is added.
    engine::RenderDevice* mDevice = nullptr;
    void LateUpdate() override { mDevice->BeginFrame(); }
};
} // namespace

// The options are taken by value because the build steps move the Quit and OpenUrl callbacks out
// of them. The order of the calls below matters: each step uses objects that earlier ones stored
// in members.
AppInit::AppInit(engine::World& world, AppInitOptions options) : mWorld(world)
{
    InstallAnalyticsSink(options.AnalyticsLogPath);
    mLeaderboardId = options.Settings.LeaderboardId;
    InitVela();
    // The option sets first: the revive state, the coins and the outcome handler read them as they start.
    ApplyConfigs();

    GameContextOptions contextOptions;
    contextOptions.SceneRenderer = options.SceneRenderer;
    mContext = std::make_unique<GameContext>(world, contextOptions);

    // The layer may already be registered in this world; it is added only when the lookup fails.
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
    // Comes before the popups and screens, since BuildSkinPopups and the skin selector are both
    // handed mSkinPictures.
    RenderSkinPictures(options.SceneRenderer, options.DeferSkinPictures);

    BuildPopups(options);
    BuildRunBehaviours(options.Mixer);
    // The controller exists only once BuildRunBehaviours has run.
    mController->mVibrate = options.Vibrate;
    // Needs both steps before it: the run view gives way to the controller's countdown label, and
    // the skin selector takes the locked-skin popup.
    BuildScreens();
    InitSubsystems();
    // Wired after the Init calls, so on game over the title screen starts after the listeners that
    // subscribed during Init have run.
    WireSubsystems();
    WireVela();
    TitleScreen::StartTitleScreen();
}

AppInit::~AppInit()
{
    ReleaseVela();
    mSkipLevelNotification.Cancel();
    mRateUsNotification.Cancel();
    // The handler sits in a static service and holds a raw pointer to the popup manager, so it is
    // emptied before the popup layer is destroyed.
    SocialAchievementsService::SetNoInternetHandler({});
    // Some of these subscriptions are on static events, such as those of ButtonPanel and
    // ButtonSound, which outlive this object. Their lambdas, and the menu's, capture this or
    // pointers to objects destroyed below.
    mSubscriptions.Clear();
    mRateUsConnection.Disconnect();
    // Everything that listens to the context goes before it: the run's behaviours and the back
    // button, then the screens, then the popups.
    mWorld.Destroy(mGame);
    mWorld.Destroy(&mScreensCanvas->Owner());
    mWorld.Destroy(mLevelSelection.CellTemplate);
    mWorld.Destroy(mSkinSelector.CellTemplate);
    mWorld.Destroy(&mPopupLayer.Root());
    DestroyTutorialPopupWorld(mWorld, mTutorial);
    mWorld.Destroy(mCredits.RowTemplate);
    if (mEventSystem)
        mWorld.Destroy(mEventSystem);
    // Outside a frame the objects destroyed above are freed at once, ahead of the render targets
    // and the context.
    if (!mWorld.IsInFrame())
        mWorld.FreeDestroyed();
    // Null when there was no scene renderer, in which case no targets were created either.
    if (mSkinTargetsDevice)
        mSkinTargets.Release(*mSkinTargetsDevice);
    mContext.reset();
}

// Creates the render targets and hands out their textures at once, while the drawing itself may be
// left to a later DrawSkinPictures. Popups and screens can therefore be built with the texture
// handles before the pictures have been drawn. Without a renderer mSkinPictures stays as it was.
void AppInit::RenderSkinPictures(engine::SceneRenderer* renderer, bool deferred)
{
    if (!renderer)
        return;
    // Big enough for the announcement's picture; the grid's cells are smaller.
    constexpr int THUMBNAIL_SIZE = 384;
    engine::Renderer2D& renderer2D = renderer->Renderer();
    mSkinTargets = CreateSkinThumbnailTargets(renderer2D.Device(), THUMBNAIL_SIZE);
    mSkinTargetsDevice = &renderer2D.Device();
    // Needed for the immediate case too, as DrawSkinPictures returns when this is null.
    mSkinPicturesPending = &renderer2D;
    if (!deferred)
        DrawSkinPictures();
    for (engine::RenderTargetHandle target : mSkinTargets.UnlockedThumbnails)
        mSkinPictures.UnlockedThumbnails.push_back(mSkinTargetsDevice->GetRenderTargetTexture(target));
    mSkinPictures.LockedThumbnail = mSkinTargetsDevice->GetRenderTargetTexture(mSkinTargets.LockedThumbnail);
}

void AppInit::DrawSkinPictures()
{
    // Null means that there is nothing to draw or that it has been drawn, so repeated calls draw
    // the pictures once.
    if (!mSkinPicturesPending)
        return;
    DrawSkinThumbnails(*mSkinPicturesPending, mSkinTargets);
    mSkinPicturesPending = nullptr;
}

void AppInit::ApplyConfigs()
{
    LoadOptionSets();
}

void AppInit::InstallAnalyticsSink(const std::string& path)
{
    if (path.empty())
        return;
    // A file that cannot be opened is reported by Open; the null service stays.
    if (std::unique_ptr<FileAnalyticsService> sink = FileAnalyticsService::Open(path))
        AnalyticsService::SetServiceImplementation(std::move(sink));
}

// Gives back a function that measures, anew at each call, where the track and a runner are in
// pixels. It yields nothing while the screen has no size. The context is captured by reference and
// must outlive the function, which is why the destructor destroys the popups before it resets the
// context.
std::function<std::optional<RevivePanelPlacement::Sight>()> TrackAndRunnerLocator(GameContext& context)
{
    return [&context]() -> std::optional<RevivePanelPlacement::Sight>
    {
        engine::World& world = context.LevelRoot().GetWorld();
        const engine::Vec2 screen = world.Input().ScreenSize();
        // The camera where its object is now (the renderer copies that over only when it draws).
        engine::Camera camera = context.MainCamera().mCamera;
        // The camera is a local copy, so moving it here does not touch the one used for drawing.
        camera.Position = context.MainCamera().Owner().GetTransform().WorldPosition().XY();
        const int w = int(screen.x), h = int(screen.y);
        if (w <= 0 || h <= 0)
            return std::nullopt;
        const auto pixel = [&](engine::Vec2 worldPoint) { return camera.WorldToPixel(worldPoint, w, h); };
        const engine::Transform& level = context.LevelRoot().GetTransform();
        const engine::Vec2 centre = pixel(level.TransformPoint({0, 0}));
        // The horizontal distance in pixels from the centre to a point on the rim. With the centre
        // at (540, 900) and the rim point at x = 840 the radius is 300, and the track's box runs
        // from (240, 600) to (840, 1200).
        const float radius =
            std::abs(pixel(level.TransformPoint({context.Shape().Radius(), 0})).x - centre.x);
        RevivePanelPlacement::Sight sight;
        sight.Track = {centre - engine::Vec2{radius, radius}, centre + engine::Vec2{radius, radius}};
        auto& animators = context.GetScene().GetComponent<PlayerAnimationComponent>();
        // The first component with an animator supplies the runner's box and ends the loop. If
        // there is none, the track is still reported and Runner keeps its default.
        for (PlayerAnimationComponent::Index i{0}; i < animators.GetComponentCount(); ++i)
        {
            const engine::Animator* animator = animators.mAnimators[i];
            if (!animator)
                continue;
            // The figure and the room its deaths take (lying along the ground, a head rolled
            // off), in the runner's own units, feet at the origin.
            constexpr float S = runner::GAME_FIGURE_SCALE;
            const engine::Transform& figure = animator->Owner().GetTransform();
            // Starts inside out, with a huge minimum and a hugely negative maximum, so the first
            // corner sets both ends.
            engine::Rect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
            // All four corners are needed because the figure may be turned: after a quarter turn,
            // a box 1.6 S wide and 1.1 S high covers 1.1 S by 1.6 S. Taking the minimum and
            // maximum also copes with a pixel axis that runs the other way.
            for (const engine::Vec2 corner :
                 {engine::Vec2{-0.8f * S, 0}, engine::Vec2{0.8f * S, 0}, engine::Vec2{-0.8f * S, 1.1f * S},
                  engine::Vec2{0.8f * S, 1.1f * S}})
            {
                const engine::Vec2 p = pixel(figure.TransformPoint(corner));
                box.Min = {std::min(box.Min.x, p.x), std::min(box.Min.y, p.y)};
                box.Max = {std::max(box.Max.x, p.x), std::max(box.Max.y, p.y)};
            }
            sight.Runner = box;
            break;
        }
        return sight;
    };
}

// Gives the same number of units to the canvases and to the context, so the interface and the
// level view leave the same room. Null entries in the list are skipped.
void MakeRoomAtTheBottom(GameContext& context, std::span<engine::Canvas* const> canvases, float units)
{
    for (engine::Canvas* canvas : canvases)
        if (canvas)
            canvas->SetBottomInset(units);
    context.SetBottomRoom(units);
    // Fits the view again after the room is set, so the change shows at the current screen size
    // without waiting for another fit.
    context.FitView(context.World().Input().ScreenSize());
}

void AppInit::BuildPopups(AppInitOptions& options)
{
    mStore = &BuildStorePopup(mPopupLayer);
    // The revive builder gets only the layer's root, not the manager, so both cards are registered
    // by hand, each under its own popup id.
    mRevivePopup = BuildRevivePopup(mPopupLayer.Root(), true);
    mPopupLayer.manager->SetPopup(Popup::Revive, mRevivePopup.Root);
    mMissionRevivePopup = BuildRevivePopup(mPopupLayer.Root(), false);
    mPopupLayer.manager->SetPopup(Popup::MissionRevive, mMissionRevivePopup.Root);
    // Both cards leave the fallen runner and the track's middle in sight.
    mRevivePopup.Placement->mLocate = TrackAndRunnerLocator(*mContext);
    mMissionRevivePopup.Placement->mLocate = TrackAndRunnerLocator(*mContext);
    mStatisticsPopup = &BuildStatisticsPopup(mPopupLayer);
    // Quit is moved out of the options here and must not be read from them afterwards.
    mExitConfirmation = BuildExitConfirmationPopup(mPopupLayer, std::move(options.Quit));
    BuildMenuPopups(options);
    mSkipLevelPopup = BuildSkipLevelPopup(mPopupLayer);
    mRateUsPopup = BuildRateUsPopup(mPopupLayer);
    mStarterPackPopup = BuildStarterPackPopup(mPopupLayer);
    // Also supplies the LockedInfo popup that BuildScreens passes to the skin selector.
    mSkinPopups = BuildSkinPopups(mPopupLayer, mContext->GetFactory().Skins(), &mSkinPictures);
    mMissionAnnouncement = BuildMissionAnnouncementPopup(mPopupLayer);
    mMissionProgress = BuildMissionProgressPopup(mPopupLayer);
}

void AppInit::BuildMenuPopups(AppInitOptions& options)
{
    mMenu = BuildMenuPopup(mPopupLayer, {options.Settings.TermsOfUseUrl, options.Settings.PrivacyPolicyUrl,
                                         std::move(options.OpenUrl)});
    // The lambda reaches the controller through this only when the button is clicked; at this
    // point the controller has not been built yet.
    mSubscriptions += mMenu.Menu->OnHomeButtonClicked.Add([this] { GoHome(); });
    mCredits = BuildCreditsPopup(mPopupLayer);
    mNoInternet = BuildNoInternetPopup(mPopupLayer);
    mRestore = BuildRestorePopup(mPopupLayer);
    engine::SceneRenderer* renderer = options.SceneRenderer;
    // Without a scene renderer the tutorial gets a private chain. Each link refers to the one
    // before it, so device, 2D renderer and scene renderer are created in this order and kept as
    // members.
    if (!renderer)
    {
        mTutorialDevice = std::make_unique<engine::NullRenderDevice>();
        mTutorialRenderer = std::make_unique<engine::Renderer2D>(*mTutorialDevice);
        mTutorialSceneRenderer = std::make_unique<engine::SceneRenderer>(*mTutorialRenderer);
        renderer = mTutorialSceneRenderer.get();
        // Sits on the popup root, so the per-frame calls end with the popup layer, while the
        // device stays owned by AppInit.
        mPopupLayer.Root().AddComponent<DeviceFrames>().mDevice = mTutorialDevice.get();
    }
    mTutorial = BuildTutorialPopup(mPopupLayer, {renderer, &mContext->MainCamera(), &mContext->GetFactory()});
    PopupManager* popups = mPopupLayer.manager;
    SocialAchievementsService::SetNoInternetHandler([popups] { popups->OpenPopup(Popup::NoInternet); });
    // Rate us belongs to the SDK, which is not here: offline it still gets the no-internet notice.
    // The menu's entry and the button panel's star lead to the same place.
    const auto rateUs = [popups]
    {
        if (!Reachability::IsInternetReachable())
            popups->OpenPopup(Popup::NoInternet);
        else
            engine::Log::Info("AppInit::OnRateUsButtonClicked", "no rate-us flow without the SDK");
    };
    // One handler serves both events, but the menu's connection is kept apart from mSubscriptions
    // and has to be disconnected on its own in the destructor.
    mRateUsConnection = mMenu.Menu->OnRateUsButtonClicked.Add(rateUs);
    mSubscriptions += ButtonPanel::OnRateUsClicked.Add(rateUs);
}

// Puts the run's behaviours on one object, so destroying mGame ends them together. They are only
// created and linked here; most get their Init call later, in InitSubsystems, once the screens
// exist too.
void AppInit::BuildRunBehaviours(engine::AudioMixer* mixer)
{
    mGame = &mWorld.CreateObject("Game");
    // First: the video allowance's clock is read as the services start.
    mTimerLock = &mGame->AddComponent<TimerLock>();
    mAudioPlayer = &mGame->AddComponent<AudioPlayer>(mixer);
    mReviveState = &mGame->AddComponent<ReviveState>();
    mCoins = &mGame->AddComponent<CoinManager>();
    mPurchases = &mGame->AddComponent<InAppPurchaseHandler>();
    mStatistics = &mGame->AddComponent<Statistics>();
    // Hears the statistics from its creation on, so also the streak counted in Statistics.Init.
    mSkinUnlockController = &mGame->AddComponent<SkinUnlockController>();
    mAnalytics = &mGame->AddComponent<AnalyticsController>();
    mHandler = &mGame->AddComponent<StandardRunOutcomeHandler>();
    mController = &mGame->AddComponent<GameRunController>();
    mSkipLevel = &mGame->AddComponent<SkipLevelController>();
    mSocialAchievements = &mGame->AddComponent<SocialAchievementsController>();
    mStarterPack = &mGame->AddComponent<StarterPack>();
    mController->mStandardRunOutcomeHandler = mHandler;
    // Null without the level view; the handler's mLevelTransition is then left at its default.
    if (LevelViewRig* view = mContext->View())
    {
        // With the level view a won level morphs into the next one before the post-run screen.
        mHandler->mLevelTransition = view->Transition;
        // A function instead of a number, so the transition reads the profile's current level
        // whenever it asks.
        view->Transition->mCurrentLevel = [] { return ProfileState::CurrentLevel(); };
    }
    // The label hangs under the screens canvas, not under mGame. It has to exist before
    // BuildScreens, which lists its object among those the run view gives way to.
    mController->mCountdownLabel = &BuildReviveCountdownLabel(mScreensCanvas->Owner());
    // The same controller is registered under two types, so it can be looked up as the concrete
    // controller or as a GameRun.
    mContext->GetScene().AddObject<GameRunController>(*mController);
    mContext->GetScene().AddObject<GameRun>(*mController);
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
    // The table is indexed by the numeric value of the mission's id, so a further mission needs
    // its own id and its own entry here.
    mMissionHolder->mMissions[std::size_t(MissionId::HarmlessSpree)] = mHarmlessSpree;
    // The title screen and the post-run screen each get a controller of their own, because the
    // mode for showing progress is fixed when it is constructed.
    mTitleMissionNotification =
        std::make_unique<MissionNotificationController>(ShowMissionPopupMode::ShowProgressUnconditionally);
    mPostRunMissionNotification =
        std::make_unique<MissionNotificationController>(ShowMissionPopupMode::ShowProgressOnce);
}

void AppInit::BuildScreens()
{
    // The icons come first because the narrative bubble below is built with them.
    mNarrativeIcons = BuildNarrativeIcons();
    mHud = BuildHud(*mScreensCanvas, &mContext->LevelRoot());
    mHud.RunView->mGivesWayTo = {&mController->mCountdownLabel->Owner(), mContext->LevelUpObject(),
                                 mContext->TutorialHint().TapAnimation};
    mStarterPackIndicator = BuildStarterPackIndicator(mHud);
    mNarrative = BuildNarrativeBubble(mScreensCanvas->Owner(), mNarrativeIcons);
    mTitle = BuildTitleScreen(*mScreensCanvas, &mContext->LevelRoot(), &mContext->MainCamera());
    mPostRun = BuildPostRunScreen(*mScreensCanvas);
    // The screen receives raw pointers to controllers held by this object, so the mission
    // controllers must have been created by BuildMissions before this call.
    mPostRun.Screen->SetSuccessNotificationControllers(
        {&mStarterPackNotification, mPostRunMissionNotification.get(), &mRateUsNotification});
    mPostRun.Screen->SetFailureNotificationControllers({&mSkipLevelNotification});
    mSkinSelector = BuildSkinSelectorScreen(*mScreensCanvas, mContext->GetFactory().Skins(), &mSkinPictures,
                                            mSkinPopups.LockedInfo);
    // The selector follows the game state from here on; it builds its cells when first shown.
    const LevelViewRig* view = mContext->View();
    // Without the level view there is no level shader to share, and the selector gets a default
    // handle.
    mLevelSelection =
        BuildLevelSelectorScreen(*mScreensCanvas, view ? view->LevelShader : engine::ShaderHandle{});
    // Registered before InitSubsystems, so the Init calls that receive the scene can already find
    // the title screen in it.
    mContext->GetScene().AddObject<TitleScreen>(*mTitle.Screen);
    // Added to mGame, not to the canvas, so it is destroyed with the run's behaviours, ahead of
    // the screens.
    mBackButton = &mGame->AddComponent<BackButtonHandler>();
}

void AppInit::InitSubsystems()
{
    // This order is also the order in which these hear the run controller's events.
    Scene& scene = mContext->GetScene();
    // Hands over the timer lock's expiry event, so the TimerLock component must exist by now.
    RvService::Instance().Init(mTimerLock->OnTimerLockExpired);
    mController->Init(scene);
    mHud.Hud->Init(scene);
    mHud.RunView->Init(scene);
    mPostRun.Screen->Init(scene);
    mNarrative.View->Init(scene);
    mBackButton->Init(scene);
    mAnalytics->Init(scene);
    mTitle.Screen->Init(scene);
    // Takes its event sources directly instead of the scene, so the kill and rebound systems must
    // already be part of it.
    mStatistics->Init(*mController, scene.GetSystem<KillSystem>(), scene.GetSystem<ReboundSystem>());
    mSkinUnlockController->Init(scene);
    mSocialAchievements->Init(scene);
    mHud.Coins->Init(scene);
    mMissionUnlock->Init(scene);
    mReviveState->Init(scene);
    mMissionHolder->Init(scene);
    mSkipLevel->Init(scene);
    mStarterPack->Init(scene);
}

void AppInit::WireSubsystems()
{
    // The lambdas below capture this reference, so they hold the controller itself and stay valid
    // only while mGame lives.
    GameRunController& controller = *mController;
    mSubscriptions += mTitle.Screen->OnPlayButtonClicked.Add(
        [&controller] {
            // The level is read when the button is clicked, not when it is wired, so progress made
            // since then counts.
            controller.StartLevel(ProfileState::CurrentLevel(), LevelMode::New, ChallengeType::Regular,
                                  nullptr);
        });
    mSubscriptions += controller.OnGameOver.Add([] { TitleScreen::StartTitleScreen(); });
    // Here the screen chooses the mode, whereas the title's play button passes LevelMode::New.
    mSubscriptions += PostGameRunScreen::OnStartLevelButtonClicked.Add(
        [&controller](LevelMode mode)
        { controller.StartLevel(ProfileState::CurrentLevel(), mode, ChallengeType::Regular, nullptr); });
    // Only the state is pushed; the selector follows the game state and shows itself.
    mSubscriptions +=
        ButtonPanel::OnSkinClicked.Add([] { GameStateManager::PushState(GameState::SkinSelection); });
    mSubscriptions += mTitle.Screen->OnLevelSelectButtonClicked.Add(
        [] { GameStateManager::PushState(GameState::LevelSelection); });
    mSubscriptions += PostGameRunScreen::OnLevelSelectButtonClicked.Add(
        [] { GameStateManager::PushState(GameState::LevelSelection); });
    // The post-run statistics button shows the level's row of the global statistics, where it has one.
    mPostRun.Screen->mHasStatisticsForLevel = [](int level)
    { return GlobalPlayerStatistics::HasStatisticsForLevel(level); };
    // Like the check above, this hook keeps the post-run screen from calling the statistics
    // classes itself.
    mPostRun.Screen->mShowStatisticsForLevel = [](int level)
    { StatisticsPopup::ShowStatisticsForLevel(level); };
    mTitle.Screen->SetNotificationControllers({mTitleMissionNotification.get()});
    AudioPlayer* audio = mAudioPlayer;
    mSubscriptions += ButtonSound::OnPlay.Add(
        [audio]
        {
            // Checked at each click, because the clip table may not be there; the click is then
            // silent.
            if (AudioClips::Instance)
                audio->PlaySound(AudioClips::Instance->ButtonPress);
        });
    // The level-up sound is played by the transition, so there is nothing to hook up without the
    // level view.
    if (LevelViewRig* view = mContext->View())
        view->Transition->mPlayLevelUpSound = [audio]
        {
            // A level-up entry with nothing in it is skipped, just like a missing clip table.
            if (AudioClips::Instance && !AudioClips::Instance->LevelUp.empty())
                audio->PlaySound(AudioClips::Instance->LevelUp);
        };
}

// Leads from the menu back to the title screen. A level in play is stopped first, while the game
// state still says InGame; from any other state there is only the title screen to start.
void AppInit::GoHome()
{
    if (GameStateManager::GetTopLevelState() == GameState::InGame)
        mController->StopLevel();
    TitleScreen::StartTitleScreen();
}
} // namespace loopway
