/*
 * Builds the popup that offers to skip a level for coins while a countdown runs. The visible parts
 * are laid out first, from the panel's centre; then three components go on the root: the popup,
 * the timer that drives the ring, and a mediator holding pointers to both. Button clicks go
 * directly to the popup. The root is registered with the PopupManager last, when the pointers are
 * set and the buttons connected.
 */
#include "content/ui/skip_level_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "progression/countdown_timer_controller.h"
#include "ui/skip_level_popup.h"

namespace loopway
{
namespace
{
constexpr engine::Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 1000};
constexpr engine::Vec2 SKIP_BUTTON_SIZE{640, theme::BUTTON_HEIGHT};
constexpr float RING_SIZE = 230;
constexpr float RING_WIDTH = 22;
} // namespace

SkipLevelPopupLayout BuildSkipLevelPopup(const PopupLayer& layer)
{
    SkipLevelPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "SkipLevelPopup");
    result.Root = &root;
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    // The centre is the origin, so the edges lie at 500 and -500; the title is centred at 370, the
    // message at 250 and the ring at 50.
    const float top = PANEL_SIZE.y * 0.5f;
    const float width = PANEL_SIZE.x - 2 * theme::PADDING;
    theme::MakeLabel(panel, "Title", skip_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {width - 200, 130},
                     {0, top - 130}, true);
    theme::MakeLabel(panel, "Message", skip_layout::MESSAGE, theme::BODY_SIZE, theme::TEXT_MUTED, {width, 80},
                     {0, top - 250});

    // The countdown: a faint ring that drains, the whole seconds in its middle.
    const theme::CountdownRing ring =
        theme::MakeCountdownRing(panel, {0, top - 450}, RING_SIZE, RING_WIDTH,
                                 {theme::CARD, theme::SECONDARY, theme::PANEL, theme::TEXT, 120});

    // Adding half the button's height keeps its lower edge 80 units above the panel's, whatever
    // BUTTON_HEIGHT is.
    const float buttonY = -top + 80 + theme::BUTTON_HEIGHT * 0.5f;
    result.SkipButton = &theme::MakeButton(panel, "SkipButton", skip_layout::SKIP_LABEL,
                                           theme::ButtonStyle::Primary, SKIP_BUTTON_SIZE, {0, buttonY});
    // "Skip for" on the left half, then the price and a coin.
    engine::Text& label = theme::ButtonLabel(*result.SkipButton);
    // The button is 640 wide, so it spans -320 to 320. The label takes -270 to 50, the price 75 to
    // 185 and the coin 202 to 278; a wider price needs the others moved.
    label.Owner().GetComponent<engine::RectTransform>()->SetAnchoredPosition({-110, 0});
    label.Owner().GetComponent<engine::RectTransform>()->SetSizeDelta({320, 110});
    // "25" is just the starting text; the popup gets this label as mPriceText below.
    result.Price = &theme::MakeLabel(result.SkipButton->Owner(), "Price", "25", theme::BUTTON_TEXT_SIZE,
                                     theme::TEXT_ON_BUTTON, {110, 110}, {130, 0}, true);
    theme::MakeCoin(result.SkipButton->Owner(), "Coin", 76, {240, 0});
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);

    result.Popup = &root.AddComponent<SkipLevelPopup>();
    result.Popup->mPriceText = result.Price;
    result.Countdown = &root.AddComponent<CountdownTimerController>();
    result.Countdown->mCountdownText = ring.Number;
    result.Countdown->mCountdownFill = ring.Fill;
    // Neither the timer nor the popup is given a pointer to the other here; the mediator is what
    // links them.
    auto& mediator = root.AddComponent<SkipLevelCountdownMediator>();
    mediator.mCountdownTimer = result.Countdown;
    mediator.mSkipLevelPopup = result.Popup;

    // The handlers copy this pointer. Capturing result by reference would leave them with a local
    // that is gone once the function returns.
    SkipLevelPopup* popup = result.Popup;
    result.SkipButton->OnClick.Add([popup] { popup->OnSkipLevelButtonClicked(); });
    result.CloseButton->OnClick.Add([popup] { popup->OnCloseButtonClicked(); });
    layer.manager->SetPopup(Popup::SkipLevel, &root);
    return result;
}
} // namespace loopway
