#pragma once
// The store's world: a PopupManager with a Store popup carrying a StorePopup and its buttons and
// texts, a CoinManager, an InAppPurchaseHandler, and scripted purchasing and video services.

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/coin_config.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"
#include "progression/coin_manager.h"
#include "progression/in_app_purchase_handler.h"
#include "progression/prefs_fixture.h"
#include "services/iap_service.h"
#include "services/rv_service.h"
#include "ui/store_popup.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
/// Prices and ownership as the test sets them; purchases wait until the test completes them.
class ScriptedIapService final : public IapService
{
  public:
    std::array<std::string, ITEM_COUNT> prices{"$0.99", "$1.99", "$4.99", "$19.99", "$2.99"};
    std::array<bool, ITEM_COUNT> owned{};
    std::vector<IapItem> started;

    bool IsPurchased(IapItem item) const override { return owned[std::size_t(item)]; }
    std::string GetItemPrice(IapItem item) const override { return prices[std::size_t(item)]; }
    /// The store reports success: the item is owned (if it is a lasting one) and the event fires.
    void Complete(IapItem item)
    {
        if (item == IapItem::NoAds || item == IapItem::StarterPack)
            owned[std::size_t(item)] = true;
        NotifyPurchaseComplete(item);
    }

  protected:
    void InitiatePurchaseImpl(IapItem item) override { started.push_back(item); }
    void RestorePurchasesImpl() override {}
};

/// A video is loaded when the test says so and ends when the test says so.
class ScriptedRvService final : public RvService
{
  public:
    bool loaded = true;
    RvCallback pending;
    int shown = 0;

  protected:
    bool IsRvAvailableImpl() override { return loaded; }
    void ShowRvImpl(RvCallback callback) override
    {
        ++shown;
        pending = std::move(callback);
    }
};

class StoreFixture : public PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        UseRvOption(/*coins*/ 15, /*daily*/ 3);
        auto iap = std::make_unique<ScriptedIapService>();
        mIap = iap.get();
        IapService::SetServiceImplementation(std::move(iap));
        auto rv = std::make_unique<ScriptedRvService>();
        mRv = rv.get();
        RvService::Instance().SetServiceImplementation(std::move(rv));

        mWorld = std::make_unique<engine::World>();
        engine::SceneObject& root = mWorld->CreateObject("game");
        mCoins = &root.AddComponent<CoinManager>();
        root.AddComponent<InAppPurchaseHandler>();
        mManager = &root.AddComponent<PopupManager>();
        mManager->SetPopup(Popup::Revive, &mWorld->CreateObject("revive", &root));

        // As a layout builds it: inactive while it is put together, so the popup wakes on opening.
        engine::SceneObject& store = mWorld->CreateObject("store", &root);
        store.SetActive(false);
        mStore = &store.AddComponent<StorePopup>();
        mStore->mNoAdsButton = &mWorld->CreateObject("noAds", &store).AddComponent<engine::Button>();
        mStore->mRvButton = &mWorld->CreateObject("rv", &store).AddComponent<engine::Button>();
        mStore->mHundredCoinsPriceText = &AddText(store, "price100");
        mStore->mFourHundredCoinsPriceText = &AddText(store, "price400");
        mStore->mTwoThousandConsPriceText = &AddText(store, "price2000");
        mStore->mNoAdsPriceText = &AddText(store, "priceNoAds");
        mStore->mCoinsText = &AddText(store, "coins");
        mManager->SetPopup(Popup::Store, &store);

        mConnections += StorePopup::OnStoreEntered.Add([this](StoreEntryLocation l)
                                                       { mEvents.push_back("entered " + Text(l)); });
        mConnections +=
            StorePopup::OnStoreItemClicked.Add([this](const std::string& item, StoreEntryLocation l)
                                               { mEvents.push_back("item " + item + " " + Text(l)); });
        mConnections += UiEventDispatcher::OnClick.Add(
            [this](const ClickInfo& c) { mEvents.push_back("click " + c.location + " " + c.buttonName); });
        mConnections += RvService::OnRvImpression.Add([this](const RvInfo& i) { mImpressions.push_back(i); });
        mConnections += RvService::OnRvWatch.Add([this](const RvInfo& i) { mWatches.push_back(i); });
        mConnections += ButtonSound::OnPlay.Add([this] { mEvents.push_back("sound"); });
    }
    void TearDown() override
    {
        mWorld.reset();
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        CoinConfig::ResetInstance();
        StorePopup::smStoreEntryLocation = StoreEntryLocation::MainScreen;
        PrefsFixture::TearDown();
    }

    static void UseRvOption(int coinsRewarded, int daily)
    {
        CoinOptions options;
        options.defaultOption = "a";
        CoinOption option;
        option.optionId = "a";
        option.coinsRewardedFromRv = coinsRewarded;
        option.dailyRvAllowed = daily;
        options.options.push_back(option);
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(options);
    }
    static std::string Text(StoreEntryLocation l)
    {
        return std::string(ShopUtils::GetShopEntryTypeString(l));
    }
    engine::Text& AddText(engine::SceneObject& parent, const char* name)
    {
        return mWorld->CreateObject(name, &parent).AddComponent<engine::Text>();
    }
    bool StoreShown() const { return mManager->GetPopupObject(Popup::Store)->ActiveSelf(); }

    std::unique_ptr<engine::World> mWorld;
    ScriptedIapService* mIap = nullptr;
    ScriptedRvService* mRv = nullptr;
    CoinManager* mCoins = nullptr;
    PopupManager* mManager = nullptr;
    StorePopup* mStore = nullptr;
    std::vector<std::string> mEvents;
    std::vector<RvInfo> mImpressions;
    std::vector<RvInfo> mWatches;
    engine::EventConnections mConnections;
};
} // namespace loopway::test
