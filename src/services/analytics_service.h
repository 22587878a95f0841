#pragma once
// Where analytics events go. The game reaches delivery only through AnalyticsService::Instance();
// the null service (installed on first use) writes each event to the debug log.

#include "services/event_parameters.h"

#include <memory>
#include <string>

namespace loopway
{
class AnalyticsService
{
  public:
    virtual ~AnalyticsService() = default;

    /// The current implementation (the null service until another is installed).
    static AnalyticsService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<AnalyticsService> service);

    /// Sends one event; the parameters arrive in insertion order.
    virtual void LogEvent(const std::string& eventName, const EventParameters& eventParameters) = 0;
};

/// Logs "<event> - { ... }" as an information line.
class NullAnalyticsService final : public AnalyticsService
{
  public:
    void LogEvent(const std::string& eventName, const EventParameters& eventParameters) override;
};
} // namespace loopway
