#pragma once
// HostSyncDelegate: what the SDK's native side calls to reach the game synchronously. It invokes an
// operation of VelaEventSystem by its name, looked up in the hub's fixed operation table (never by
// reflection on an arbitrary name), with the message as its one text argument when it is not empty.

#include "services/sandbox_sdk/vela_mgr.h"

namespace loopway
{
class HostSyncDelegate final : public VelaHostSync
{
  public:
    /// Logs the call; an unknown or missing name does nothing.
    void sendSyncMessage(const std::optional<std::string>& methodName, const std::string& message) override;
    /// The operation's text result; nullopt (logged) for a missing name, an unknown operation, a
    /// failing call or a result that is not text.
    std::optional<std::string> sendSyncMessageWithReturn(const std::optional<std::string>& methodName,
                                                         const std::string& message) override;
};
} // namespace loopway
