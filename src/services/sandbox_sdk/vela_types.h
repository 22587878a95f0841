#pragma once
// The records the publisher SDK hands the game: purchase results and the items they name.

#include <string>

namespace loopway
{
/// How a purchase ended.
enum class PurchaseIAPResultCode : int
{
    Success = 0,
    Cancelled = 1,
    Failed = 2,
};

/// The store's reason for a failed purchase; NO_ERROR when there is none.
enum class BillerErrors : int
{
    NO_ERROR = 0,
    USER_CANCELLED = 1,
    PAYMENT_DECLINED = 2,
    ITEM_ALREADY_OWNED = 3,
    NETWORK_UNAVAILABLE = 4,
};

/// One item of the store's catalogue as a purchase report names it.
struct InAppPurchasableItem
{
    /// The store's product identifier (a platform SKU; billing GetMainId maps it to the game's id).
    std::string id;
    std::string name;
    std::string localizedPrice;
    bool isConsumable = true;
};

/// One purchase report (event onBillingPurchased).
struct PurchaseIAPResult
{
    InAppPurchasableItem purchasedItem;
    PurchaseIAPResultCode result = PurchaseIAPResultCode::Failed;
    BillerErrors error = BillerErrors::NO_ERROR;
};
} // namespace loopway
