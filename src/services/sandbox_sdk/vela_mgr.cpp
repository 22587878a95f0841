#include "services/sandbox_sdk/vela_mgr.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "services/sandbox_sdk/sandbox_sdk.h"

namespace loopway
{
namespace
{
std::unique_ptr<SandboxSdk>& InstalledSdk()
{
    static std::unique_ptr<SandboxSdk> sdk;
    return sdk;
}

std::unique_ptr<VelaHostSync>& Delegate()
{
    static std::unique_ptr<VelaHostSync> delegate;
    return delegate;
}
} // namespace

bool VelaMgr::Setup(const char* language, const char* configJson)
{
    (void)language;
    (void)configJson;
    SandboxSdk* sdk = InstalledSdk().get();
    return sdk && sdk->Setup();
}

void VelaMgr::AppIsReady()
{
    if (IsSetUp())
        InstalledSdk()->AppIsReady();
}

bool VelaMgr::OnBackPressed()
{
    return IsSetUp() && InstalledSdk()->OnBackPressed();
}

bool VelaMgr::IsSetUp()
{
    return InstalledSdk() && InstalledSdk()->IsSetUp();
}

SandboxSdk& VelaMgr::Sdk(const char* what)
{
    LOOPWAY_ASSERT(IsSetUp(), what);
    return *InstalledSdk();
}

VelaAppLifeCycle& VelaMgr::AppLifeCycle()
{
    return Sdk("VelaMgr::AppLifeCycle before a successful Setup").mAppLifeCycle;
}

VelaBilling& VelaMgr::Billing()
{
    return Sdk("VelaMgr::Billing before a successful Setup").mBilling;
}

VelaRewardedAds& VelaMgr::RewardedAds()
{
    return Sdk("VelaMgr::RewardedAds before a successful Setup").mRewardedAds;
}

VelaLocationManager& VelaMgr::LocationManager()
{
    return Sdk("VelaMgr::LocationManager before a successful Setup").mLocationManager;
}

VelaAnalytics& VelaMgr::Analytics()
{
    return Sdk("VelaMgr::Analytics before a successful Setup").mAnalytics;
}

VelaSocial& VelaMgr::Social()
{
    return Sdk("VelaMgr::Social before a successful Setup").mSocial;
}

VelaConsent& VelaMgr::Consent()
{
    return Sdk("VelaMgr::Consent before a successful Setup").mConsent;
}

VelaRateUs& VelaMgr::RateUs()
{
    return Sdk("VelaMgr::RateUs before a successful Setup").mRateUs;
}

VelaBanners& VelaMgr::Banners()
{
    return Sdk("VelaMgr::Banners before a successful Setup").mBanners;
}

void VelaMgr::SetHostSyncDelegate(std::unique_ptr<VelaHostSync> delegate)
{
    Delegate() = std::move(delegate);
}

VelaHostSync* VelaMgr::HostSyncDelegate()
{
    return Delegate().get();
}

void VelaMgr::Install(std::unique_ptr<SandboxSdk> sdk)
{
    InstalledSdk() = std::move(sdk);
}

void VelaMgr::Uninstall()
{
    InstalledSdk().reset();
    Delegate().reset();
}

SandboxSdk* VelaMgr::Installed()
{
    return InstalledSdk().get();
}

void VelaUtils::NativeLog(std::string_view text)
{
    engine::Log::Info("VelaNative", text);
}
} // namespace loopway
