#include "services/sandbox_sdk/sandbox_sdk.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/json_utils.h"
#include "services/sandbox_sdk/sandbox_overlay.h"
#include "services/sandbox_sdk/vela_event_system.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "SandboxSdk";
constexpr const char* SKU_PREFIX = "com.loopway.sandbox.";
constexpr const char* MORE_APPS = "moreApps";
constexpr const char* REWARDED_LOCATION = "rewardedVideo";
// The banner plugin's event is not one of the hub's operations; it travels in the same queue.
constexpr const char* BANNER_CALL = "KexBanners.OnBannerStatusChanged";
// A silent sign-in takes a moment, as a real one does.
constexpr float SILENT_SIGN_IN_SECONDS = 0.2f;

std::string Flag(bool value)
{
    return value ? "true" : "false";
}
} // namespace

// [SECTION] Catalogue

const std::vector<SandboxProduct>& SandboxSdk::Catalogue()
{
    static const std::vector<SandboxProduct> products{
        {"noads", std::string(SKU_PREFIX) + "noads", "No Ads", "$2.99", false},
        {"hundredcoins", std::string(SKU_PREFIX) + "hundredcoins", "100 Coins", "$0.99", true},
        {"fourhundredcoins", std::string(SKU_PREFIX) + "fourhundredcoins", "400 Coins", "$2.99", true},
        {"twothusandscins", std::string(SKU_PREFIX) + "twothusandscins", "2000 Coins", "$9.99", true},
        {"starterpack", std::string(SKU_PREFIX) + "starterpack", "Starter Pack", "$1.99", false},
    };
    return products;
}

const SandboxProduct* SandboxSdk::FindProduct(const std::string& idOrSku)
{
    for (const SandboxProduct& product : Catalogue())
        if (product.mainId == idOrSku || product.sku == idOrSku)
            return &product;
    return nullptr;
}

// [SECTION] Life cycle

SandboxSdk::SandboxSdk(SandboxSdkOptions options)
    : mScenario(std::move(options.Scenario)), mScenarioPath(std::move(options.ScenarioPath)),
      mStore(options.StorePath), mOptions(std::move(options))
{
    mForcedOffline = mScenario.offline;
}

SandboxSdk::~SandboxSdk()
{
    if (mOverlay && mOptions.World)
        DestroySandboxOverlay(*mOptions.World, *mOverlay);
    if (mDriver && mOptions.World)
        mOptions.World->Destroy(mDriver);
}

bool SandboxSdk::Setup()
{
    if (mSetUp)
        return true;
    if (!mScenario.setup)
    {
        engine::Log::Error(LOG_SOURCE,
                           engine::Format("{0}: \"setup\" is false: the sandbox SDK does not set up",
                                          mScenarioPath.empty() ? "scenario" : mScenarioPath));
        return false;
    }
    if (!mOptions.StorePath.empty())
    {
        std::string error;
        std::optional<SandboxStore> loaded = SandboxStore::Load(mOptions.StorePath, error);
        if (!loaded)
        {
            // The file stays as it is: a store we do not understand is never overwritten.
            engine::Log::Error(LOG_SOURCE,
                               error + "; the sandbox SDK does not set up (the file is left untouched)");
            return false;
        }
        mStore = std::move(*loaded);
    }
    // The screens come with the first frame, once the game's own canvases exist (they draw above them).
    if (mOptions.World)
        mDriver = &CreateSandboxDriver(*mOptions.World, *this);
    mSetUp = true;
    VelaUtils::NativeLog("SandboxSdk::Setup - the sandbox SDK is set up (test sandbox: nothing is charged)");
    return true;
}

void SandboxSdk::AppIsReady()
{
    if (!mSetUp)
        return;
    if (mReadyAnnounced)
    {
        VelaUtils::NativeLog("SandboxSdk::AppIsReady - again (resume)");
        return;
    }
    mReadyAnnounced = true;
    Send("onVelaReady");
    Send("onConfigurationLoaded");
    Send(mRewardedAds.IsAdReady() ? "onRewardedAdIsReadyEvent" : "onRewardedAdIsNotReadyEvent");
    // Purchases paid for while the game was away (it quit before hearing of them) are reported now.
    if (mBillingStarted)
    {
        const std::vector<std::string> pending = mStore.Pending();
        for (const std::string& id : pending)
            CompletePurchase(id);
    }
    if (mScenario.sessionStartAd && !AdsRemoved() && IsOnline())
    {
        Send("onLocationLoadedEvent", VelaEventSystem::LocationMessage("sessionStart", 0));
        StartAd(false, "sessionStart");
    }
}

void SandboxSdk::OnAppResumed()
{
    if (mSetUp)
        Send("onResumeEvent", "resumed");
}

bool SandboxSdk::OnBackPressed()
{
    switch (mScreen)
    {
    case Screen::None:
        return false;
    case Screen::Ad:
        OnAdCloseClicked();
        return true;
    case Screen::PurchaseSheet:
        OnCancelClicked();
        return true;
    default:
        OnDialogDismissClicked();
        return true;
    }
}

bool SandboxSdk::IsOnline() const
{
    if (mForcedOffline)
        return false;
    return mOptions.PlatformReachability ? mOptions.PlatformReachability() : true;
}

std::function<bool()> SandboxSdk::ReachabilityWithSwitch(std::function<bool()> platform)
{
    return [platform = std::move(platform)]
    {
        if (const SandboxSdk* sdk = VelaMgr::Installed(); sdk && sdk->IsForcedOffline())
            return false;
        return platform ? platform() : true;
    };
}

// [SECTION] The frame

void SandboxSdk::Send(std::string operation, std::string message)
{
    mOutbox.emplace_back(std::move(operation), std::move(message));
}

void SandboxSdk::After(float seconds, std::function<void()> action)
{
    mTimers.push_back(Timer{seconds, std::move(action)});
}

void SandboxSdk::Update(float seconds)
{
    if (!mSetUp)
        return;
    if (mOptions.World && !mOverlay)
    {
        mOverlay =
            std::make_unique<SandboxOverlay>(BuildSandboxOverlay(*mOptions.World, mOptions.UiLayer, *this));
        const Screen shown = mScreen;
        if (shown != Screen::None && shown != Screen::Ad && shown != Screen::PurchaseSheet)
            ShowScreen(shown, mPendingTitle, mPendingBody);
    }
    // What was queued before this frame goes out first; what it causes waits for the next frame.
    // The two queues are kept and swapped: a deque allocates as soon as it is made.
    auto& outbox = mSending;
    outbox.clear();
    outbox.swap(mOutbox);
    for (auto& [operation, message] : outbox)
    {
        mSentCalls.push_back(operation);
        if (operation == BANNER_CALL)
        {
            KexBanners::OnBannerStatusChanged.Raise(std::stoi(message));
            continue;
        }
        if (VelaHostSync* delegate = VelaMgr::HostSyncDelegate())
            delegate->sendSyncMessage(operation, message);
        else if (const VelaEventSystem::Operation* call = VelaEventSystem::FindOperation(operation))
            (*call)(VelaEventSystem::Instance(),
                    message.empty() ? std::nullopt : std::optional<std::string>(message));
    }

    std::vector<Timer> due;
    for (Timer& timer : mTimers)
        timer.seconds -= seconds;
    auto firstDue =
        std::stable_partition(mTimers.begin(), mTimers.end(), [](const Timer& t) { return t.seconds > 0; });
    std::move(firstDue, mTimers.end(), std::back_inserter(due));
    mTimers.erase(firstDue, mTimers.end());
    for (Timer& timer : due)
        timer.action();

    mScreenSeconds += seconds;
    if (mAd)
    {
        mAd->elapsed += seconds;
        if (mScenario.autoAnswerSeconds)
        {
            if (mAd->outcome == AdOutcome::CloseEarly && mAd->elapsed >= mScenario.adSeconds * 0.5f)
                EndAd(false);
            else if (mAd && mAd->elapsed >= mScenario.adSeconds)
                EndAd(true);
        }
    }
    if (mScenario.autoAnswerSeconds && mScreen != Screen::None && mScreen != Screen::Ad &&
        mScreenSeconds >= *mScenario.autoAnswerSeconds)
        AutoAnswer();
    RefreshOverlay();
}

void SandboxSdk::AutoAnswer()
{
    switch (mScreen)
    {
    case Screen::PurchaseSheet:
        if (mSheet && mSheet->outcome == PurchaseOutcome::Cancelled)
            OnCancelClicked();
        else
            OnBuyClicked();
        break;
    case Screen::SignIn:
        if (mScenario.login.Peek() == LoginOutcome::Success)
            OnDialogConfirmClicked();
        else
            OnDialogDismissClicked();
        break;
    default:
        OnDialogConfirmClicked();
        break;
    }
}

float SandboxSdk::AdSecondsLeft() const
{
    return mAd ? std::max(0.0f, mScenario.adSeconds - mAd->elapsed) : 0.0f;
}

bool SandboxSdk::AdsRemoved() const
{
    return mStore.IsOwned("noads") || mStore.IsOwned("starterpack");
}

void SandboxSdk::SaveStore()
{
    mStore.Save();
}

// [SECTION] Screens

void SandboxSdk::ShowScreen(Screen screen, const std::string& title, const std::string& body)
{
    mScreen = screen;
    mScreenSeconds = 0;
    mPendingTitle = title;
    mPendingBody = body;
    if (mOverlay && mOverlay->DialogTitle)
    {
        mOverlay->DialogTitle->SetText(title);
        mOverlay->DialogBody->SetText(body);
        std::string confirm = "Close";
        std::string dismiss;
        switch (screen)
        {
        case Screen::SignIn:
            confirm = "Sign in";
            dismiss = "Cancel";
            break;
        case Screen::RateUs:
            confirm = "Rate";
            dismiss = "Not now";
            break;
        case Screen::PrivacySettings:
            confirm = "Accept";
            dismiss = "Reject";
            break;
        default:
            break;
        }
        mOverlay->ConfirmLabel->SetText(confirm);
        mOverlay->DismissLabel->SetText(dismiss);
        mOverlay->DismissButton->Owner().SetActive(!dismiss.empty());
        mOverlay->ConfirmButton->Owner().GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {dismiss.empty() ? 0.0f : 220.0f, -520});
    }
    RefreshOverlay();
}

void SandboxSdk::CloseScreen()
{
    mScreen = Screen::None;
    RefreshOverlay();
}

void SandboxSdk::RefreshOverlay()
{
    if (!mOverlay || !mOverlay->Canvas)
        return;
    SandboxOverlay& view = *mOverlay;
    const bool ad = mScreen == Screen::Ad && mAd;
    if (view.AdScreen->ActiveSelf() != ad)
        view.AdScreen->SetActive(ad);
    if (ad)
    {
        const float left = AdSecondsLeft();
        view.AdTitle->SetText(mAd->rewarded ? "Rewarded test ad" : "Test ad - " + mAd->location);
        view.AdCountdown->SetText(left > 0 ? std::to_string(int(std::ceil(left))) : "0");
        view.AdReward->SetText(
            left > 0 ? (mAd->rewarded ? "Closing now gives no reward" : "")
                     : (mAd->rewarded ? "Reward earned - close the ad" : "You may close the ad"));
    }
    const bool sheet = mScreen == Screen::PurchaseSheet && mSheet;
    if (view.Sheet->ActiveSelf() != sheet)
        view.Sheet->SetActive(sheet);
    if (sheet)
    {
        view.SheetItem->SetText(mSheet->product->name);
        view.SheetPrice->SetText(mSheet->product->price);
        view.SheetStatus->SetText(mSheet->product->consumable ? "Consumable" : "Yours for good");
    }
    const bool dialog = mScreen != Screen::None && mScreen != Screen::Ad && mScreen != Screen::PurchaseSheet;
    if (view.Dialog->ActiveSelf() != dialog)
        view.Dialog->SetActive(dialog);
    const bool banner = mBannerHeight > 0;
    if (view.Banner->ActiveSelf() != banner)
        view.Banner->SetActive(banner);
    if (banner)
        view.BannerRect->SetSizeDelta({0, float(mBannerHeight)});
}

void SandboxSdk::OnDialogConfirmClicked()
{
    const Screen screen = mScreen;
    switch (screen)
    {
    case Screen::SignIn:
        CloseScreen();
        FinishSignIn(mScenario.login.Take() == LoginOutcome::Success && IsOnline());
        return;
    case Screen::PrivacySettings:
        mStore.SetConsent("accepted");
        SaveStore();
        break;
    case Screen::RateUs:
        VelaUtils::NativeLog("SandboxSdk - rate us: the store's rating page would open here");
        break;
    default:
        break;
    }
    CloseScreen();
    if (screen == Screen::MoreApps)
    {
        Send("onClosedEvent", VelaEventSystem::LocationMessage(MORE_APPS, 0));
        Send("pauseGameMusicEvent", Flag(false));
    }
}

void SandboxSdk::OnDialogDismissClicked()
{
    const Screen screen = mScreen;
    if (screen == Screen::SignIn)
    {
        mScenario.login.Take();
        CloseScreen();
        FinishSignIn(false);
        return;
    }
    if (screen == Screen::PrivacySettings)
    {
        mStore.SetConsent("rejected");
        SaveStore();
    }
    CloseScreen();
    if (screen == Screen::MoreApps)
    {
        Send("onClosedEvent", VelaEventSystem::LocationMessage(MORE_APPS, 0));
        Send("pauseGameMusicEvent", Flag(false));
    }
}

// [SECTION] Ads

void SandboxSdk::StartAd(bool rewarded, const std::string& location)
{
    AdShow show;
    show.rewarded = rewarded;
    show.location = location;
    show.outcome = rewarded ? mScenario.rewarded.Take() : mScenario.interstitial.Take();
    if (show.outcome == AdOutcome::NoFill)
        show.outcome = AdOutcome::Watch; // the fill was decided when readiness was asked
    mAd = show;
    ShowScreen(Screen::Ad);
    Send("pauseGameMusicEvent", Flag(true));
    if (!rewarded)
        Send("onShownEvent", VelaEventSystem::LocationMessage(location, 0));
}

void SandboxSdk::EndAd(bool completed)
{
    if (!mAd)
        return;
    AdShow show = *mAd;
    mAd.reset();
    CloseScreen();
    Send("pauseGameMusicEvent", Flag(false));
    if (show.rewarded)
    {
        Send("onRewardedAdDidClosedWithResultEvent", Flag(completed));
        Send(mRewardedAds.IsAdReady() ? "onRewardedAdIsReadyEvent" : "onRewardedAdIsNotReadyEvent");
    }
    else
        Send("onClosedEvent", VelaEventSystem::LocationMessage(show.location, 0));
}

void SandboxSdk::OnAdCloseClicked()
{
    if (mAd)
        EndAd(mAd->elapsed >= mScenario.adSeconds);
}

bool VelaRewardedAds::IsAdReady() const
{
    return mSdk.mSetUp && mSdk.IsOnline() && !mSdk.mAd && mSdk.mScreen == SandboxSdk::Screen::None &&
           mSdk.mScenario.rewarded.Peek() != AdOutcome::NoFill;
}

bool VelaRewardedAds::ShowAd()
{
    if (!IsAdReady())
    {
        // A no-fill entry is used up by the request it failed.
        if (mSdk.mScenario.rewarded.Peek() == AdOutcome::NoFill)
            mSdk.mScenario.rewarded.Take();
        VelaUtils::NativeLog("SandboxSdk - rewarded ad: no fill");
        return false;
    }
    mSdk.StartAd(true, REWARDED_LOCATION);
    return true;
}

void VelaLocationManager::ReportLocation(const std::string& location)
{
    VelaUtils::NativeLog("SandboxSdk - ReportLocation " + location);
}

bool VelaLocationManager::IsLocationReady(const std::string& location) const
{
    if (!mSdk.mSetUp || !mSdk.IsOnline() || mSdk.mScreen != SandboxSdk::Screen::None)
        return false;
    if (location == MORE_APPS)
        return true;
    return !mSdk.AdsRemoved() && mSdk.mScenario.interstitial.Peek() != AdOutcome::NoFill;
}

void VelaLocationManager::Show(const std::string& location)
{
    if (!IsLocationReady(location))
    {
        if (location != MORE_APPS && mSdk.mScenario.interstitial.Peek() == AdOutcome::NoFill)
            mSdk.mScenario.interstitial.Take();
        // Nothing to show: closed at once, so nobody waits for a screen that never comes.
        mSdk.Send("onClosedEvent", VelaEventSystem::LocationMessage(location, 0));
        return;
    }
    if (location == MORE_APPS)
    {
        mSdk.ShowScreen(SandboxSdk::Screen::MoreApps, "More games",
                        "The publisher's other games would be listed here.\n\nThis is the sandbox SDK: "
                        "nothing is opened.");
        mSdk.Send("pauseGameMusicEvent", Flag(true));
        mSdk.Send("onShownEvent", VelaEventSystem::LocationMessage(location, 0));
        return;
    }
    mSdk.StartAd(false, location);
}

// [SECTION] Billing

void VelaBilling::InitBilling()
{
    mSdk.mBillingStarted = true;
}

void VelaBilling::PurchaseItem(const std::string& id)
{
    mSdk.StartPurchase(id);
}

void VelaBilling::RestorePurchases()
{
    mSdk.Restore();
}

bool VelaBilling::IsPurchased(const std::string& id) const
{
    const SandboxProduct* product = SandboxSdk::FindProduct(id);
    return product && mSdk.mStore.IsOwned(product->mainId);
}

std::string VelaBilling::GetLocalizedPriceString(const std::string& id) const
{
    const SandboxProduct* product = SandboxSdk::FindProduct(id);
    return product ? product->price : std::string();
}

std::string VelaBilling::GetMainId(const std::string& id) const
{
    const SandboxProduct* product = SandboxSdk::FindProduct(id);
    return product ? product->mainId : id;
}

void SandboxSdk::StartPurchase(const std::string& id)
{
    const SandboxProduct* product = FindProduct(id);
    if (!product)
    {
        PurchaseIAPResult result;
        result.purchasedItem.id = id;
        result.purchasedItem.name = id;
        result.result = PurchaseIAPResultCode::Failed;
        result.error = BillerErrors::PAYMENT_DECLINED;
        Send("onBillingPurchased", VelaEventSystem::PurchaseMessage(result));
        return;
    }
    if (!mBillingStarted || mScreen != Screen::None)
        return ReportPurchase(*product, PurchaseIAPResultCode::Failed, BillerErrors::PAYMENT_DECLINED);
    if (!IsOnline())
        return ReportPurchase(*product, PurchaseIAPResultCode::Failed, BillerErrors::NETWORK_UNAVAILABLE);
    if (!product->consumable && mStore.IsOwned(product->mainId))
        return ReportPurchase(*product, PurchaseIAPResultCode::Failed, BillerErrors::ITEM_ALREADY_OWNED);
    mSheet = PurchaseSheet{product, mScenario.purchase.Take(), 0};
    ShowScreen(Screen::PurchaseSheet);
}

void SandboxSdk::OnBuyClicked()
{
    if (!mSheet)
        return;
    PurchaseSheet sheet = *mSheet;
    if (sheet.outcome == PurchaseOutcome::Cancelled)
        return OnCancelClicked();
    mSheet.reset();
    CloseScreen();
    switch (sheet.outcome)
    {
    case PurchaseOutcome::Failed:
        ReportPurchase(*sheet.product, PurchaseIAPResultCode::Failed, BillerErrors::PAYMENT_DECLINED);
        break;
    case PurchaseOutcome::Pending:
    {
        // Paid but not yet confirmed: kept in the store, so a game that quits meanwhile hears of it
        // at its next start.
        mStore.AddPending(sheet.product->mainId);
        SaveStore();
        VelaUtils::NativeLog("SandboxSdk - purchase pending: " + sheet.product->mainId);
        const std::string id = sheet.product->mainId;
        After(mScenario.pendingSeconds, [this, id] { CompletePurchase(id); });
        break;
    }
    default:
        mStore.AddPending(sheet.product->mainId);
        SaveStore();
        CompletePurchase(sheet.product->mainId);
        break;
    }
}

void SandboxSdk::OnCancelClicked()
{
    if (!mSheet)
        return;
    const SandboxProduct& product = *mSheet->product;
    mSheet.reset();
    CloseScreen();
    ReportPurchase(product, PurchaseIAPResultCode::Cancelled, BillerErrors::USER_CANCELLED);
}

void SandboxSdk::ReportPurchase(const SandboxProduct& product, PurchaseIAPResultCode code, BillerErrors error)
{
    PurchaseIAPResult result;
    result.purchasedItem.id = product.sku;
    result.purchasedItem.name = product.name;
    result.purchasedItem.localizedPrice = product.price;
    result.purchasedItem.isConsumable = product.consumable;
    result.result = code;
    result.error = error;
    Send("onBillingPurchased", VelaEventSystem::PurchaseMessage(result));
}

void SandboxSdk::CompletePurchase(const std::string& id)
{
    const SandboxProduct* product = FindProduct(id);
    // Reported once: the pending entry goes as the report is queued.
    if (!product || !mStore.RemovePending(product->mainId))
        return;
    if (!product->consumable)
        mStore.AddOwned(product->mainId);
    SaveStore();
    ReportPurchase(*product, PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR);
    if (AdsRemoved() && mBannerWanted)
        ShowBanner();
}

void SandboxSdk::Restore()
{
    if (!IsOnline() || !mScenario.restoreSucceeds)
    {
        Send("onBillingPurchaseRestored", Flag(false));
        return;
    }
    for (const SandboxProduct& product : Catalogue())
        if (!product.consumable && mStore.IsOwned(product.mainId))
            ReportPurchase(product, PurchaseIAPResultCode::Success, BillerErrors::NO_ERROR);
    Send("onBillingPurchaseRestored", Flag(true));
}

// [SECTION] Social

void VelaSocial::Init()
{
    if (mSdk.mScenario.signInAtStart)
        mSdk.StartSignIn(true);
}

void VelaSocial::Authenticate()
{
    mSdk.StartSignIn(false);
}

void VelaSocial::SignOut()
{
    mSdk.mSignedIn = false;
}

bool VelaSocial::IsAuthenticated() const
{
    return mSdk.mSignedIn;
}

bool VelaSocial::ReportProgress(const std::string& achievementId, double progress)
{
    if (!mSdk.mSignedIn || !mSdk.IsOnline() || !std::isfinite(progress))
        return false;
    mSdk.mStore.ReportProgress(achievementId, std::clamp(progress, 0.0, 100.0));
    mSdk.SaveStore();
    return true;
}

void VelaSocial::ShowAchievements()
{
    mSdk.ShowAchievements();
}

void VelaSocial::SetPlayerScore(const std::string& leaderboardId, std::int64_t score)
{
    if (!mSdk.mSignedIn)
        return;
    mSdk.mStore.SubmitScore(leaderboardId, score);
    mSdk.SaveStore();
}

void VelaSocial::ShowLeaderboard()
{
    mSdk.ShowLeaderboard();
}

void SandboxSdk::StartSignIn(bool silent)
{
    if (silent)
    {
        const bool success = mScenario.login.Take() == LoginOutcome::Success;
        After(SILENT_SIGN_IN_SECONDS, [this, success] { FinishSignIn(success && IsOnline()); });
        return;
    }
    if (mScreen != Screen::None)
        return Send("onSocialAuthenticate", Flag(false));
    ShowScreen(Screen::SignIn, "Sign in",
               "Sign in to the sandbox game services as \"Sandbox Player\"?\n\nNo account is used: this is "
               "the sandbox SDK.");
}

void SandboxSdk::FinishSignIn(bool success)
{
    if (success)
        mSignedIn = true;
    Send("onSocialAuthenticate", Flag(success));
}

void SandboxSdk::ShowLeaderboard()
{
    if (mScreen != Screen::None)
        return;
    // The player's own best beside three fixed sandbox testers, so the ranking reads as a leaderboard.
    std::vector<std::pair<std::int64_t, std::string>> rows{
        {40, "Sandbox tester A"}, {25, "Sandbox tester B"}, {10, "Sandbox tester C"}};
    std::string body;
    if (!mSignedIn)
        body = "Not signed in: your scores are not kept.\n\n";
    std::int64_t best = 0;
    for (const auto& [board, score] : mStore.Scores())
        best = std::max(best, score);
    if (mSignedIn || best > 0)
        rows.emplace_back(best, "You (Sandbox Player)");
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    int rank = 1;
    for (const auto& [score, name] : rows)
        body += engine::Format("{0}.  {1}  -  level {2}\n", rank++, name, score);
    ShowScreen(Screen::Leaderboard, "Leaderboard", body);
}

void SandboxSdk::ShowAchievements()
{
    if (mScreen != Screen::None)
        return;
    std::string body;
    if (!mSignedIn)
        body = "Not signed in: progress is not kept.\n\n";
    for (const auto& [id, name] : mOptions.AchievementNames)
    {
        auto it = mStore.Achievements().find(id);
        const int progress = it == mStore.Achievements().end() ? 0 : int(it->second);
        body += engine::Format("{0}  {1}  {2}%\n", progress >= 100 ? "[x]" : "[ ]", name, progress);
    }
    if (mOptions.AchievementNames.empty())
        for (const auto& [id, progress] : mStore.Achievements())
            body += engine::Format("{0}  {1}%\n", id, int(progress));
    ShowScreen(Screen::Achievements, "Achievements", body);
}

// [SECTION] Consent, rate us, banners, life cycle

bool VelaConsent::ShouldShowPrivacyPolicyOption() const
{
    return mSdk.mScenario.privacySettings;
}

void VelaConsent::ShowPrivacySettings()
{
    if (mSdk.mScreen != SandboxSdk::Screen::None)
        return;
    const std::string& consent = mSdk.mStore.Consent();
    mSdk.ShowScreen(SandboxSdk::Screen::PrivacySettings, "Privacy settings",
                    "Personalised ads and analytics in the sandbox.\n\nCurrent choice: " +
                        (consent.empty() ? std::string("not asked yet") : consent) + ".");
}

void VelaRateUs::Show(bool userAction)
{
    VelaUtils::NativeLog(
        engine::Format("SandboxSdk - rate us (user action: {0})", userAction ? "yes" : "no"));
    if (mSdk.mScreen != SandboxSdk::Screen::None)
        return;
    mSdk.ShowScreen(SandboxSdk::Screen::RateUs, "Enjoying Loopway?",
                    "Rate it in the store.\n\nThis is the sandbox SDK: no store page opens.");
}

void VelaBanners::Show()
{
    mSdk.mBannerWanted = true;
    mSdk.ShowBanner();
}

void SandboxSdk::ShowBanner()
{
    const int height = AdsRemoved() || !IsOnline() ? 0 : mScenario.bannerHeight;
    AnnounceBanner(height);
}

void SandboxSdk::AnnounceBanner(int height)
{
    if (height == mBannerHeight)
        return;
    mBannerHeight = height;
    Send(BANNER_CALL, std::to_string(height));
    RefreshOverlay();
}

void VelaAppLifeCycle::SetConfigParams(int sessionTime, int restartTime, int velaReadyTimeout)
{
    VelaUtils::NativeLog(engine::Format("SandboxSdk - SetConfigParams {0}, {1}, {2}", sessionTime,
                                        restartTime, velaReadyTimeout));
}

// [SECTION] Analytics and the remote decision

void VelaAnalytics::LogEvent(int targets, const std::string& eventName, const EventParameters& parameters,
                             bool timed)
{
    (void)targets;
    (void)timed;
    if (mSdk.mOptions.AnalyticsSink)
        mSdk.mOptions.AnalyticsSink(eventName, parameters);
    else if (engine::Log::IsEnabled(engine::LogLevel::Info))
    {
        mLine.assign("analytics ").append(eventName).append(" - ");
        JsonUtils::AppendJsonString(mLine, parameters);
        engine::Log::Info(LOG_SOURCE, mLine);
    }
}

bool VelaAnalytics::RequestEngagement(const std::string& decisionPoint, const EventParameters& parameters)
{
    (void)parameters;
    return mSdk.StartEngagement(decisionPoint);
}

bool SandboxSdk::StartEngagement(const std::string& decisionPoint)
{
    const SandboxScenario::Engagement& engagement = mScenario.engagement;
    if (!mSetUp || engagement.failure == EngagementFailure::Refused)
    {
        ++mEngagementRefusals;
        return false;
    }
    // What the SDK sends when the answer does not come in time: its cached default, no parameters.
    std::string variant = "default";
    if (auto params = engagement.answer.find("eventParams");
        params != engagement.answer.end() && params->is_object())
        if (auto name = params->find("responseVariantName"); name != params->end() && name->is_string())
            variant = name->get<std::string>();
    const nlohmann::json cached{
        {"eventParams", {{"responseVariantName", variant}, {"isCachedResponse", true}}}};
    const auto answer = [this, decisionPoint](const nlohmann::json& response)
    {
        return [this, decisionPoint, response] {
            Send("OnRequestEngagementCompleteEvent",
                 VelaEventSystem::EngagementMessage(decisionPoint, response));
        };
    };
    switch (engagement.failure)
    {
    case EngagementFailure::NoAnswer:
        After(engagement.timeoutSeconds, answer(cached));
        break;
    case EngagementFailure::Error:
        After(engagement.delaySeconds, answer(nlohmann::json::object()));
        break;
    default:
        if (!IsOnline())
            After(engagement.timeoutSeconds, answer(cached));
        else if (engagement.delaySeconds <= engagement.timeoutSeconds)
            After(engagement.delaySeconds, answer(engagement.answer));
        else
        {
            // Late: the time-out's cached answer first, the real one when it finally comes.
            After(engagement.timeoutSeconds, answer(cached));
            After(engagement.delaySeconds, answer(engagement.answer));
        }
        break;
    }
    return true;
}
} // namespace loopway
