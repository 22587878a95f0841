#include "content/ui/revive_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progression/countdown_timer_controller.h"
#include "progression/revive_popup.h"
#include "progression/rv_countdown_mediator.h"

#include <string>

namespace loopway
{
namespace
{
// Opaque, so the countdown's hole in the card's colour looks like the card itself.
constexpr engine::Color CARD{0.12f, 0.13f, 0.2f, 1};
constexpr engine::Color VIDEO{0.18f, 0.72f, 0.45f, 1};
constexpr engine::Color COINS{0.98f, 0.76f, 0.2f, 1};
constexpr engine::Color CLOSE{1, 1, 1, 0.12f};
constexpr engine::Color TEXT{1, 1, 1, 1};
constexpr engine::Color DARK_TEXT{0.1f, 0.1f, 0.14f, 1};
constexpr engine::Color RING_TRACK{1, 1, 1, 0.1f};
constexpr engine::Color RING_FILL{1, 1, 1, 0.9f};

constexpr float CARD_WIDTH = 860;
constexpr engine::Vec2 BUTTON_SIZE{700, 140};
constexpr float PAD = 60;
constexpr float TITLE_HEIGHT = 130;
constexpr float GAP = 40;
constexpr float BUTTON_GAP = 40;
constexpr float RING_SIZE = 250;
constexpr float RING_WIDTH = 22;
constexpr float BUTTONS_HEIGHT = 3 * BUTTON_SIZE.y + 2 * BUTTON_GAP;
constexpr float CARD_HEIGHT = PAD + TITLE_HEIGHT + GAP + BUTTONS_HEIGHT + PAD;
constexpr float CARD_HEIGHT_WITH_COUNTDOWN = CARD_HEIGHT + RING_SIZE + GAP;

engine::RectTransform& Place(engine::SceneObject& parent, std::string name, engine::Vec2 position,
                             engine::Vec2 size)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Text& Label(engine::SceneObject& parent, std::string name, const std::string& text, float size,
                    engine::Color color, engine::Vec2 position, engine::Vec2 box)
{
    engine::RectTransform& rect = Place(parent, std::move(name), position, box);
    engine::Text& label = rect.Owner().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetBestFit(true, size * 0.5f, size);
    label.SetBold(true);
    label.SetColor(color);
    return label;
}

engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                           engine::Color color, engine::Color textColor, engine::Vec2 position)
{
    engine::RectTransform& rect = Place(parent, name, position, BUTTON_SIZE);
    engine::Image& background = rect.Owner().AddComponent<engine::Image>();
    background.SetShape(engine::ImageShape::RoundedRectangle);
    background.SetCornerRadius(70);
    background.SetColor(color);
    engine::Button& button = rect.Owner().AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    Label(rect.Owner(), name + "Label", text, 60, textColor, {0, 0}, {640, 110});
    return button;
}
} // namespace

RevivePopupLayout BuildRevivePopup(engine::SceneObject& canvasRoot, bool withCountdown)
{
    RevivePopupLayout layout;
    engine::RectTransform& rootRect =
        engine::CreateUiObject(canvasRoot, withCountdown ? "RevivePopup" : "MissionRevivePopup");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;
    // Built inactive: the components wake when the popup manager first opens it.
    root.SetActive(false);

    engine::RectTransform& outside = engine::CreateUiObject(root, "TapOutside");
    outside.StretchToParent();
    outside.SetIgnoreSafeArea(true);
    engine::Image& outsideImage = outside.Owner().AddComponent<engine::Image>();
    outsideImage.SetColor(engine::Color{0, 0, 0, 0});
    layout.TapOutside = &outside.Owner().AddComponent<engine::Button>();
    layout.TapOutside->SetTargetGraphic(&outsideImage);

    // The card is as tall as what it holds: the title, the countdown ring (Revive only) and three
    // buttons, with even gaps.
    const float cardHeight = withCountdown ? CARD_HEIGHT_WITH_COUNTDOWN : CARD_HEIGHT;
    engine::RectTransform& card = Place(root, "Panel", {0, 0}, {CARD_WIDTH, cardHeight});
    engine::Image& cardImage = card.Owner().AddComponent<engine::Image>();
    cardImage.SetShape(engine::ImageShape::RoundedRectangle);
    cardImage.SetCornerRadius(48);
    cardImage.SetColor(CARD);
    cardImage.SetRaycastTarget(true); // taps on the card are not taps outside
    engine::SceneObject& cardObject = card.Owner();

    float y = cardHeight * 0.5f - PAD;
    Label(cardObject, "Title", "Continue?", 96, TEXT, {0, y - TITLE_HEIGHT * 0.5f}, {760, TITLE_HEIGHT});
    y -= TITLE_HEIGHT + GAP;
    engine::Text* countdownText = nullptr;
    engine::Image* countdownFill = nullptr;
    if (withCountdown)
    {
        // A ring around the number that drains: a faint track, the fill over it, and a hole in the
        // card's colour that leaves only the rim of the fill showing.
        const theme::CountdownRing ring =
            theme::MakeCountdownRing(cardObject, {0, y - RING_SIZE * 0.5f}, RING_SIZE, RING_WIDTH,
                                     {RING_TRACK, RING_FILL, CARD, TEXT, 130});
        countdownFill = ring.Fill;
        countdownText = ring.Number;
        y -= RING_SIZE + GAP;
    }
    y -= BUTTON_SIZE.y * 0.5f;
    layout.VideoButton = &MakeButton(cardObject, "VideoButton", "Watch video", VIDEO, TEXT, {0, y});
    y -= BUTTON_SIZE.y + BUTTON_GAP;
    layout.CoinButton = &MakeButton(cardObject, "CoinButton", "Continue for", COINS, DARK_TEXT, {0, y});
    // The price and its coin sit at the button's right end.
    layout.Price = &Label(layout.CoinButton->Owner(), "Price", "10", 64, DARK_TEXT, {185, 0}, {130, 110});
    theme::MakeCoin(layout.CoinButton->Owner(), "PriceCoin", 70, {280, 0});
    layout.CoinButton->Owner()
        .FindChild("CoinButtonLabel")
        ->GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({-80, 0});
    y -= BUTTON_SIZE.y + BUTTON_GAP;
    layout.CloseButton = &MakeButton(cardObject, "CloseButton", "No thanks", CLOSE, TEXT, {0, y});
    // Scaled down and clear of the top bar on short screens.
    root.AddComponent<PopupPanelFit>();

    layout.Popup = &root.AddComponent<RevivePopup>();
    layout.Popup->mCloseButton = &layout.CloseButton->Owner();
    layout.Popup->mCoinsRequiredText = layout.Price;
    layout.Popup->rvButton = layout.VideoButton;
    RevivePopup* popup = layout.Popup;
    layout.VideoButton->OnClick.Add([popup] { popup->OnReviveButtonClicked(); });
    layout.CoinButton->OnClick.Add([popup] { popup->OnCoinReviveClicked(); });
    layout.CloseButton->OnClick.Add([popup] { popup->OnCloseButtonClicked(); });

    if (withCountdown)
    {
        layout.Countdown = &root.AddComponent<CountdownTimerController>();
        layout.Countdown->mCountdownText = countdownText;
        layout.Countdown->mCountdownFill = countdownFill;
        layout.Mediator = &root.AddComponent<RvCountdownMediator>();
        layout.Mediator->mRevivePopup = popup;
        layout.Mediator->mCountdownTimer = layout.Countdown;
        CountdownTimerController* countdown = layout.Countdown;
        layout.TapOutside->OnClick.Add([countdown] { countdown->OnTapOutsideOfPopup(); });
    }
    return layout;
}

engine::Text& BuildReviveCountdownLabel(engine::SceneObject& canvasRoot)
{
    engine::Text& label = Label(canvasRoot, "ReviveCountdown", "3", 260, TEXT, {0, 0}, {400, 320});
    label.Owner().SetActive(false);
    return label;
}
} // namespace loopway
