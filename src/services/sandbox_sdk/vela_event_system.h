#pragma once
// VelaEventSystem: the publisher SDK's event hub. The game subscribes to its events; the SDK's native
// side raises them by calling the hub's operations by name (see Operations), always on the main thread.
//
// Events are raised in subscription order; a listener may add or remove listeners while one is
// raised (engine::Event's rule). The hub lives for the whole process and is never destroyed, so a
// subscriber that goes away before the process ends must remove its handle itself.

#include "engine/core/event.h"
#include "services/sandbox_sdk/vela_types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace loopway
{
class VelaEventSystem
{
  public:
    /// The process-wide hub.
    static VelaEventSystem& Instance();

    engine::Event<> onVelaReady;
    engine::Event<> onConfigurationLoaded;
    engine::Event<> onRewardedAdIsReadyEvent;
    engine::Event<> onRewardedAdIsNotReadyEvent;
    /// The app came back to the foreground; the resume state ("resumed", "restarted").
    engine::Event<std::string> onResumeEvent;
    /// true: the SDK wants the game's music muted (an ad with sound is playing).
    engine::Event<bool> pauseGameMusicEvent;
    /// Location name and its attributes.
    engine::Event<std::string, std::int64_t> onLocationLoadedEvent;
    engine::Event<std::string, std::int64_t> onShownEvent;
    engine::Event<std::string, std::int64_t> onClosedEvent;
    /// Decision point and the response dictionary (a JSON object).
    engine::Event<std::string, nlohmann::json> OnRequestEngagementCompleteEvent;
    /// true: the video was watched to the end (reward it).
    engine::Event<bool> onRewardedAdDidClosedWithResultEvent;
    engine::Event<bool> onBillingPurchaseRestored;
    engine::Event<bool> onSocialAuthenticate;
    engine::Event<PurchaseIAPResult> onBillingPurchased;

    /// What one named operation gave back: the failure text, or the result (nullopt when the
    /// operation returns nothing, as the event-raising ones do).
    struct CallResult
    {
        bool ok = true;
        std::optional<std::string> value;
        std::string error;
    };
    /// A public operation of the hub: takes the message text (nullopt when the caller passed none).
    using Operation = std::function<CallResult(VelaEventSystem&, const std::optional<std::string>&)>;

    /// The operations the native side may call by name: one per event (the message carries the
    /// event's arguments as text or JSON, see the .cpp) and "GetSdkVersion", which returns text.
    /// A fixed table: nothing else can be reached by a name.
    static const std::map<std::string, Operation, std::less<>>& Operations();
    /// The operation of that name, or null.
    static const Operation* FindOperation(std::string_view name);

    // --- Message texts for the event operations, as the native side writes them -------------------
    static std::string LocationMessage(std::string_view location, std::int64_t attributes);
    static std::string EngagementMessage(std::string_view decisionPoint, const nlohmann::json& response);
    static std::string PurchaseMessage(const PurchaseIAPResult& result);

  private:
    VelaEventSystem() = default;
};
} // namespace loopway
