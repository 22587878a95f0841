#pragma once
// StorePopup: the behaviour on popup Store. Sells the coin packs and no-ads through IapService and
// pays coins for a rewarded video; shows the balance and each product's price as the purchasing
// service reports it. The place it was opened from travels with every analytics report.
//
// Its view is read each time the popup is opened and kept up to date by the services' events while
// the behaviour lives (it subscribes when its object is first activated, i.e. on the first opening).

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/popup_behaviour.h"
#include "game/shop_utils.h"
#include "services/iap_service.h"
#include "services/rv_service.h"

#include <string>
#include <string_view>

namespace loopway::engine
{
class Button;
class Text;
} // namespace loopway::engine

namespace loopway
{
class CoinManager;

class StorePopup final : public engine::Cloneable<StorePopup, engine::Behaviour>, public PopupOpenedReceiver
{
  public:
    /// Name of the popup in analytics.
    static constexpr std::string_view LOCATION = "store";
    /// Shown instead of a price the service does not have.
    static constexpr std::string_view UNAVAILABLE_PRICE = "Unavailable";

    /// Where the store was last opened from.
    static inline StoreEntryLocation smStoreEntryLocation = StoreEntryLocation::MainScreen;
    /// Raised each time the popup is shown, with the entry location.
    static inline engine::Event<StoreEntryLocation> OnStoreEntered;
    /// Raised after a purchase was requested: item name ("HundredCoins", "FourHundredCoins",
    /// "TwoThousandCoins", "NoAds") and the entry location.
    static inline engine::Event<std::string, StoreEntryLocation> OnStoreItemClicked;

    // --- Editor-set (children of the popup; remapped in a clone) ------------------------------
    engine::Button* mNoAdsButton = nullptr;
    engine::Button* mRvButton = nullptr;
    engine::Text* mHundredCoinsPriceText = nullptr;
    engine::Text* mFourHundredCoinsPriceText = nullptr;
    engine::Text* mTwoThousandConsPriceText = nullptr;
    engine::Text* mNoAdsPriceText = nullptr;
    engine::Text* mCoinsText = nullptr;

    StorePopup() = default;
    /// A clone copies the editor-set references; it subscribes on its own when it awakes.
    StorePopup(const StorePopup& other);
    ~StorePopup() override;

    /// Remembers the location, then opens popup Store.
    static void Open(StoreEntryLocation location);
    /// Closes the top popup.
    static void Close();

    /// Subscribes to the purchasing, coin and video events.
    void Awake() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);
    /// Raises OnStoreEntered, refreshes the whole view and reports the video impression.
    void OnPopupOpened() override;

    // Button handlers (wired by the popup's layout).
    void OnHundredCoinsClicked();
    void OnFourHundredCoinsClicked();
    void OnTwoThousandCoinsClicked();
    void OnNoAdsClicked();
    void OnRvButtonClicked();
    void OnCloseButtonClicked();

    /// The rewarded-video record of the store for the current entry location.
    static RvInfo MakeRvInfo(int hardCurrencyCollected);

  private:
    void RefreshNoAdsButton();
    void RefreshPrices();
    void RefreshBalance();
    void RefreshRvButton();
    void Purchase(IapItem item, std::string_view buttonName, std::string_view itemName);
    void Unsubscribe();

    engine::EventHandle mIapReadyHandle, mPurchaseHandle, mCoinsHandle, mRvCountHandle, mRvAvailabilityHandle;
    CoinManager* mCoinManager = nullptr; // the one whose event we hear; null when none was live
    bool mSubscribed = false;
};
} // namespace loopway
