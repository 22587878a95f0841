#include "content/ui/store_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "progression/timer_lock.h"
#include "ui/store_popup.h"

#include <string>

namespace loopway
{
namespace
{
using engine::Vec2;

// Top to bottom: the title row (balance, title, close), four offers, the video button. As tall as
// that, so it fits a 3:4 screen below the top bar at full size.
constexpr float ROW_WIDTH = theme::PANEL_WIDTH - 2 * theme::PADDING;
constexpr float ROW_HEIGHT = 190;
constexpr float ROW_GAP = 18;
constexpr float TITLE_ROW_HEIGHT = 120;
// The title row: the title's box in the middle, the balance pill at the left end.
constexpr float TITLE_WIDTH = 340;
constexpr float BALANCE_WIDTH = 230;
constexpr float SECTION_GAP = 24;
constexpr float RV_BUTTON_HEIGHT = theme::BUTTON_HEIGHT;
constexpr int OFFER_ROWS = 4;
constexpr Vec2 PANEL_SIZE{theme::PANEL_WIDTH, theme::PADDING + TITLE_ROW_HEIGHT + SECTION_GAP +
                                                  OFFER_ROWS* ROW_HEIGHT + (OFFER_ROWS - 1) * ROW_GAP +
                                                  SECTION_GAP + RV_BUTTON_HEIGHT + theme::PADDING};
constexpr float BUY_BUTTON_X = 230;
constexpr Vec2 BUY_BUTTON_SIZE{330, theme::BUTTON_HEIGHT};

/// One offer: a card with a caption on the left and a buy button on the right.
engine::SceneObject& MakeRow(engine::SceneObject& panel, std::string_view name, float y)
{
    return theme::MakeRoundedRect(panel, name, {ROW_WIDTH, ROW_HEIGHT}, {0, y}, theme::CARD,
                                  theme::CARD_RADIUS)
        .Owner();
}

/// A coin pack row; `coins` pictures grow with the pack. Returns the price label of its button.
engine::Text& MakeCoinPack(engine::SceneObject& panel, std::string_view name, std::string_view amount,
                           int coins, float y, StorePopup& store, void (StorePopup::*onClick)())
{
    engine::SceneObject& row = MakeRow(panel, name, y);
    for (int i = 0; i < coins; ++i)
        theme::MakeCoin(row, "Coin", 96, {-320.0f + 26.0f * float(i), -12.0f + 14.0f * float(i)});
    theme::MakeLabel(row, "Amount", amount, theme::HEADING_SIZE, theme::TEXT, {230, 84}, {-100, 28}, true);
    theme::MakeLabel(row, "Unit", store_layout::COINS_LABEL, theme::BODY_SIZE * 0.8f, theme::TEXT_MUTED,
                     {230, 56}, {-100, -44});
    engine::Button& buy = theme::MakeButton(row, "BuyButton", store_layout::PRICE_PLACEHOLDER,
                                            theme::ButtonStyle::Primary, BUY_BUTTON_SIZE, {BUY_BUTTON_X, 0});
    buy.OnClick.Add([&store, onClick] { (store.*onClick)(); });
    return theme::ButtonLabel(buy);
}
} // namespace

StorePopup& BuildStorePopup(const PopupLayer& layer)
{
    engine::SceneObject& root = CreatePopupRoot(layer, "StorePopup");
    StorePopup& store = root.AddComponent<StorePopup>();

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    const float titleY = top - theme::PADDING - TITLE_ROW_HEIGHT * 0.5f;
    // The title has the middle of its row to itself: the balance pill keeps to the left end, the
    // close button to the right corner, each clear of the title's widest word.
    theme::MakeLabel(panel, "Title", store_layout::TITLE, theme::TITLE_SIZE, theme::TEXT,
                     {TITLE_WIDTH, TITLE_ROW_HEIGHT}, {0, titleY}, true);
    engine::Button& close = theme::MakeCloseButton(panel, PANEL_SIZE);
    close.OnClick.Add([&store] { store.OnCloseButtonClicked(); });

    // The balance, in a pill at the left end of the title row.
    constexpr Vec2 BALANCE_SIZE{BALANCE_WIDTH, 100};
    engine::SceneObject& balance = theme::MakeRoundedRect(panel, "Balance", BALANCE_SIZE,
                                                          {-ROW_WIDTH * 0.5f + BALANCE_SIZE.x * 0.5f, titleY},
                                                          theme::CARD, BALANCE_SIZE.y * 0.5f)
                                       .Owner();
    constexpr float COIN = 64;
    theme::MakeCoin(balance, "Coin", COIN, {-BALANCE_SIZE.x * 0.5f + 18 + COIN * 0.5f, 0});
    // The number fills the rest of the pill; a large balance shrinks rather than running out.
    constexpr float NUMBER_WIDTH = BALANCE_SIZE.x - COIN - 18 - 2 * 14;
    store.mCoinsText =
        &theme::MakeLabel(balance, "Coins", "0", theme::HEADING_SIZE * 0.85f, theme::TEXT, {NUMBER_WIDTH, 80},
                          {BALANCE_SIZE.x * 0.5f - 14 - NUMBER_WIDTH * 0.5f, 0}, true);
    store.mCoinsText->SetWrap(false);

    // The offers, one row each, from the top.
    const auto rowY = [titleY](int row)
    {
        const float first = titleY - TITLE_ROW_HEIGHT * 0.5f - SECTION_GAP - ROW_HEIGHT * 0.5f;
        return first - float(row) * (ROW_HEIGHT + ROW_GAP);
    };
    store.mHundredCoinsPriceText =
        &MakeCoinPack(panel, "HundredCoins", "100", 1, rowY(0), store, &StorePopup::OnHundredCoinsClicked);
    store.mFourHundredCoinsPriceText = &MakeCoinPack(panel, "FourHundredCoins", "400", 2, rowY(1), store,
                                                     &StorePopup::OnFourHundredCoinsClicked);
    store.mTwoThousandConsPriceText = &MakeCoinPack(panel, "TwoThousandCoins", "2000", 3, rowY(2), store,
                                                    &StorePopup::OnTwoThousandCoinsClicked);

    engine::SceneObject& noAds = MakeRow(panel, "NoAds", rowY(3));
    theme::MakeLabel(noAds, "Title", store_layout::NO_ADS_TITLE, theme::HEADING_SIZE, theme::TEXT, {440, 84},
                     {-180, 30}, true);
    theme::MakeLabel(noAds, "Detail", store_layout::NO_ADS_DETAIL, theme::BODY_SIZE * 0.75f,
                     theme::TEXT_MUTED, {440, 56}, {-180, -44});
    store.mNoAdsButton = &theme::MakeButton(noAds, "BuyButton", store_layout::PRICE_PLACEHOLDER,
                                            theme::ButtonStyle::Primary, BUY_BUTTON_SIZE, {BUY_BUTTON_X, 0});
    store.mNoAdsButton->OnClick.Add([&store] { store.OnNoAdsClicked(); });
    store.mNoAdsPriceText = &theme::ButtonLabel(*store.mNoAdsButton);

    store.mRvButton = &theme::MakeButton(panel, "RvButton", store_layout::RV_LABEL,
                                         theme::ButtonStyle::Secondary, {ROW_WIDTH, RV_BUTTON_HEIGHT},
                                         {0, -top + theme::PADDING + RV_BUTTON_HEIGHT * 0.5f});
    store.mRvButton->OnClick.Add([&store] { store.OnRvButtonClicked(); });
    theme::MakeCoin(store.mRvButton->Owner(), "Coin", 84, {-ROW_WIDTH * 0.5f + 90, 0});
    theme::ButtonLabel(*store.mRvButton)
        .Owner()
        .GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({-40, 0});
    // Today's videos at the right end: how many are left, or when more come.
    engine::SceneObject& rv = store.mRvButton->Owner();
    auto& allowance = rv.AddComponent<TimerLockView>();
    const float right = ROW_WIDTH * 0.5f;
    engine::Image& badge =
        theme::MakeRoundedRect(rv, "RemainingRv", {84, 84}, {right - 80, 0}, theme::PANEL, 42);
    allowance.mRemainingRvHolder = &badge.Owner();
    allowance.mRemainingRvLabel =
        &theme::MakeLabel(badge.Owner(), "Count", "0", 48, theme::SECONDARY, {70, 64}, {0, 0}, true);
    engine::RectTransform& timer = engine::CreateUiObject(rv, "RvTimer");
    timer.SetAnchoredPosition({right - 150, 0});
    timer.SetSizeDelta({240, 80});
    allowance.mRvTimerHolder = &timer.Owner();
    allowance.mRvTimerLabel = &theme::MakeLabel(timer.Owner(), "Time", "00:00:00", 44, theme::TEXT_ON_BUTTON,
                                                {240, 70}, {0, 0}, true);

    layer.manager->SetPopup(Popup::Store, &root);
    return store;
}
} // namespace loopway
