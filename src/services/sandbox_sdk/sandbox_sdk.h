#pragma once
// SandboxSdk: our own stand-in for the publisher SDK, behaving like a vendor's test sandbox and marked
// as one on every screen it shows. It serves VelaMgr's services:
//   - rewarded videos and interstitials: a full-screen test ad with a countdown and a close button
//     (closing before the end gives no reward), or no fill;
//   - purchases: a sheet with the catalogue's price and Buy / Cancel; success, cancelled, failed, or
//     pending then success; non-consumables and unreported purchases are kept in its own store
//     (SandboxStore), which also answers IsPurchased and restores; once no-ads is owned it shows no
//     interstitials and no banner;
//   - social: sign-in that succeeds or fails, achievements and a local leaderboard on an overlay;
//   - rate us, more apps, privacy settings: small dialogs; consent decides the menu's privacy mode;
//   - the remote decision "needGLD": answered from the scenario's file after a delay, with a time-out
//     and failures;
//   - reachability: the platform's answer, unless the scenario forces the device offline;
//   - a banner strip whose height goes out through KexBanners.
// What it answers is chosen ahead by a SandboxScenario; with autoAnswer set, its screens answer
// themselves (headless runs and tests), otherwise the player taps.
//
// Threads: everything runs on the main thread. Results are never delivered inside the call that
// asked for them: they are queued as the native side's calls (operation name + message) and sent
// through the host-sync delegate at the SDK's next Update, once per frame (SandboxDriver).

#include "services/event_parameters.h"
#include "services/sandbox_sdk/sandbox_scenario.h"
#include "services/sandbox_sdk/sandbox_store.h"
#include "services/sandbox_sdk/vela_mgr.h"
#include "services/sandbox_sdk/vela_types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loopway
{
namespace engine
{
class SceneObject;
class World;
} // namespace engine
struct SandboxOverlay;

/// One product of the sandbox's catalogue.
struct SandboxProduct
{
    std::string mainId; // the game's identifier ("noads")
    std::string sku;    // the store's identifier, as purchase reports carry it
    std::string name;
    std::string price; // localised text
    bool consumable = true;
};

struct SandboxSdkOptions
{
    SandboxScenario Scenario;
    /// The scenario file, for messages; empty: the defaults.
    std::string ScenarioPath;
    /// The sandbox store's file; empty: kept in memory (nothing survives the process).
    std::string StorePath;
    /// Where the screens are built (null: no screens; answers still follow the scenario).
    engine::World* World = nullptr;
    /// The layer the screens' canvas draws on (added with draw order 100 when the World lacks it).
    std::string UiLayer = "UI";
    /// Where analytics events go; empty: the debug log.
    std::function<void(const std::string& name, const EventParameters& parameters)> AnalyticsSink;
    /// The platform's internet test; empty: always reachable.
    std::function<bool()> PlatformReachability;
    /// The game-services identifiers of the achievements, for the achievements overlay's names.
    std::vector<std::pair<std::string, std::string>> AchievementNames;
};

class SandboxSdk
{
  public:
    /// What the sandbox shows on top of the game.
    enum class Screen
    {
        None,
        Ad,
        PurchaseSheet,
        SignIn,
        RateUs,
        MoreApps,
        PrivacySettings,
        Leaderboard,
        Achievements,
    };

    explicit SandboxSdk(SandboxSdkOptions options);
    ~SandboxSdk();
    SandboxSdk(const SandboxSdk&) = delete;
    SandboxSdk& operator=(const SandboxSdk&) = delete;

    /// Checks the store file; a fault there (or a scenario that says so) makes set-up fail, with one
    /// error naming the file. The store file is then left exactly as it was.
    bool Setup();
    bool IsSetUp() const { return mSetUp; }
    void AppIsReady();
    /// Closes the sandbox's own screen as its back button would; false when none is up.
    bool OnBackPressed();

    /// The app came back to the foreground: raises onResumeEvent.
    void OnAppResumed();
    /// Advances timers by `seconds` and sends what is due (main thread, once per frame).
    void Update(float seconds);

    /// The platform's answer, unless forced offline.
    bool IsOnline() const;
    void SetForcedOffline(bool offline) { mForcedOffline = offline; }
    bool IsForcedOffline() const { return mForcedOffline; }

    /// The device's internet test as the game should see it: `platform` (empty: reachable) unless the
    /// installed sandbox forces the device offline.
    static std::function<bool()> ReachabilityWithSwitch(std::function<bool()> platform);

    Screen ShownScreen() const { return mScreen; }
    /// The screens' objects (null without a World).
    const SandboxOverlay* Overlay() const { return mOverlay.get(); }
    const SandboxStore& Store() const { return mStore; }
    const SandboxScenario& Scenario() const { return mScenario; }
    /// The banner height last announced through KexBanners.
    int BannerHeight() const { return mBannerHeight; }
    /// Names of the native side's calls sent so far (operation names), oldest first.
    const std::vector<std::string>& SentCalls() const { return mSentCalls; }
    /// Remaining seconds of the ad on screen (0 when none).
    float AdSecondsLeft() const;

    /// The catalogue.
    static const std::vector<SandboxProduct>& Catalogue();
    static const SandboxProduct* FindProduct(const std::string& idOrSku);

    // --- The player's answers (the screens' buttons; tests may call them directly) -------------
    void OnAdCloseClicked();
    void OnBuyClicked();
    void OnCancelClicked();
    /// The dialog's main button (sign in, rate, accept, close).
    void OnDialogConfirmClicked();
    /// The dialog's second button (not now, reject).
    void OnDialogDismissClicked();

    // --- VelaMgr's services ------------------------------------------------------------------
    VelaAppLifeCycle mAppLifeCycle{*this};
    VelaBilling mBilling{*this};
    VelaRewardedAds mRewardedAds{*this};
    VelaLocationManager mLocationManager{*this};
    VelaAnalytics mAnalytics{*this};
    VelaSocial mSocial{*this};
    VelaConsent mConsent{*this};
    VelaRateUs mRateUs{*this};
    VelaBanners mBanners{*this};

  private:
    friend class VelaAppLifeCycle;
    friend class VelaBilling;
    friend class VelaRewardedAds;
    friend class VelaLocationManager;
    friend class VelaAnalytics;
    friend class VelaSocial;
    friend class VelaConsent;
    friend class VelaRateUs;
    friend class VelaBanners;

    struct AdShow
    {
        bool rewarded = false;
        std::string location;
        AdOutcome outcome = AdOutcome::Watch;
        float elapsed = 0;
    };
    struct PurchaseSheet
    {
        const SandboxProduct* product = nullptr;
        PurchaseOutcome outcome = PurchaseOutcome::Success;
        float elapsed = 0;
    };
    struct Timer
    {
        float seconds = 0;
        std::function<void()> action;
    };

    /// Queues one call of the native side for the next Update.
    void Send(std::string operation, std::string message = {});
    void After(float seconds, std::function<void()> action);
    void SaveStore();
    bool AdsRemoved() const;

    void ShowScreen(Screen screen, const std::string& title = {}, const std::string& body = {});
    void CloseScreen();
    void RefreshOverlay();

    void StartAd(bool rewarded, const std::string& location);
    void EndAd(bool completed);
    void StartPurchase(const std::string& id);
    void ReportPurchase(const SandboxProduct& product, PurchaseIAPResultCode code, BillerErrors error);
    void CompletePurchase(const std::string& sku);
    void Restore();
    void StartSignIn(bool silent);
    void FinishSignIn(bool success);
    void ShowBanner();
    void AnnounceBanner(int height);
    bool StartEngagement(const std::string& decisionPoint);
    void ShowLeaderboard();
    void ShowAchievements();
    void AutoAnswer();

    SandboxScenario mScenario;
    std::string mScenarioPath;
    SandboxStore mStore;
    SandboxSdkOptions mOptions;
    bool mSetUp = false;
    bool mReadyAnnounced = false;
    bool mForcedOffline = false;
    bool mSignedIn = false;
    bool mBillingStarted = false;
    bool mBannerWanted = false;
    int mBannerHeight = 0;
    int mEngagementRefusals = 0;
    Screen mScreen = Screen::None;
    float mScreenSeconds = 0;
    // The dialog's texts, for screens asked for before the overlay was built.
    std::string mPendingTitle, mPendingBody;
    std::optional<AdShow> mAd;
    std::optional<PurchaseSheet> mSheet;
    std::vector<Timer> mTimers;
    std::deque<std::pair<std::string, std::string>> mOutbox;
    std::deque<std::pair<std::string, std::string>> mSending; // the frame's share of mOutbox
    std::vector<std::string> mSentCalls;
    std::unique_ptr<SandboxOverlay> mOverlay;
    engine::SceneObject* mDriver = nullptr;
};
} // namespace loopway
