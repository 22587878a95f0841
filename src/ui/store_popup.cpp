#include "ui/store_popup.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/coin_config.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/coin_manager.h"

#include <string>

namespace loopway
{
StorePopup::StorePopup(const StorePopup& other)
    : Cloneable(other), mNoAdsButton(other.mNoAdsButton), mRvButton(other.mRvButton),
      mHundredCoinsPriceText(other.mHundredCoinsPriceText),
      mFourHundredCoinsPriceText(other.mFourHundredCoinsPriceText),
      mTwoThousandConsPriceText(other.mTwoThousandConsPriceText), mNoAdsPriceText(other.mNoAdsPriceText),
      mCoinsText(other.mCoinsText)
{
}

void StorePopup::Open(StoreEntryLocation location)
{
    smStoreEntryLocation = location;
    PopupManager::Instance().OpenPopup(Popup::Store);
}

void StorePopup::Close()
{
    PopupManager::Instance().ClosePopup();
}

void StorePopup::Awake()
{
    if (!mSubscriptions.IsEmpty())
        return;
    mSubscriptions += IapService::OnIapServiceReady.Add([this] { RefreshNoAdsButton(); });
    mSubscriptions += IapService::OnPurchaseComplete.Add([this](IapItem) { RefreshNoAdsButton(); });
    if (CoinManager* coins = CoinManager::TryInstance())
        mSubscriptions += coins->OnTotalCoinsChanged.Add([this](int) { RefreshBalance(); });
    else
        engine::Log::Error("StorePopup", "no CoinManager is live; the balance will not follow changes");
    mSubscriptions += RvService::OnRemainingRvCountChanged.Add([this] { RefreshRvButton(); });
    mSubscriptions += RvService::OnRvAvailabilityChanged.Add([this] { RefreshRvButton(); });
}

void StorePopup::OnDestroy()
{
    mSubscriptions.Clear();
}

void StorePopup::References(engine::ReferenceVisitor& refs)
{
    refs(mNoAdsButton, mRvButton, mHundredCoinsPriceText, mFourHundredCoinsPriceText,
         mTwoThousandConsPriceText, mNoAdsPriceText, mCoinsText);
}

void StorePopup::OnPopupOpened()
{
    OnStoreEntered.Raise(smStoreEntryLocation);
    RefreshNoAdsButton();
    RefreshPrices();
    RefreshBalance();
    RefreshRvButton();
    RvService::NotifyRvImpression(MakeRvInfo(0));
}

void StorePopup::OnHundredCoinsClicked()
{
    Purchase(IapItem::HundredCoins, "hundredCoins", "HundredCoins");
}

void StorePopup::OnFourHundredCoinsClicked()
{
    Purchase(IapItem::FourHundredCoins, "fourHundredCoins", "FourHundredCoins");
}

void StorePopup::OnTwoThousandCoinsClicked()
{
    Purchase(IapItem::TwoThousandCoins, "twoThousandCoins", "TwoThousandCoins");
}

void StorePopup::OnNoAdsClicked()
{
    Purchase(IapItem::NoAds, "noAds", "NoAds");
}

void StorePopup::OnRvButtonClicked()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "rvButton");
    RvService& rv = RvService::Instance();
    if (!rv.IsRvAvailable())
        return;
    // The callback may come after this popup is gone: it reaches the balance by Instance.
    rv.ShowRv(MakeRvInfo(CoinConfig::Instance().GetCoinsRewardedFromRv()),
              [](bool watched)
              {
                  if (!watched)
                      return;
                  // The reward at the moment the video ends, should the option set have changed meanwhile.
                  const int reward = CoinConfig::Instance().GetCoinsRewardedFromRv();
                  if (CoinManager* coins = CoinManager::TryInstance())
                      coins->SetTotalCoins(coins->TotalCoins() + reward);
                  else
                      engine::Log::Error("StorePopup",
                                         "rewarded video watched but no CoinManager is live; no coins paid");
              });
}

void StorePopup::OnCloseButtonClicked()
{
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
    ButtonSound::Play();
    Close();
}

RvInfo StorePopup::MakeRvInfo(int hardCurrencyCollected)
{
    RvInfo info;
    info.location = std::string(LOCATION);
    info.origin = std::string(ShopUtils::GetShopEntryTypeString(smStoreEntryLocation));
    info.type = "coins";
    info.isRvAvailable = RvService::Instance().IsRvAvailable();
    info.hardCurrencyCollected = hardCurrencyCollected;
    info.missionType = std::nullopt;
    return info;
}

void StorePopup::RefreshNoAdsButton()
{
    if (mNoAdsButton)
        mNoAdsButton->SetInteractable(!IapService::Instance().AreAdsDisabled());
}

void StorePopup::RefreshPrices()
{
    const IapService& iap = IapService::Instance();
    const auto show = [&iap](engine::Text* text, IapItem item)
    {
        if (!text)
            return;
        const std::string price = iap.GetItemPrice(item);
        text->SetText(price.empty() ? UNAVAILABLE_PRICE : std::string_view(price));
    };
    show(mHundredCoinsPriceText, IapItem::HundredCoins);
    show(mFourHundredCoinsPriceText, IapItem::FourHundredCoins);
    show(mTwoThousandConsPriceText, IapItem::TwoThousandCoins);
    show(mNoAdsPriceText, IapItem::NoAds);
}

void StorePopup::RefreshBalance()
{
    if (mCoinsText == nullptr)
        return;
    if (const CoinManager* coins = CoinManager::TryInstance())
        mCoinsText->SetText(std::to_string(coins->TotalCoins()));
}

void StorePopup::RefreshRvButton()
{
    if (mRvButton)
        mRvButton->SetInteractable(RvService::Instance().IsRvAvailable());
}

void StorePopup::Purchase(IapItem item, std::string_view buttonName, std::string_view itemName)
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(LOCATION, buttonName);
    IapService::Instance().InitiatePurchase(item);
    OnStoreItemClicked.Raise(std::string(itemName), smStoreEntryLocation);
}
} // namespace loopway
