#include "services/vela/vela_services.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/preference_keys.h"
#include "services/sandbox_sdk/vela_event_system.h"
#include "services/sandbox_sdk/vela_mgr.h"

namespace loopway
{
// [SECTION] Analytics

void VelaAnalyticsService::LogEvent(const std::string& eventName, const EventParameters& eventParameters)
{
    VelaMgr::Analytics().LogEvent(VelaAnalytics::ANALYTICS_TARGET_DELTA_DNA, eventName, eventParameters,
                                  false);
}

// [SECTION] Purchases

VelaIapService::VelaIapService()
{
    VelaEventSystem& hub = VelaEventSystem::Instance();
    mReadyHandle = hub.onVelaReady.Add([this] { OnVelaReady(); });
    mPurchasedHandle = hub.onBillingPurchased.Add([this](const PurchaseIAPResult& r) { OnItemPurchased(r); });
    mRestoredHandle = hub.onBillingPurchaseRestored.Add([this](bool ok) { OnPurchasesRestored(ok); });
}

VelaIapService::~VelaIapService()
{
    VelaEventSystem& hub = VelaEventSystem::Instance();
    hub.onVelaReady.Remove(mReadyHandle);
    hub.onBillingPurchased.Remove(mPurchasedHandle);
    hub.onBillingPurchaseRestored.Remove(mRestoredHandle);
}

bool VelaIapService::IsPurchased(IapItem item) const
{
    const std::string& id = GetItemId(item);
    return !id.empty() && VelaMgr::Billing().IsPurchased(id);
}

std::string VelaIapService::GetItemPrice(IapItem item) const
{
    const std::string& id = GetItemId(item);
    return id.empty() ? std::string() : VelaMgr::Billing().GetLocalizedPriceString(id);
}

void VelaIapService::InitiatePurchaseImpl(IapItem item)
{
    VelaMgr::Billing().PurchaseItem(GetItemId(item));
}

void VelaIapService::RestorePurchasesImpl()
{
    VelaMgr::Billing().RestorePurchases();
}

void VelaIapService::OnVelaReady()
{
    NotifyIapServiceReady();
}

void VelaIapService::OnItemPurchased(const PurchaseIAPResult& r)
{
    VelaUtils::NativeLog(
        engine::Format("TEST:: VelaIapService -> OnItemPurchased -> error = {0}, result = {1}, "
                       "id = {2}, name = {3}",
                       int(r.error), int(r.result), r.purchasedItem.id, r.purchasedItem.name));
    if (r.result != PurchaseIAPResultCode::Success || r.error != BillerErrors::NO_ERROR)
        return;
    if (r.purchasedItem.id.find("starterpack") != std::string::npos)
    {
        if (engine::Preferences::GetInt(PreferenceKeys::IS_STARTER_PACK_RESTORED, 0) != 0)
        {
            VelaUtils::NativeLog("TEST:: VelaIapService -> OnItemPurchased -> RETURN - " +
                                 r.purchasedItem.id + " is already purchased/restored");
            return;
        }
        engine::Preferences::SetInt(PreferenceKeys::IS_STARTER_PACK_RESTORED, 1);
    }
    if (std::optional<IapItem> item = GetItemById(VelaMgr::Billing().GetMainId(r.purchasedItem.id)))
        NotifyPurchaseComplete(*item);
}

void VelaIapService::OnPurchasesRestored(bool isSuccess)
{
    if (isSuccess)
        NotifyRestoreSuccessful();
}

// [SECTION] Rewarded videos

VelaRvService::VelaRvService()
{
    mClosedHandle = VelaEventSystem::Instance().onRewardedAdDidClosedWithResultEvent.Add(
        [this](bool isSuccess) { OnRewardedAdClosedWithResult(isSuccess); });
}

VelaRvService::~VelaRvService()
{
    VelaEventSystem::Instance().onRewardedAdDidClosedWithResultEvent.Remove(mClosedHandle);
}

bool VelaRvService::IsRvAvailableImpl()
{
    return VelaMgr::RewardedAds().IsAdReady();
}

void VelaRvService::ShowRvImpl(RvCallback callback)
{
    mCallback = std::move(callback);
    if (!VelaMgr::RewardedAds().ShowAd())
    {
        RvCallback stored = std::move(mCallback);
        mCallback = nullptr;
        if (stored)
            stored(false);
    }
}

void VelaRvService::OnRewardedAdClosedWithResult(bool isSuccess)
{
    // Taken and cleared before it runs: it may start the next video.
    RvCallback stored = std::move(mCallback);
    mCallback = nullptr;
    if (stored)
        stored(isSuccess);
}

// [SECTION] Interstitials

VelaInterstitialService::VelaInterstitialService()
{
    mClosedHandle = VelaEventSystem::Instance().onClosedEvent.Add(
        [this](const std::string& location, std::int64_t attributes)
        { OnLocationClosed(location, attributes); });
}

VelaInterstitialService::~VelaInterstitialService()
{
    VelaEventSystem::Instance().onClosedEvent.Remove(mClosedHandle);
}

void VelaInterstitialService::ShowInterstitial(const std::string& location, InterstitialCallback callback)
{
    mLocation = location;
    mCallback = std::move(callback);
    if (IsLocationAllowed(location))
    {
        VelaLocationManager& locations = VelaMgr::LocationManager();
        locations.ReportLocation(location);
        if (locations.IsLocationReady(location))
        {
            locations.Show(location);
            return;
        }
    }
    Complete();
}

void VelaInterstitialService::OnLocationClosed(const std::string& location, std::int64_t)
{
    if (!mLocation.empty() && location == mLocation)
        Complete();
}

void VelaInterstitialService::Complete()
{
    InterstitialCallback callback = std::move(mCallback);
    mLocation.clear();
    mCallback = nullptr;
    if (callback)
        callback();
}

// [SECTION] Login and achievements

VelaGpgsLoginService::VelaGpgsLoginService()
{
    mAuthenticateHandle = VelaEventSystem::Instance().onSocialAuthenticate.Add(
        [this](bool isSuccess) { OnSocialAuthenticate(isSuccess); });
}

VelaGpgsLoginService::~VelaGpgsLoginService()
{
    VelaEventSystem::Instance().onSocialAuthenticate.Remove(mAuthenticateHandle);
}

bool VelaGpgsLoginService::IsLoggedIn() const
{
    return VelaMgr::Social().IsAuthenticated();
}

void VelaGpgsLoginService::Login()
{
    VelaMgr::Social().Authenticate();
}

void VelaGpgsLoginService::Logout()
{
    VelaMgr::Social().SignOut();
    NotifyLoggedOut();
}

void VelaGpgsLoginService::OnSocialAuthenticate(bool isSuccess)
{
    if (isSuccess)
        NotifyLoggedIn();
}

void VelaSocialAchievementsService::UnlockAchievement(const std::string& achievementKey, float progress,
                                                      const std::string& prefKey)
{
    if (!VelaMgr::Social().ReportProgress(achievementKey, double(progress)))
        return;
    engine::Preferences::SetFloat(prefKey, progress);
    engine::Preferences::Save();
}

void VelaSocialAchievementsService::ShowAchievementsImpl()
{
    VelaMgr::Social().ShowAchievements();
}
} // namespace loopway
