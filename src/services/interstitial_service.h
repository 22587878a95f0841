#pragma once
// Interstitial advertisements. The game asks at "preLevel", "backToMainMenu", "fail" and
// "postLevel"; the first two never show one. The callback is invoked exactly once, when the game
// may go on. The null service (installed on first use) completes at once.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace loopway
{
/// The interstitial closed, or none was shown.
using InterstitialCallback = std::function<void()>;

class InterstitialService
{
  public:
    /// Locations at which no interstitial is shown.
    static constexpr std::array<std::string_view, 2> NOT_ALLOWED_LOCATIONS{"preLevel", "backToMainMenu"};

    virtual ~InterstitialService() = default;

    /// The current implementation (the null service until another is installed).
    static InterstitialService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<InterstitialService> service);

    /// True unless the location is in NOT_ALLOWED_LOCATIONS (exact comparison).
    static bool IsLocationAllowed(std::string_view location);

    /// Shows an interstitial if the implementation decides to; `callback` (may be empty) is invoked
    /// exactly once afterwards.
    virtual void ShowInterstitial(const std::string& location, InterstitialCallback callback) = 0;
};

/// Logs "Showing interstitial: <location>" for allowed locations, then calls back at once.
class NullInterstitialService final : public InterstitialService
{
  public:
    void ShowInterstitial(const std::string& location, InterstitialCallback callback) override;

  private:
    std::string mLine; // kept: the next log line reuses its storage
};
} // namespace loopway
