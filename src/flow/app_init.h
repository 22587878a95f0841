#pragma once
// AppInit: the game from start-up to the title screen. Builds, in start-up order, the option sets,
// the game context (scene, stores, systems, level view), the skins' pictures (with a renderer), the
// popups, the run's behaviours (revive state, coins, statistics, skin unlocks, audio, outcome handler,
// run controller, skip level, achievements, starter pack, the video allowance's clock), the screens
// (HUD, title, post-run, level selection, skin selection, back button); initialises every subsystem in
// the fixed order in which they then hear the run controller's events; wires the screens' buttons to
// the flow; and shows the title screen.
//
// The publisher's SDK comes first (InitVela, app_init_vela.cpp): when one is installed behind VelaMgr
// and sets up, the SDK-backed services replace the null ones and start-up subscribes to its events
// (locations, remote configuration, the "needGLD" decision, music pause) and wires the leaderboard,
// rate us, more apps, privacy and back-button hooks. Without one, or when its set-up fails, the null
// services stay and every SDK-only step is skipped. Analytics can go to a local file
// (AppInitOptions::AnalyticsLogPath): the null path installs the file sink, the SDK delivers to it.
//
// The destructor takes everything down in reverse, before the context, while the World lives.

#include "content/skins/skin_thumbnail.h"
#include "content/ui/credits_popup_layout.h"
#include "content/ui/exit_confirmation_layout.h"
#include "content/ui/hud_layout.h"
#include "content/ui/level_selector_layout.h"
#include "content/ui/menu_popup_layout.h"
#include "content/ui/mission_popups_layout.h"
#include "content/ui/narrative_layout.h"
#include "content/ui/notice_popup_layout.h"
#include "content/ui/popup_layer.h"
#include "content/ui/post_run_layout.h"
#include "content/ui/rate_us_popup_layout.h"
#include "content/ui/revive_popup_layout.h"
#include "content/ui/skin_popups_layout.h"
#include "content/ui/skin_selector_layout.h"
#include "content/ui/skip_level_popup_layout.h"
#include "content/ui/starter_pack_popup_layout.h"
#include "content/ui/title_layout.h"
#include "content/ui/tutorial_popup_layout.h"
#include "engine/core/event.h"
#include "game/app_settings.h"
#include "ui/narrative_view.h"
#include "ui/rate_us_popup.h"
#include "ui/skin_unlocked_popup.h"
#include "ui/skip_level_notification_controller.h"
#include "ui/starter_pack.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace loopway
{
namespace engine
{
class AudioMixer;
class Behaviour;
class Canvas;
class RenderDevice;
class NullRenderDevice;
class Renderer2D;
class SceneObject;
class SceneRenderer;
class World;
} // namespace engine
class AnalyticsController;
class AudioPlayer;
class BackButtonHandler;
class CoinManager;
class GameContext;
class GameRunController;
class HarmlessSpreeMission;
class InAppPurchaseHandler;
class MissionHolder;
class MissionNotificationController;
class MissionState;
class MissionUnlockController;
class ReviveState;
class SkipLevelController;
class SocialAchievementsController;
class SkinUnlockController;
class TimerLock;
class StandardRunOutcomeHandler;
class Statistics;
class StatisticsPopup;
class StorePopup;

/// Where the game's track and runner are on screen (its main camera, level root, shape and scene),
/// for the revive cards to leave them in sight.
std::function<std::optional<RevivePanelPlacement::Sight>()> TrackAndRunnerLocator(GameContext& context);

/// Keeps `units` (canvas units; 0: none) along the bottom edge free for a banner: what stands on the
/// bottom edge of these canvases moves up above it, and the track is framed in the middle of what is
/// left (GameContext::FitView; the screens are laid out around it).
void MakeRoomAtTheBottom(GameContext& context, std::span<engine::Canvas* const> canvases, float units);

struct AppInitOptions
{
    /// With a renderer the level view is built too; null runs headless.
    engine::SceneRenderer* SceneRenderer = nullptr;
    /// The audio player's mixer; null plays nothing.
    engine::AudioMixer* Mixer = nullptr;
    /// Called by the exit confirmation's Yes; may be empty.
    std::function<void()> Quit;
    /// Non-empty: analytics events are appended to this file as JSON lines (else the null service).
    std::string AnalyticsLogPath;
    /// Opens a web address in the system browser; empty: the address is only logged.
    std::function<void(const std::string&)> OpenUrl;
    /// Vibrates once (a controller's rumble on the desktop); empty where nothing can. The run
    /// controller calls it only while the vibration setting is on.
    std::function<void()> Vibrate;
    /// Legal pages and game-services identifiers.
    AppSettings Settings;
    /// The skins' pictures are drawn by DrawSkinPictures, not during start-up: the title shows
    /// none of them, and a window's first frame need not wait for 27 pictures.
    bool DeferSkinPictures = false;
};

class AppInit
{
  public:
    /// Runs the whole start-up; afterwards the state stack is [Title].
    AppInit(engine::World& world, AppInitOptions options = {});
    /// Tears down in reverse start-up order.
    ~AppInit();
    AppInit(const AppInit&) = delete;
    AppInit& operator=(const AppInit&) = delete;

    GameContext& Context() { return *mContext; }
    GameRunController& Controller() { return *mController; }
    AudioPlayer& Audio() { return *mAudioPlayer; }
    CoinManager& Coins() { return *mCoins; }
    ReviveState& Revives() { return *mReviveState; }
    Statistics& Stats() { return *mStatistics; }
    BackButtonHandler& BackButton() { return *mBackButton; }
    const PopupLayer& Popups() const { return mPopupLayer; }
    const HudLayout& Hud() const { return mHud; }
    const TitleLayout& Title() const { return mTitle; }
    const PostRunLayout& PostRun() const { return mPostRun; }
    const LevelSelectorLayout& LevelSelection() const { return mLevelSelection; }
    const RevivePopupLayout& RevivePopupView() const { return mRevivePopup; }
    const RevivePopupLayout& MissionRevivePopupView() const { return mMissionRevivePopup; }
    const ExitConfirmationLayout& ExitConfirmation() const { return mExitConfirmation; }
    const MenuPopupLayout& Menu() const { return mMenu; }
    const SkipLevelPopupLayout& SkipLevelPopupView() const { return mSkipLevelPopup; }
    SkipLevelController& SkipLevel() { return *mSkipLevel; }
    const RateUsPopupLayout& RateUsPopupView() const { return mRateUsPopup; }
    const StarterPackPopupLayout& StarterPackPopupView() const { return mStarterPackPopup; }
    const StarterPackIndicatorLayout& StarterPackButton() const { return mStarterPackIndicator; }
    TimerLock& VideoAllowanceLock() { return *mTimerLock; }
    const CreditsPopupLayout& Credits() const { return mCredits; }
    const NoInternetPopupLayout& NoInternet() const { return mNoInternet; }
    const RestorePopupLayout& RestoreNotice() const { return mRestore; }
    const TutorialPopupLayout& Tutorial() const { return mTutorial; }
    const NarrativeLayout& NarrativeBubble() const { return mNarrative; }
    const SkinPopupsLayout& SkinPopups() const { return mSkinPopups; }
    const SkinSelectorLayout& SkinSelection() const { return mSkinSelector; }
    SkinUnlockController& SkinUnlocks() { return *mSkinUnlockController; }
    /// The skins' pictures; empty handles when built without a renderer.
    const SkinThumbnailTextures& SkinPictures() const { return mSkinPictures; }
    /// Draws the skins' pictures when start-up left them to be drawn (DeferSkinPictures); once.
    void DrawSkinPictures();
    MissionState& Missions() { return *mMissionState; }
    HarmlessSpreeMission& HarmlessSpree() { return *mHarmlessSpree; }
    const MissionAnnouncementLayout& MissionAnnouncementView() const { return mMissionAnnouncement; }
    const MissionProgressLayout& MissionProgressView() const { return mMissionProgress; }
    /// The canvas the screens are built on.
    engine::Canvas& ScreensCanvas() { return *mScreensCanvas; }
    StorePopup& Store() { return *mStore; }
    /// True when the publisher SDK set up and its services are installed.
    bool IsVelaSetUp() const { return mVelaSetUp; }
    /// The strip behind the SDK's banner (null without the SDK).
    engine::SceneObject* BannerBackground() const { return mBannerBackground; }

    /// The decision point's answer: chooses the mission option set and reports the response status.
    void ProcessDecisionPoint(const nlohmann::json& response);

  private:
    // --- The SDK's half of start-up (app_init_vela.cpp) -----------------------------------------
    /// Sets the SDK up, subscribes to its events, starts billing and social, installs the services.
    void InitVela();
    /// Once the screens exist: the leaderboard, rate-us, more-apps, privacy and back-button hooks,
    /// the leaderboard score and the banner background.
    void WireVela();
    void ReleaseVela();
    void OnVelaReady();
    void OnConfigurationLoaded();
    void OnEngagementInfoAvailable(const std::string& decisionPoint, const nlohmann::json& response);
    void SetDefaultABOption(const std::string& variantName);
    void ShowLocation(const std::string& location);
    void ShowRateUs();

    void ApplyConfigs();
    /// Where the SDK's analytics would be installed: the local file sink when one was asked for.
    static void InstallAnalyticsSink(const std::string& path);
    void BuildPopups(AppInitOptions& options);
    /// The settings menu and the popups it leads to.
    void BuildMenuPopups(AppInitOptions& options);
    void BuildRunBehaviours(engine::AudioMixer* mixer);
    void BuildMissions();
    void BuildScreens();
    /// Draws every skin's picture for the skin screens (with a renderer only).
    void RenderSkinPictures(engine::SceneRenderer* renderer, bool deferred);
    void InitSubsystems();
    void WireSubsystems();
    /// The menu's Home: the run is cancelled and the title shown.
    void GoHome();

    engine::World& mWorld;
    std::unique_ptr<GameContext> mContext;
    engine::SceneObject* mEventSystem = nullptr;
    engine::Canvas* mScreensCanvas = nullptr;
    PopupLayer mPopupLayer;
    StorePopup* mStore = nullptr;
    RevivePopupLayout mRevivePopup;
    RevivePopupLayout mMissionRevivePopup;
    StatisticsPopup* mStatisticsPopup = nullptr;
    ExitConfirmationLayout mExitConfirmation;
    MenuPopupLayout mMenu;
    SkipLevelPopupLayout mSkipLevelPopup;
    RateUsPopupLayout mRateUsPopup;
    StarterPackPopupLayout mStarterPackPopup;
    StarterPackIndicatorLayout mStarterPackIndicator;
    SkinThumbnails mSkinTargets;
    engine::RenderDevice* mSkinTargetsDevice = nullptr;
    engine::Renderer2D* mSkinPicturesPending = nullptr; // the renderer to draw them with, while deferred
    SkinThumbnailTextures mSkinPictures;
    SkinPopupsLayout mSkinPopups;
    CreditsPopupLayout mCredits;
    NoInternetPopupLayout mNoInternet;
    RestorePopupLayout mRestore;
    TutorialPopupLayout mTutorial;
    // Without a window the tutorial's panels draw on a null device of their own.
    std::unique_ptr<engine::NullRenderDevice> mTutorialDevice;
    std::unique_ptr<engine::Renderer2D> mTutorialRenderer;
    std::unique_ptr<engine::SceneRenderer> mTutorialSceneRenderer;
    MissionAnnouncementLayout mMissionAnnouncement;
    MissionProgressLayout mMissionProgress;

    engine::SceneObject* mGame = nullptr;
    AudioPlayer* mAudioPlayer = nullptr;
    ReviveState* mReviveState = nullptr;
    CoinManager* mCoins = nullptr;
    InAppPurchaseHandler* mPurchases = nullptr;
    Statistics* mStatistics = nullptr;
    SkinUnlockController* mSkinUnlockController = nullptr;
    AnalyticsController* mAnalytics = nullptr;
    StandardRunOutcomeHandler* mHandler = nullptr;
    GameRunController* mController = nullptr;
    SkipLevelController* mSkipLevel = nullptr;
    SkipLevelNotificationController mSkipLevelNotification;
    RateUsNotificationController mRateUsNotification;
    SocialAchievementsController* mSocialAchievements = nullptr;
    TimerLock* mTimerLock = nullptr;
    StarterPack* mStarterPack = nullptr;
    StarterPackNotificationController mStarterPackNotification;
    MissionState* mMissionState = nullptr;
    MissionUnlockController* mMissionUnlock = nullptr;
    HarmlessSpreeMission* mHarmlessSpree = nullptr;
    MissionHolder* mMissionHolder = nullptr;
    // The mission entries of the title's queue and of the post-run success queue.
    std::unique_ptr<MissionNotificationController> mTitleMissionNotification;
    std::unique_ptr<MissionNotificationController> mPostRunMissionNotification;

    NarrativeIcons mNarrativeIcons;
    NarrativeLayout mNarrative;
    HudLayout mHud;
    TitleLayout mTitle;
    PostRunLayout mPostRun;
    SkinSelectorLayout mSkinSelector;
    LevelSelectorLayout mLevelSelection;
    BackButtonHandler* mBackButton = nullptr;

    std::string mLeaderboardId;
    bool mVelaSetUp = false;
    bool mHasRequestedAbGroups = false;
    engine::SceneObject* mBannerBackground = nullptr;
    engine::Behaviour* mAbGroupsRequester = nullptr;
    engine::EventConnections mVelaSubscriptions;
    engine::EventConnections mSubscriptions;
    engine::EventConnection mRateUsConnection; // the notice-only rate us, replaced by the SDK's
};
} // namespace loopway
