// AppInit's half of start-up that talks to the publisher SDK: set-up, its events, the services it
// backs, the remote decision "needGLD", and the buttons that lead to the SDK's own screens.

#include "flow/app_init.h"

#include "analytics/analytics_controller.h"
#include "audio/audio_player.h"
#include "audio/background_controller.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "game/game_state_manager.h"
#include "game/popup_manager.h"
#include "progression/mission_config.h"
#include "progression/rate_us_state.h"
#include "services/reachability.h"
#include "services/sandbox_sdk/vela_event_system.h"
#include "services/sandbox_sdk/vela_mgr.h"
#include "services/vela/host_sync_delegate.h"
#include "services/vela/vela_services.h"
#include "ui/back_button_handler.h"
#include "ui/button_panel.h"
#include "ui/menu_popup.h"
#include "ui/rate_us_popup.h"

#include <nlohmann/json.hpp>

namespace loopway
{
namespace
{
// Connects start-up to the publisher SDK in two steps and undoes it in a third. InitVela sets the
// SDK up, subscribes to its hub and swaps in the SDK-backed services; WireVela, which needs the
// screens, menu and run controller to exist, hooks up buttons, the leaderboard and the banner
// strip; ReleaseVela drops the subscriptions. mVelaSetUp, set only after a successful set-up,
// decides whether the later steps touch the SDK. The remote decision travels from the
// configuration event through AbGroupsRequester's retries to ProcessDecisionPoint, which selects
// the mission option and logs the outcome.
constexpr const char* LOG_SOURCE = "AppInit";
constexpr const char* SESSION_START = "sessionStart";
constexpr const char* MORE_APPS = "moreApps";
constexpr const char* DECISION_POINT = "needGLD";
constexpr int ENGAGEMENT_ATTEMPTS = 20;
constexpr float ENGAGEMENT_RETRY_SECONDS = 1.0f;
constexpr engine::Color BANNER_BACKGROUND{0.12f, 0.12f, 0.14f, 1};
/// The strip behind the banner shows this far above it (BackgroundController).
constexpr float BANNER_STRIP_OVERHANG = 10;

/// Runs the "needGLD" request's retries. A game-state change ends them (the player started
/// playing): no request is made again in this process.
class AbGroupsRequester final : public engine::Cloneable<AbGroupsRequester, engine::Behaviour>
{
  public:
    // Listens for the state change before starting the sequence, so mStateHandle is already set
    // when the sequence comes to remove it.
    void Begin()
    {
        mStateHandle = GameStateManager::OnStateChanged.Add([this](GameState) { Stop(); });
        StartSequence(RequestAbGroups());
    }
    // OnStateChanged belongs to no instance and its listener captures this object, so the listener
    // has to go before the object does.
    void OnDestroy() override { Stop(); }

  private:
    void Stop()
    {
        GameStateManager::OnStateChanged.Remove(mStateHandle);
        mStateHandle = {};
        StopAllSequences();
    }

    // Tries up to 20 times, one second apart, so it gives up after roughly 20 seconds. A true
    // return only ends the retries; the answer itself arrives later through the hub's engagement
    // event.
    engine::Sequence RequestAbGroups()
    {
        for (int attempt = 0; attempt < ENGAGEMENT_ATTEMPTS; ++attempt)
        {
            if (VelaMgr::Analytics().RequestEngagement(DECISION_POINT, EventParameters{}))
            {
                // The request is out, so a state change has nothing left to cancel.
                GameStateManager::OnStateChanged.Remove(mStateHandle);
                co_return;
            }
            co_await engine::WaitSeconds{ENGAGEMENT_RETRY_SECONDS};
        }
        engine::Log::Error(LOG_SOURCE, "Tarvo == RequestEngagement failed");
        GameStateManager::OnStateChanged.Remove(mStateHandle);
    }

    engine::EventHandle mStateHandle;
};

/// The value under `key` of a JSON object, or null.
const nlohmann::json* Member(const nlohmann::json& object, const char* key)
{
    // Lets callers chain lookups on unchecked JSON: a non-object yields null instead of throwing.
    // The returned pointer refers into the object and is valid only while that object lives
    // unchanged. A key holding JSON null still gives a non-null pointer, so callers check the
    // value's type as well.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// Subscribes and remembers how to unsubscribe.
template <typename... Args, typename Listener>
void Subscribe(std::vector<std::function<void()>>& unsubscribers, engine::Event<Args...>& event,
               Listener listener)
{
    // The stored closure keeps the event by reference and the handle by value, so the event must
    // still exist when the unsubscriber runs. For events owned by the controller or the menu, that
    // means releasing before they are destroyed.
    engine::EventHandle handle = event.Add(std::move(listener));
    unsubscribers.push_back([&event, handle] { event.Remove(handle); });
}
} // namespace

// Both early returns leave mVelaSetUp false and install nothing. The subscriptions are made before
// billing, social and AppIsReady are started, so events raised by those calls find their
// listeners. The listeners read members such as mAudioPlayer and mController when an event fires,
// not when they are added.
void AppInit::InitVela()
{
    VelaUtils::NativeLog("TEST:: AppInit -> InitVela");
    if (!VelaMgr::Installed())
    {
        // No SDK in this build or run (--sdk none): the null services, as after a failed set-up.
        engine::Log::Info(LOG_SOURCE, "no publisher SDK: the null services stay");
        return;
    }
    if (!VelaMgr::Setup(nullptr, nullptr))
    {
        engine::Log::Error(LOG_SOURCE, "VELA failed to initialize.");
        return;
    }
    mVelaSetUp = true;
    VelaMgr::SetHostSyncDelegate(std::make_unique<HostSyncDelegate>());

    VelaEventSystem& hub = VelaEventSystem::Instance();
    std::vector<std::function<void()>>& subscriptions = mVelaUnsubscribers;
    Subscribe(subscriptions, hub.onVelaReady, [this] { OnVelaReady(); });
    Subscribe(subscriptions, hub.onResumeEvent, [](const std::string&) { VelaMgr::AppIsReady(); });
    Subscribe(subscriptions, hub.pauseGameMusicEvent,
              [this](bool isMute)
              {
                  if (isMute)
                      mAudioPlayer->Mute();
                  else
                      mAudioPlayer->Unmute();
              });
    Subscribe(subscriptions, hub.onLocationLoadedEvent, [](const std::string&, std::int64_t) {});
    Subscribe(subscriptions, hub.onShownEvent,
              [this](const std::string& location, std::int64_t)
              {
                  if (location == SESSION_START)
                      mController->Pause();
              });
    // The banner is shown again after any location closes, but the run resumes only for the
    // session-start location, the one that paused it.
    Subscribe(subscriptions, hub.onClosedEvent,
              [this](const std::string& location, std::int64_t)
              {
                  VelaMgr::Banners().Show();
                  if (location == SESSION_START)
                      mController->Resume();
              });
    Subscribe(subscriptions, hub.OnRequestEngagementCompleteEvent,
              [this](const std::string& decisionPoint, const nlohmann::json& response)
              { OnEngagementInfoAvailable(decisionPoint, response); });
    Subscribe(subscriptions, hub.onConfigurationLoaded, [this] { OnConfigurationLoaded(); });
    // Ready and not-ready lead to the same notification, which carries no state; listeners have to
    // ask for the current availability.
    Subscribe(subscriptions, hub.onRewardedAdIsReadyEvent, [] { RvService::NotifyRvAvailabilityChanged(); });
    Subscribe(subscriptions, hub.onRewardedAdIsNotReadyEvent,
              [] { RvService::NotifyRvAvailabilityChanged(); });

    VelaUtils::NativeLog(
        "TEST:: AppInit -> InitVela -> SetConfigParams, InitBilling, social Init, AppIsReady");
    VelaMgr::AppLifeCycle().SetConfigParams(300, 3600, 10);
    VelaMgr::Billing().InitBilling();
    VelaMgr::Social().Init();
    VelaMgr::AppIsReady();

    VelaUtils::NativeLog("TEST:: AppInit -> InitVela -> install the SDK services");
    RvService::Instance().SetServiceImplementation(std::make_unique<VelaRvService>());
    InterstitialService::SetServiceImplementation(std::make_unique<VelaInterstitialService>());
    AnalyticsService::SetServiceImplementation(std::make_unique<VelaAnalyticsService>());
    IapService::SetServiceImplementation(std::make_unique<VelaIapService>());
    GpgsLoginService::SetServiceImplementation(std::make_unique<VelaGpgsLoginService>());
    SocialAchievementsService::SetServiceImplementation(std::make_unique<VelaSocialAchievementsService>());
}

void AppInit::WireVela()
{
    if (!mVelaSetUp)
        return;
    std::vector<std::function<void()>>& subscriptions = mVelaUnsubscribers;
    Subscribe(subscriptions, mController->OnLevelSuccessful,
              [this](ChallengeType challengeType, int levelIndex)
              {
                  // Only regular levels count towards the leaderboard. The score is the index plus
                  // one, so finishing index 0 posts 1; the index is widened to 64 bits before the
                  // addition.
                  if (challengeType == ChallengeType::Regular)
                      VelaMgr::Social().SetPlayerScore(mLeaderboardId, std::int64_t(levelIndex) + 1);
              });
    Subscribe(subscriptions, ButtonPanel::OnSocialClicked, [] { VelaMgr::Social().ShowLeaderboard(); });
    // With the SDK, rate us is its flow (the null path's notice-only handler goes).
    mMenu.Menu->OnRateUsButtonClicked.Remove(mRateUsHandle);
    mRateUsHandle = {};
    Subscribe(subscriptions, ButtonPanel::OnRateUsClicked, [this] { ShowRateUs(); });
    Subscribe(subscriptions, mMenu.Menu->OnRateUsButtonClicked, [this] { ShowRateUs(); });
    Subscribe(subscriptions, RateUsPopup::OnRateUsButtonClicked, [this] { ShowRateUs(); });
    Subscribe(subscriptions, ButtonPanel::OnMoreAppsClicked, [this] { ShowLocation(MORE_APPS); });
    Subscribe(subscriptions, mMenu.Menu->OnPrivacySettingsClicked,
              [] { VelaMgr::Consent().ShowPrivacySettings(); });
    // This hook is static and outlives the AppInit object unless ReleaseVela clears it.
    BackButtonHandler::SetExternalBackButtonHandler([] { return VelaMgr::OnBackPressed(); });

    // The strip behind the banner, at the bottom of the screens, sized by the banner's height.
    engine::RectTransform& strip = engine::CreateUiObject(mScreensCanvas->Owner(), "BannerBackground");
    strip.SetAnchors({0, 0}, {1, 0});
    strip.SetPivot({0.5f, 0.5f});
    strip.SetSizeDelta({0, 0});
    strip.SetIgnoreSafeArea(true);
    engine::Image& image = strip.Owner().AddComponent<engine::Image>();
    image.SetColor(BANNER_BACKGROUND);
    // The strip is decoration, so it must not take touches meant for the screens.
    image.SetRaycastTarget(false);
    strip.Owner().AddComponent<BackgroundController>(&strip.Owner(), &KexBanners::OnBannerStatusChanged);
    mBannerBackground = &strip.Owner();
    // The screens, the run's view and the popups make room for the banner, and give it back when
    // it goes.
    const auto makeRoom = [this](int height)
    {
        // The overhang is added only while a banner has height: 50 reserves 60 units, while 0
        // reserves none rather than 10.
        engine::Canvas* const canvases[] = {mScreensCanvas, mContext->RunCanvas(), mPopupLayer.canvas};
        MakeRoomAtTheBottom(*mContext, canvases, height > 0 ? float(height) + BANNER_STRIP_OVERHANG : 0.0f);
    };
    Subscribe(subscriptions, KexBanners::OnBannerStatusChanged, makeRoom);
    // The subscription reports only later changes, so the last known height is applied once here.
    makeRoom(BackgroundController::BackgroundLastHeight());

    mAbGroupsRequester = &mGame->AddComponent<AbGroupsRequester>();
}

void AppInit::ReleaseVela()
{
    // Undoes the subscriptions newest first. Clearing the list afterwards makes a second call
    // remove nothing twice.
    for (auto it = mVelaUnsubscribers.rbegin(); it != mVelaUnsubscribers.rend(); ++it)
        (*it)();
    mVelaUnsubscribers.clear();
    if (mVelaSetUp)
        BackButtonHandler::SetExternalBackButtonHandler(nullptr);
}

void AppInit::OnVelaReady()
{
    mMenu.Menu->SetPrivacyMode(VelaMgr::Consent().ShouldShowPrivacyPolicyOption()
                                   ? PrivacyMode::PrivacySettings
                                   : PrivacyMode::PrivacyPolicy);
    VelaMgr::Banners().Show();
}

void AppInit::OnConfigurationLoaded()
{
    // Limits the request to one per AppInit, however often the configuration loads. An event that
    // comes before WireVela has created the requester leaves the flag unset, so a later one can
    // still start it.
    if (mHasRequestedAbGroups || !mAbGroupsRequester)
        return;
    mHasRequestedAbGroups = true;
    // The member has the base type because the class is local to this source; the cast holds as
    // WireVela stores nothing else there.
    static_cast<AbGroupsRequester*>(mAbGroupsRequester)->Begin();
}

void AppInit::OnEngagementInfoAvailable(const std::string& decisionPoint, const nlohmann::json& response)
{
    if (decisionPoint != DECISION_POINT)
        return;
    ProcessDecisionPoint(response);
}

// Falls back in stages. Without a variant name, the default option is used under the name
// "default" and status 1 is logged. With a variant and a text "gldVersion", that option is chosen;
// otherwise the default option keeps the variant's name. For example, gldVersion "B", variant "v2"
// and isCachedResponse true select option "B" under "v2" and log status 1; with false or no flag,
// the status is 0. The option is always set before logging, because the logged name is read back
// from MissionConfig.
void AppInit::ProcessDecisionPoint(const nlohmann::json& response)
{
    const nlohmann::json* parameters = Member(response, "parameters");
    // Parameters of the wrong type are treated like missing ones.
    if (parameters && !parameters->is_object())
        parameters = nullptr;
    const nlohmann::json* eventParams = Member(response, "eventParams");
    const nlohmann::json* variant = eventParams ? Member(*eventParams, "responseVariantName") : nullptr;
    if (!eventParams || !eventParams->is_object() || !variant)
    {
        SetDefaultABOption("default");
        mAnalytics->LogEngageResponseStatus(1, MissionConfig::Instance().GetVariantName());
        return;
    }
    // A variant that is present but not text does not take the first fallback; it carries on with
    // an empty name.
    const std::string variantName = variant->is_string() ? variant->get<std::string>() : std::string();
    const nlohmann::json* cached = Member(*eventParams, "isCachedResponse");
    const bool timedOut = cached && cached->is_boolean() && cached->get<bool>();
    const nlohmann::json* optionId = parameters ? Member(*parameters, "gldVersion") : nullptr;
    // A "gldVersion" that is missing or not text is a failed step: the default option.
    if (optionId && optionId->is_string())
    {
        MissionConfig::Instance().UseOptionId(optionId->get<std::string>(), variantName);
        mAnalytics->LogEngageResponseStatus(timedOut ? 1 : 0, MissionConfig::Instance().GetVariantName());
        return;
    }
    SetDefaultABOption(variantName);
    mAnalytics->LogEngageResponseStatus(timedOut ? 1 : 0, MissionConfig::Instance().GetVariantName());
}

void AppInit::SetDefaultABOption(const std::string& variantName)
{
    MissionConfig::Instance().UseDefaultOption(variantName);
}

void AppInit::ShowLocation(const std::string& location)
{
    // Session start is never shown from here; its shown and closed events pause and resume the
    // run.
    if (location == SESSION_START)
        return;
    VelaMgr::LocationManager().ReportLocation(location);
    VelaMgr::LocationManager().Show(location);
}

void AppInit::ShowRateUs()
{
    // Offline, the player gets the notice and the rating is not marked as given, so it can still
    // be asked for later.
    if (!Reachability::IsInternetReachable())
    {
        PopupManager::Instance().OpenPopup(Popup::NoInternet);
        return;
    }
    // Marked before the SDK's screen opens and without waiting for a result, so dismissing that
    // screen also counts as given.
    RateUsState::MarkRateGiven();
    VelaMgr::RateUs().Show(false);
}
} // namespace loopway
