#pragma once
// In-app purchases. Holds the game-side rules every store implementation shares: the purchasable
// items and their store identifiers, which purchases disable ads, and that restoring needs the
// internet. The null service (installed on first use) sells everything at once for "$0.01".
//
// Events are raised on the main thread, in subscription order. Purchases and restores have no
// failure callback: on failure or cancellation the game simply never hears OnPurchaseComplete.

#include "engine/core/event.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace loopway
{
enum class IapItem : int
{
    NoAds = 0,
    HundredCoins = 1,
    FourHundredCoins = 2,
    TwoThousandCoins = 3,
    StarterPack = 4,
};

class IapService
{
  public:
    static constexpr std::size_t ITEM_COUNT = 5;

    virtual ~IapService() = default;

    /// The current implementation (the null service until another is installed).
    static IapService& Instance();
    /// Replaces the implementation; asserts on null.
    static void SetServiceImplementation(std::unique_ptr<IapService> service);

    /// The store can be queried.
    static inline engine::Event<> OnIapServiceReady;
    /// A purchase succeeded; the grant is the store screen's subscriber's job.
    static inline engine::Event<IapItem> OnPurchaseComplete;
    /// A restore finished successfully.
    static inline engine::Event<> OnRestoreSuccessful;

    virtual bool IsPurchased(IapItem item) const = 0;
    /// The localised price text shown on buttons.
    virtual std::string GetItemPrice(IapItem item) const = 0;

    /// Starts a purchase; the result arrives later as OnPurchaseComplete.
    void InitiatePurchase(IapItem item) { InitiatePurchaseImpl(item); }
    /// Without internet: one diagnostic line and nothing else. Otherwise starts the restore.
    void RestorePurchases();

    /// The product identifier the store knows the item by.
    const std::string& GetItemId(IapItem item) const;
    /// The item whose identifier equals `itemId` exactly (case-sensitive), or nullopt.
    std::optional<IapItem> GetItemById(std::string_view itemId) const;
    /// True when any ads-disabling item is owned (asked in table order).
    bool AreAdsDisabled() const;

    /// For implementations: one diagnostic line, then the event.
    static void NotifyIapServiceReady();
    static void NotifyPurchaseComplete(IapItem item);
    static void NotifyRestoreSuccessful();

    /// Store identifiers indexed by IapItem.
    const std::array<std::string, ITEM_COUNT> ITEM_IDS;
    /// Owning either of these disables ads.
    const std::array<IapItem, 2> NO_ADS_ITEMS;

  protected:
    IapService();
    /// Called once the service is the current one (a listener may then ask for Instance()).
    virtual void OnInstalled() {}
    virtual void InitiatePurchaseImpl(IapItem item) = 0;
    virtual void RestorePurchasesImpl() = 0;
};

/// Owns nothing, sells at once, restores at once; ready as soon as it exists.
class NullIapService final : public IapService
{
  public:
    bool IsPurchased(IapItem item) const override;
    std::string GetItemPrice(IapItem item) const override;

  protected:
    /// Ready at once: raises OnIapServiceReady as soon as it is installed (screens also refresh
    /// when shown, since this may come before they subscribe).
    void OnInstalled() override;
    void InitiatePurchaseImpl(IapItem item) override;
    void RestorePurchasesImpl() override;
};
} // namespace loopway
