#pragma once
// The publisher SDK as the game reaches it: the manager VelaMgr with its services, the native log
// (VelaUtils) and the banner plugin's height event (KexBanners). Events come through VelaEventSystem.
//
// Behind it sits whatever SDK the app installs (VelaMgr::Install); here that is the sandbox SDK
// (SandboxSdk), a local stand-in with visible test screens. Without an installed SDK, Setup fails and
// the game keeps its null services. Everything is called and delivered on the main thread.

#include "engine/core/event.h"
#include "services/event_parameters.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace loopway
{
class SandboxSdk;

/// The synchronous-call interface the SDK's native side calls into the game with: it invokes the
/// event hub's operations by name (the game's HostSyncDelegate implements it).
class VelaHostSync
{
  public:
    virtual ~VelaHostSync() = default;
    virtual void sendSyncMessage(const std::optional<std::string>& methodName,
                                 const std::string& message) = 0;
    virtual std::optional<std::string> sendSyncMessageWithReturn(const std::optional<std::string>& methodName,
                                                                 const std::string& message) = 0;
};

class VelaAppLifeCycle
{
  public:
    void SetConfigParams(int sessionTime, int restartTime, int velaReadyTimeout);

  private:
    friend class SandboxSdk;
    explicit VelaAppLifeCycle(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaBilling
{
  public:
    void InitBilling();
    /// The result arrives as onBillingPurchased.
    void PurchaseItem(const std::string& id);
    /// Each owned item is reported again as onBillingPurchased, then onBillingPurchaseRestored.
    void RestorePurchases();
    bool IsPurchased(const std::string& id) const;
    /// The catalogue's price text ("$0.99"); empty for an unknown item.
    std::string GetLocalizedPriceString(const std::string& id) const;
    /// The game's identifier of a store product identifier (an unknown one comes back unchanged).
    std::string GetMainId(const std::string& id) const;

  private:
    friend class SandboxSdk;
    explicit VelaBilling(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaRewardedAds
{
  public:
    bool IsAdReady() const;
    /// false: not started. Otherwise onRewardedAdDidClosedWithResultEvent follows.
    bool ShowAd();

  private:
    friend class SandboxSdk;
    explicit VelaRewardedAds(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaLocationManager
{
  public:
    void ReportLocation(const std::string& location);
    bool IsLocationReady(const std::string& location) const;
    /// A shown location later raises onClosedEvent with the same name.
    void Show(const std::string& location);

  private:
    friend class SandboxSdk;
    explicit VelaLocationManager(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaAnalytics
{
  public:
    static constexpr int ANALYTICS_TARGET_DELTA_DNA = 2;

    void LogEvent(int targets, const std::string& eventName, const EventParameters& parameters, bool timed);
    /// true: accepted; the answer arrives as OnRequestEngagementCompleteEvent.
    bool RequestEngagement(const std::string& decisionPoint, const EventParameters& parameters);

  private:
    friend class SandboxSdk;
    explicit VelaAnalytics(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
    std::string mLine; // kept: the next log line reuses its storage
};

class VelaSocial
{
  public:
    void Init();
    /// The outcome arrives as onSocialAuthenticate.
    void Authenticate();
    void SignOut();
    bool IsAuthenticated() const;
    /// true: recorded.
    bool ReportProgress(const std::string& achievementId, double progress);
    void ShowAchievements();
    void SetPlayerScore(const std::string& leaderboardId, std::int64_t score);
    void ShowLeaderboard();

  private:
    friend class SandboxSdk;
    explicit VelaSocial(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaConsent
{
  public:
    bool ShouldShowPrivacyPolicyOption() const;
    void ShowPrivacySettings();

  private:
    friend class SandboxSdk;
    explicit VelaConsent(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaRateUs
{
  public:
    void Show(bool userAction);

  private:
    friend class SandboxSdk;
    explicit VelaRateUs(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaBanners
{
  public:
    void Show();

  private:
    friend class SandboxSdk;
    explicit VelaBanners(SandboxSdk& sdk) : mSdk(sdk) {}
    SandboxSdk& mSdk;
};

class VelaMgr
{
  public:
    /// true: the SDK is usable (an SDK is installed and its set-up worked).
    static bool Setup(const char* language, const char* configJson);
    static void AppIsReady();
    /// true: the SDK consumed the back button (it closed one of its own screens).
    static bool OnBackPressed();
    static bool IsSetUp();

    // The services; only after a successful Setup.
    static VelaAppLifeCycle& AppLifeCycle();
    static VelaBilling& Billing();
    static VelaRewardedAds& RewardedAds();
    static VelaLocationManager& LocationManager();
    static VelaAnalytics& Analytics();
    static VelaSocial& Social();
    static VelaConsent& Consent();
    static VelaRateUs& RateUs();
    static VelaBanners& Banners();

    /// Where the native side sends its calls; null: straight to the event hub's operations.
    static void SetHostSyncDelegate(std::unique_ptr<VelaHostSync> delegate);
    static VelaHostSync* HostSyncDelegate();

    // --- The app's side -------------------------------------------------------------------------
    /// Installs the SDK behind the manager (replacing any other).
    static void Install(std::unique_ptr<SandboxSdk> sdk);
    /// Removes it (with its screens) and the host-sync delegate; its queued events are dropped.
    static void Uninstall();
    /// The installed SDK, or null.
    static SandboxSdk* Installed();

  private:
    static SandboxSdk& Sdk(const char* what);
};

class VelaUtils
{
  public:
    /// One line of the SDK's native log (diagnostics only, never read back).
    static void NativeLog(std::string_view text);
};

/// The banner plugin.
class KexBanners
{
  public:
    /// The banner's height in pixels whenever it changes; 0 when no banner shows.
    static inline engine::Event<int> OnBannerStatusChanged;
};
} // namespace loopway
