#include "content/ui/starter_pack_popup_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/button_panel.h"
#include "ui/starter_pack.h"
#include "ui/starter_pack_popup.h"

namespace loopway
{
namespace
{
constexpr engine::Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 1080};
constexpr engine::Vec2 ITEM_SIZE{400, 330};
constexpr engine::Vec2 BUY_BUTTON_SIZE{640, theme::BUTTON_HEIGHT};
constexpr engine::Color GIFT_COLOR{0.93f, 0.45f, 0.62f, 1};

/// The gift button shows on the screens its indicator belongs to, until the pack has been bought.
class IndicatorVisibility final : public engine::Cloneable<IndicatorVisibility, engine::Behaviour>
{
  public:
    StarterPackIndicator* mIndicator = nullptr;
    engine::SceneObject* mButton = nullptr;
    void References(engine::ReferenceVisitor& refs) { refs(mIndicator, mButton); }

    ~IndicatorVisibility() override { Unsubscribe(); }
    void Awake() override
    {
        // After the indicator's own listener, so its flag is this state's when read here.
        mStateHandle = GameStateManager::OnStateChanged.Add([this](GameState) { Refresh(); });
        mOfferHandle = StarterPack::OnActiveStateChanged.Add([this] { Refresh(); });
        mIsSubscribed = true;
        Refresh();
    }
    void OnDestroy() override { Unsubscribe(); }

  private:
    void Refresh()
    {
        if (mButton && mIndicator)
            mButton->SetActive(mIndicator->IsActive() &&
                               StarterPack::State() != StarterPack::StarterPackState::Expired);
    }
    void Unsubscribe()
    {
        if (!mIsSubscribed)
            return;
        GameStateManager::OnStateChanged.Remove(mStateHandle);
        StarterPack::OnActiveStateChanged.Remove(mOfferHandle);
        mIsSubscribed = false;
    }
    bool mIsSubscribed = false;
    engine::EventHandle mStateHandle, mOfferHandle;
};
} // namespace

StarterPackPopupLayout BuildStarterPackPopup(const PopupLayer& layer)
{
    StarterPackPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "StarterPackPopup");
    result.Root = &root;
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", starter_pack_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {640, 130},
                     {0, top - 130}, true);

    // The two things in the pack, side by side on cards.
    const float itemY = top - 420;
    engine::SceneObject& coins =
        theme::MakeRoundedRect(panel, "Coins", ITEM_SIZE, {-215, itemY}, theme::CARD, theme::CARD_RADIUS)
            .Owner();
    theme::MakeCoin(coins, "Coin", 120, {0, 70});
    theme::MakeLabel(coins, "Amount", starter_pack_layout::COINS, theme::TITLE_SIZE, theme::TEXT, {360, 100},
                     {0, -55}, true);
    theme::MakeLabel(coins, "Detail", starter_pack_layout::COINS_DETAIL, theme::BODY_SIZE, theme::TEXT_MUTED,
                     {360, 60}, {0, -125});
    engine::SceneObject& noAds =
        theme::MakeRoundedRect(panel, "NoAds", ITEM_SIZE, {215, itemY}, theme::CARD, theme::CARD_RADIUS)
            .Owner();
    engine::RectTransform& noAdsIcon = engine::CreateUiObject(noAds, "Icon");
    noAdsIcon.SetAnchoredPosition({0, 70});
    noAdsIcon.SetSizeDelta({120, 120});
    engine::Image& disc = noAdsIcon.Owner().AddComponent<engine::Image>();
    disc.SetShape(engine::ImageShape::Ellipse);
    disc.SetColor(theme::SECONDARY);
    engine::RectTransform& sign = engine::CreateUiObject(noAdsIcon.Owner(), "Sign");
    sign.SetSizeDelta({84, 84});
    sign.Owner().AddComponent<engine::Image>().SetSprite(icons::NoAds());
    theme::MakeLabel(noAds, "Title", starter_pack_layout::NO_ADS, theme::HEADING_SIZE, theme::TEXT,
                     {360, 100}, {0, -55}, true);
    theme::MakeLabel(noAds, "Detail", starter_pack_layout::NO_ADS_DETAIL, theme::BODY_SIZE, theme::TEXT_MUTED,
                     {360, 60}, {0, -125});

    // The window's countdown while an offer runs (else that it is a one-time offer), in the room
    // between the items and the buy button.
    engine::RectTransform& timer = engine::CreateUiObject(panel, "Timer");
    timer.SetAnchoredPosition({0, top - 700});
    timer.SetSizeDelta({700, 80});
    engine::Text& timerLabel = theme::MakeLabel(timer.Owner(), "Time", "", theme::HEADING_SIZE, theme::DANGER,
                                                {700, 80}, {0, 0}, true);
    auto& timerView = timer.Owner().AddComponent<StarterPackTimerView>();
    timerView.mTimerLabel = &timerLabel;
    result.Timer = &timer.Owner();

    result.BuyButton = &theme::MakeButton(panel, "BuyButton", "", theme::ButtonStyle::Primary,
                                          BUY_BUTTON_SIZE, {0, -top + 80 + theme::BUTTON_HEIGHT * 0.5f});
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);

    result.Popup = &root.AddComponent<StarterPackPopup>();
    result.Popup->mPriceLabel = &theme::ButtonLabel(*result.BuyButton);
    StarterPackPopup* popup = result.Popup;
    result.BuyButton->OnClick.Add([popup] { popup->OnBuyButtonClicked(); });
    result.CloseButton->OnClick.Add([popup] { popup->OnCloseButtonClicked(); });
    layer.manager->SetPopup(Popup::StarterPack, &root);
    return result;
}

StarterPackIndicatorLayout BuildStarterPackIndicator(const HudLayout& hud)
{
    LOOPWAY_ASSERT(hud.Root && hud.Panel, "BuildStarterPackIndicator: build the HUD first");
    StarterPackIndicatorLayout result;
    // The last button of the panel's row; the row's grid places it and re-centres when it hides.
    result.Button = &MakeIconButton(hud.Panel->Owner(), "StarterPackButton", icons::Gift(), GIFT_COLOR,
                                    ICON_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
    result.Indicator = &result.Button->Owner().AddComponent<StarterPackIndicator>();
    StarterPackIndicator* indicator = result.Indicator;
    result.Button->OnClick.Add([indicator] { indicator->OnClick(); });
    // On the HUD root, which stays active, so it hears every change while the row is hidden.
    auto& visibility = hud.Root->AddComponent<IndicatorVisibility>();
    visibility.mIndicator = indicator;
    visibility.mButton = &result.Button->Owner();
    return result;
}
} // namespace loopway
