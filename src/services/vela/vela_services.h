#pragma once
// The service facades served by the publisher SDK (VelaMgr, VelaEventSystem). Start-up creates them
// once, after the SDK has set up, and installs them in place of the null services. Each subscribes to
// the event hub in its constructor; its connections end the subscriptions when it goes.
// Everything runs on the main thread, where the SDK delivers its events.

#include "engine/core/event.h"
#include "services/analytics_service.h"
#include "services/gpgs_login_service.h"
#include "services/iap_service.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "services/sandbox_sdk/vela_types.h"
#include "services/social_achievements_service.h"

#include <string>

namespace loopway
{
class VelaAnalyticsService final : public AnalyticsService
{
  public:
    /// To the SDK's analytics, target 2 (ANALYTICS_TARGET_DELTA_DNA), parameters unchanged, untimed.
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override;
};

/// Purchases through the SDK's billing. The starter pack is granted at most once per installation
/// ("isStarterPackRestored"), even when a restore reports it again; coin packs on every successful
/// report; a cancelled, failed or erroneous report grants nothing.
class VelaIapService final : public IapService
{
  public:
    VelaIapService();

    bool IsPurchased(IapItem item) const override;
    std::string GetItemPrice(IapItem item) const override;

    void OnVelaReady();
    void OnItemPurchased(const PurchaseIAPResult& result);
    void OnPurchasesRestored(bool isSuccess);

  protected:
    void InitiatePurchaseImpl(IapItem item) override;
    void RestorePurchasesImpl() override;

  private:
    engine::EventConnections mSubscriptions;
};

/// Rewarded videos through the SDK. One video at a time: a second request before the first has
/// closed replaces the stored callback.
class VelaRvService final : public RvService
{
  public:
    VelaRvService();

    void OnRewardedAdClosedWithResult(bool isSuccess);

  protected:
    bool IsRvAvailableImpl() override;
    void ShowRvImpl(RvCallback callback) override;

  private:
    RvCallback mCallback;
    engine::EventConnection mClosedConnection;
};

/// Interstitials through the SDK's location manager: only allowed and ready locations are shown;
/// every other request completes at once. The one request in progress completes when the SDK
/// closes that same location.
class VelaInterstitialService final : public InterstitialService
{
  public:
    VelaInterstitialService();

    void ShowInterstitial(const std::string& location, InterstitialCallback callback) override;
    void OnLocationClosed(const std::string& location, std::int64_t attributes);

  private:
    void Complete();

    std::string mLocation;
    InterstitialCallback mCallback;
    engine::EventConnection mClosedConnection;
};

/// Game-services login through the SDK: Login's outcome arrives later; a failure raises nothing.
class VelaGpgsLoginService final : public GpgsLoginService
{
  public:
    VelaGpgsLoginService();

    bool IsLoggedIn() const override;
    void Login() override;
    void Logout() override;
    void OnSocialAuthenticate(bool isSuccess);

  private:
    engine::EventConnection mAuthenticateConnection;
};

/// Achievements through the SDK: progress is stored locally only once the SDK has recorded it.
class VelaSocialAchievementsService final : public SocialAchievementsService
{
  public:
    void UnlockAchievement(const std::string& achievementKey, float progress,
                           const std::string& prefKey) override;

  protected:
    void ShowAchievementsImpl() override;
};
} // namespace loopway
