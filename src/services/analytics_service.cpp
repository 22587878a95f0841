#include "services/analytics_service.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "services/json_utils.h"

namespace loopway
{
namespace
{
std::unique_ptr<AnalyticsService>& Slot()
{
    static std::unique_ptr<AnalyticsService> service = std::make_unique<NullAnalyticsService>();
    return service;
}
} // namespace

AnalyticsService& AnalyticsService::Instance()
{
    return *Slot();
}

void AnalyticsService::SetServiceImplementation(std::unique_ptr<AnalyticsService> service)
{
    LOOPWAY_ASSERT(service != nullptr, "AnalyticsService::SetServiceImplementation needs an implementation");
    Slot() = std::move(service);
}

void NullAnalyticsService::LogEvent(const std::string& eventName, const EventParameters& eventParameters)
{
    engine::Log::Info("AnalyticsService",
                      engine::Format("{0} - {1}", eventName, JsonUtils::ToJsonString(eventParameters)));
}
} // namespace loopway
