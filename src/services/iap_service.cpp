#include "services/iap_service.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "services/reachability.h"

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "IapService";

std::unique_ptr<IapService>& Slot()
{
    static std::unique_ptr<IapService> service;
    return service;
}
} // namespace

IapService::IapService()
    : ITEM_IDS{"noads", "hundredcoins", "fourhundredcoins", "twothusandscins", "starterpack"},
      NO_ADS_ITEMS{IapItem::NoAds, IapItem::StarterPack}
{
}

IapService& IapService::Instance()
{
    // Installed first, announced after: a listener of the announcement may ask for the instance.
    if (!Slot())
        SetServiceImplementation(std::make_unique<NullIapService>());
    return *Slot();
}

void IapService::SetServiceImplementation(std::unique_ptr<IapService> service)
{
    LOOPWAY_ASSERT(service != nullptr, "IapService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
    Slot()->OnInstalled();
}

void IapService::RestorePurchases()
{
    if (!Reachability::IsInternetReachable())
    {
        engine::Log::Info(LOG_SOURCE, "RestorePurchases: no internet connection, nothing restored");
        return;
    }
    RestorePurchasesImpl();
}

const std::string& IapService::GetItemId(IapItem item) const
{
    const auto index = std::size_t(item);
    LOOPWAY_ASSERT(index < ITEM_COUNT, "GetItemId: not an IapItem value");
    return ITEM_IDS[index];
}

std::optional<IapItem> IapService::GetItemById(std::string_view itemId) const
{
    for (std::size_t i = 0; i < ITEM_COUNT; ++i)
        if (ITEM_IDS[i] == itemId)
            return IapItem(int(i));
    return std::nullopt;
}

bool IapService::AreAdsDisabled() const
{
    for (IapItem item : NO_ADS_ITEMS)
        if (IsPurchased(item))
            return true;
    return false;
}

void IapService::NotifyIapServiceReady()
{
    engine::Log::Info(LOG_SOURCE, "NotifyIapServiceReady");
    OnIapServiceReady.Raise();
}

void IapService::NotifyPurchaseComplete(IapItem item)
{
    engine::Log::Info(LOG_SOURCE, engine::Format("NotifyPurchaseComplete: {0}", int(item)));
    OnPurchaseComplete.Raise(item);
}

void IapService::NotifyRestoreSuccessful()
{
    engine::Log::Info(LOG_SOURCE, "NotifyRestoreSuccessful");
    OnRestoreSuccessful.Raise();
}

// --- NullIapService

void NullIapService::OnInstalled()
{
    OnIapServiceReady.Raise();
}

bool NullIapService::IsPurchased(IapItem) const
{
    return false;
}

std::string NullIapService::GetItemPrice(IapItem) const
{
    return "$0.01";
}

void NullIapService::InitiatePurchaseImpl(IapItem item)
{
    OnPurchaseComplete.Raise(item);
}

void NullIapService::RestorePurchasesImpl()
{
    OnRestoreSuccessful.Raise();
}
} // namespace loopway
