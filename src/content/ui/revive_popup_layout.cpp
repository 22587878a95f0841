#include "content/ui/revive_popup_layout.h"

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
constexpr engine::Color CARD{0.12f, 0.13f, 0.2f, 0.96f};
constexpr engine::Color VIDEO{0.18f, 0.72f, 0.45f, 1};
constexpr engine::Color COINS{0.98f, 0.76f, 0.2f, 1};
constexpr engine::Color CLOSE{1, 1, 1, 0.12f};
constexpr engine::Color TEXT{1, 1, 1, 1};
constexpr engine::Color DARK_TEXT{0.1f, 0.1f, 0.14f, 1};

engine::RectTransform& Place(engine::SceneObject& parent, std::string name, engine::Vec2 position,
                             engine::Vec2 size)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Text& Label(engine::SceneObject& parent, std::string name, std::string text, float size,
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

engine::Button& MakeButton(engine::SceneObject& parent, std::string name, std::string text,
                           engine::Color color, engine::Color textColor, engine::Vec2 position)
{
    engine::RectTransform& rect = Place(parent, name, position, {700, 140});
    engine::Image& background = rect.Owner().AddComponent<engine::Image>();
    background.SetShape(engine::ImageShape::RoundedRectangle);
    background.SetCornerRadius(70);
    background.SetColor(color);
    engine::Button& button = rect.Owner().AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    Label(rect.Owner(), name + "Label", std::move(text), 60, textColor, {0, 0}, {640, 110});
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

    const float cardHeight = withCountdown ? 1180.0f : 900.0f;
    engine::RectTransform& card = Place(root, "Card", {0, 0}, {860, cardHeight});
    engine::Image& cardImage = card.Owner().AddComponent<engine::Image>();
    cardImage.SetShape(engine::ImageShape::RoundedRectangle);
    cardImage.SetCornerRadius(48);
    cardImage.SetColor(CARD);
    cardImage.SetRaycastTarget(true); // taps on the card are not taps outside
    engine::SceneObject& cardObject = card.Owner();

    float top = cardHeight * 0.5f;
    Label(cardObject, "Title", "Continue?", 96, TEXT, {0, top - 110}, {760, 130});
    float y = top - 230;
    engine::Text* countdownText = nullptr;
    engine::Image* countdownFill = nullptr;
    if (withCountdown)
    {
        engine::RectTransform& fillRect = Place(cardObject, "CountdownFill", {0, y - 120}, {240, 240});
        countdownFill = &fillRect.Owner().AddComponent<engine::Image>();
        countdownFill->SetShape(engine::ImageShape::Ellipse);
        countdownFill->SetFillMethod(engine::FillMethod::Radial360);
        countdownFill->SetColor(engine::Color{1, 1, 1, 0.25f});
        countdownText = &Label(cardObject, "Countdown", "5", 150, TEXT, {0, y - 120}, {240, 200});
        y -= 280;
    }
    layout.VideoButton = &MakeButton(cardObject, "VideoButton", "Watch video", VIDEO, TEXT, {0, y - 70});
    y -= 190;
    layout.CoinButton = &MakeButton(cardObject, "CoinButton", "Continue for", COINS, DARK_TEXT, {0, y - 70});
    // The price sits at the button's right end.
    layout.Price = &Label(layout.CoinButton->Owner(), "Price", "10", 64, DARK_TEXT, {250, 0}, {160, 110});
    layout.CoinButton->Owner()
        .FindChild("CoinButtonLabel")
        ->GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({-80, 0});
    y -= 190;
    layout.CloseButton = &MakeButton(cardObject, "CloseButton", "No thanks", CLOSE, TEXT, {0, y - 70});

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
