#include "services/interstitial_service.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace loopway
{
namespace
{
std::unique_ptr<InterstitialService>& Slot()
{
    static std::unique_ptr<InterstitialService> service = std::make_unique<NullInterstitialService>();
    return service;
}
} // namespace

InterstitialService& InterstitialService::Instance()
{
    return *Slot();
}

void InterstitialService::SetServiceImplementation(std::unique_ptr<InterstitialService> service)
{
    LOOPWAY_ASSERT(service != nullptr,
                   "InterstitialService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
}

bool InterstitialService::IsLocationAllowed(std::string_view location)
{
    for (std::string_view notAllowed : NOT_ALLOWED_LOCATIONS)
        if (location == notAllowed)
            return false;
    return true;
}

void NullInterstitialService::ShowInterstitial(const std::string& location, InterstitialCallback callback)
{
    if (IsLocationAllowed(location) && engine::Log::IsEnabled(engine::LogLevel::Info))
    {
        mLine.assign("Showing interstitial: ").append(location);
        engine::Log::Info("InterstitialService", mLine);
    }
    // Taken and cleared before the call, so it runs once even if it re-enters.
    InterstitialCallback pending = std::move(callback);
    callback = nullptr;
    if (pending)
        pending();
}
} // namespace loopway
