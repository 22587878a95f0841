#include "services/gpgs_login_service.h"

#include "engine/core/assert.h"

namespace loopway
{
namespace
{
std::unique_ptr<GpgsLoginService>& Slot()
{
    static std::unique_ptr<GpgsLoginService> service = std::make_unique<NullGpgsLoginService>();
    return service;
}
} // namespace

GpgsLoginService& GpgsLoginService::Instance()
{
    return *Slot();
}

void GpgsLoginService::SetServiceImplementation(std::unique_ptr<GpgsLoginService> service)
{
    LOOPWAY_ASSERT(service != nullptr, "GpgsLoginService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
}

void NullGpgsLoginService::Login()
{
    mIsLoggedIn = true;
    NotifyLoggedIn();
}

void NullGpgsLoginService::Logout()
{
    mIsLoggedIn = false;
    NotifyLoggedOut();
}
} // namespace loopway
