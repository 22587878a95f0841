#pragma once
// Game-services login. The null service (installed on first use) logs in and out at once.

#include "engine/core/event.h"

#include <memory>

namespace loopway
{
class GpgsLoginService
{
  public:
    virtual ~GpgsLoginService() = default;

    /// The current implementation (the null service until another is installed).
    static GpgsLoginService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<GpgsLoginService> service);

    /// Raised on the main thread, in subscription order.
    static inline engine::Event<> OnLoggedIn;
    static inline engine::Event<> OnLoggedOut;

    virtual bool IsLoggedIn() const = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;

    /// For implementations.
    static void NotifyLoggedIn() { OnLoggedIn.Raise(); }
    static void NotifyLoggedOut() { OnLoggedOut.Raise(); }
};

class NullGpgsLoginService final : public GpgsLoginService
{
  public:
    bool IsLoggedIn() const override { return mIsLoggedIn; }
    /// Logged in at once; raises OnLoggedIn.
    void Login() override;
    /// Logged out at once; raises OnLoggedOut.
    void Logout() override;

  private:
    bool mIsLoggedIn = false;
};
} // namespace loopway
