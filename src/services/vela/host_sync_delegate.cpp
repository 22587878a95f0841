#include "services/vela/host_sync_delegate.h"

#include "engine/core/log.h"
#include "services/sandbox_sdk/vela_event_system.h"

namespace loopway
{
namespace
{
constexpr const char* LOG_SOURCE = "HostSyncDelegate";

std::optional<std::string> Argument(const std::string& message)
{
    return message.empty() ? std::nullopt : std::optional<std::string>(message);
}
} // namespace

void HostSyncDelegate::sendSyncMessage(const std::optional<std::string>& methodName,
                                       const std::string& message)
{
    engine::Log::Info(LOG_SOURCE,
                      "HostSyncDelegate::sendSyncMessage - " + methodName.value_or("null") + " - " + message);
    if (!methodName)
        return;
    const VelaEventSystem::Operation* operation = VelaEventSystem::FindOperation(*methodName);
    if (!operation)
        return;
    VelaEventSystem::CallResult result = (*operation)(VelaEventSystem::Instance(), Argument(message));
    if (!result.ok)
        engine::Log::Error(LOG_SOURCE, "HostSyncDelegate::sendSyncMessage - invocation failed. Exception - " +
                                           result.error + ", at VelaEventSystem::" + *methodName);
}

std::optional<std::string>
HostSyncDelegate::sendSyncMessageWithReturn(const std::optional<std::string>& methodName,
                                            const std::string& message)
{
    constexpr const char* PREFIX = "HostSyncDelegate::sendSyncMessageWithReturn - ";
    engine::Log::Info(LOG_SOURCE, PREFIX + methodName.value_or("null") + " - " + message);
    if (!methodName)
    {
        engine::Log::Info(LOG_SOURCE, std::string(PREFIX) + "methodName is null.");
        return std::nullopt;
    }
    const VelaEventSystem::Operation* operation = VelaEventSystem::FindOperation(*methodName);
    if (!operation)
    {
        engine::Log::Info(LOG_SOURCE, std::string(PREFIX) + "method info is null.");
        return std::nullopt;
    }
    VelaEventSystem::CallResult result = (*operation)(VelaEventSystem::Instance(), Argument(message));
    if (!result.ok)
    {
        engine::Log::Error(LOG_SOURCE, std::string(PREFIX) + "invocation failed. Exception - " +
                                           result.error + ", at VelaEventSystem::" + *methodName);
        return std::nullopt;
    }
    if (!result.value)
    {
        engine::Log::Info(LOG_SOURCE, std::string(PREFIX) + "return object is not of type string or null.");
        return std::nullopt;
    }
    return result.value;
}
} // namespace loopway
