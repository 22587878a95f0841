#pragma once
// InAppPurchaseHandler: grants what a completed purchase is worth (coins through CoinManager). The
// ads-free state of NoAds and StarterPack is the purchasing service's ownership record; the ads
// themselves are withheld by the publisher SDK, not here.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "services/iap_service.h"

#include <string_view>

namespace loopway
{
class InAppPurchaseHandler final : public engine::Cloneable<InAppPurchaseHandler, engine::Behaviour>
{
  public:
    static constexpr int HUNDRED_COINS = 100;
    static constexpr int FOUR_HUNDRED_COINS = 400;
    static constexpr int TWO_THOUSAND_COINS = 2000;
    static constexpr int STARTER_PACK_COINS = 500;

    InAppPurchaseHandler() = default;
    /// A clone subscribes on its own when it awakes.
    InAppPurchaseHandler(const InAppPurchaseHandler& other) : Cloneable(other) {}

    /// Subscribes to IapService.OnPurchaseComplete.
    void Awake() override;
    void OnDestroy() override;

    /// Coins a purchase of item grants (0 for NoAds).
    static int CoinsGrantedFor(IapItem item);
    /// The enumerator's name ("HundredCoins"), as the diagnostic lines print it.
    static std::string_view ItemName(IapItem item);

  private:
    void OnPurchaseComplete(IapItem item);

    engine::EventConnections mSubscriptions;
};
} // namespace loopway
