/*
 * Builds the revive popup and decides where its card stands while the run is still visible behind
 * it. The build function makes an inactive root with a tap-catching backdrop, the card and its
 * buttons, and, on request, a countdown ring with its controller and mediator. Once the popup is
 * enabled, RevivePanelPlacement asks mLocate for the track and runner in screen pixels, tries
 * three heights for the card and hands the one that hides least to PopupPanelFit. It repeats this
 * when the sight or the root's size changes.
 */
#include "content/ui/revive_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progression/countdown_timer_controller.h"
#include "ui/revive_popup.h"
#include "ui/rv_countdown_mediator.h"

#include <algorithm>
#include <array>
#include <string>

namespace loopway
{
namespace
{
// Opaque, so the countdown's hole in the card's colour looks like the card itself.
constexpr engine::Color CARD{0.12f, 0.13f, 0.2f, 1};
// The button fills are opaque, while the close button's is a faint white tint that lets the card
// show through.
constexpr engine::Color VIDEO{0.18f, 0.72f, 0.45f, 1};
constexpr engine::Color COINS{0.98f, 0.76f, 0.2f, 1};
constexpr engine::Color CLOSE{1, 1, 1, 0.12f};
constexpr engine::Color TEXT{1, 1, 1, 1};
constexpr engine::Color DARK_TEXT{0.1f, 0.1f, 0.14f, 1};
constexpr engine::Color RING_TRACK{1, 1, 1, 0.1f};
constexpr engine::Color RING_FILL{1, 1, 1, 0.9f};

// Compact, so on short screens it can stand below (or above) the track and leave the runner where it
// fell and the track's middle in sight: the title across the top, then the countdown ring at the
// left of a column of three thumb-high buttons (without the countdown the buttons take the width).
constexpr float CARD_WIDTH = 860;
constexpr float PAD = 30;
constexpr float TITLE_HEIGHT = 100;
constexpr float TITLE_GAP = 10;
constexpr float BUTTON_HEIGHT = 118;
constexpr float BUTTON_GAP = 14;
constexpr float RING_SIZE = 180;
constexpr float RING_WIDTH = 18;
constexpr float COLUMN_GAP = 24;
constexpr float INNER_WIDTH = CARD_WIDTH - 2 * PAD;
constexpr engine::Vec2 WIDE_BUTTON{INNER_WIDTH, BUTTON_HEIGHT};
// Room left beside the ring: 800 - 180 - 24 = 596.
constexpr engine::Vec2 NARROW_BUTTON{INNER_WIDTH - RING_SIZE - COLUMN_GAP, BUTTON_HEIGHT};
// Three buttons and the two gaps between them: 354 + 28 = 382. The card's height follows from it,
// 30 + 100 + 10 + 382 + 30 = 552, so a change to a button or gap resizes the card as well.
constexpr float BUTTONS_HEIGHT = 3 * BUTTON_HEIGHT + 2 * BUTTON_GAP;
constexpr float CARD_HEIGHT = PAD + TITLE_HEIGHT + TITLE_GAP + BUTTONS_HEIGHT + PAD;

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
    // Long text shrinks to fit its box, down to half the asked size; a 58 label can go to 29.
    label.SetBestFit(true, size * 0.5f, size);
    label.SetBold(true);
    label.SetColor(color);
    return label;
}

engine::Button& MakeButton(engine::SceneObject& parent, const std::string& name, const std::string& text,
                           engine::Color color, engine::Color textColor, engine::Vec2 position,
                           engine::Vec2 size)
{
    engine::RectTransform& rect = Place(parent, name, position, size);
    engine::Image& background = rect.Owner().AddComponent<engine::Image>();
    background.SetShape(engine::ImageShape::RoundedRectangle);
    // Half the height as radius gives the button fully round ends.
    background.SetCornerRadius(size.y * 0.5f);
    background.SetColor(color);
    engine::Button& button = rect.Owner().AddComponent<engine::Button>();
    button.SetTargetGraphic(&background);
    // The label's object is named after the button plus "Label"; BuildRevivePopup looks up
    // "CoinButtonLabel" by that name. The box is 70 narrower than the button, which keeps the text
    // off the round ends.
    Label(rect.Owner(), name + "Label", text, 58, textColor, {0, 0}, {size.x - 70, size.y - 16});
    return button;
}
} // namespace

// Both variants share the card and buttons. Without the countdown the buttons take the full width,
// and Countdown and Mediator are not assigned. The popup is not registered with a manager here.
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

    // Made before the card, so it lies behind it and gets only the taps the card does not take. It
    // reaches past the safe area to cover the whole screen, and its image is transparent so the
    // view stays visible.
    engine::RectTransform& outside = engine::CreateUiObject(root, "TapOutside");
    outside.StretchToParent();
    outside.SetIgnoreSafeArea(true);
    engine::Image& outsideImage = outside.Owner().AddComponent<engine::Image>();
    outsideImage.SetColor(engine::Color{0, 0, 0, 0});
    layout.TapOutside = &outside.Owner().AddComponent<engine::Button>();
    layout.TapOutside->SetTargetGraphic(&outsideImage);

    engine::RectTransform& card = Place(root, "Panel", {0, 0}, {CARD_WIDTH, CARD_HEIGHT});
    engine::Image& cardImage = card.Owner().AddComponent<engine::Image>();
    cardImage.SetShape(engine::ImageShape::RoundedRectangle);
    cardImage.SetCornerRadius(48);
    cardImage.SetColor(CARD);
    cardImage.SetRaycastTarget(true); // taps on the card are not taps outside
    engine::SceneObject& cardObject = card.Owner();

    // Content is laid out downwards from here: top = 246, the title's centre at 196, the button
    // block from 136 to -246, which leaves the same 30 at the bottom.
    const float top = CARD_HEIGHT * 0.5f - PAD;
    Label(cardObject, "Title", "Continue?", 88, TEXT, {0, top - TITLE_HEIGHT * 0.5f},
          {INNER_WIDTH, TITLE_HEIGHT});
    const float blockTop = top - TITLE_HEIGHT - TITLE_GAP;
    const float blockMiddle = blockTop - BUTTONS_HEIGHT * 0.5f;
    engine::Text* countdownText = nullptr;
    engine::Image* countdownFill = nullptr;
    engine::Vec2 buttonSize = WIDE_BUTTON;
    float buttonX = 0;
    if (withCountdown)
    {
        // A ring around the number that drains: a faint track, the fill over it, and a hole in the
        // card's colour that leaves only the rim of the fill showing.
        const theme::CountdownRing ring =
            theme::MakeCountdownRing(cardObject, {-INNER_WIDTH * 0.5f + RING_SIZE * 0.5f, blockMiddle},
                                     RING_SIZE, RING_WIDTH, {RING_TRACK, RING_FILL, CARD, TEXT, 110});
        // Kept beyond this branch because the controller that drives them is added only after the
        // popup component.
        countdownFill = ring.Fill;
        countdownText = ring.Number;
        buttonSize = NARROW_BUTTON;
        // Right-aligned in the card: centre at 400 - 298 = 102, so the buttons start at -196, 24
        // past the ring's right edge at -220.
        buttonX = INNER_WIDTH * 0.5f - buttonSize.x * 0.5f;
    }
    float y = blockTop - BUTTON_HEIGHT * 0.5f;
    layout.VideoButton =
        &MakeButton(cardObject, "VideoButton", "Watch video", VIDEO, TEXT, {buttonX, y}, buttonSize);
    y -= BUTTON_HEIGHT + BUTTON_GAP;
    layout.CoinButton =
        &MakeButton(cardObject, "CoinButton", "Continue for", COINS, DARK_TEXT, {buttonX, y}, buttonSize);
    // The price and its coin sit at the button's right end, the words fill the rest.
    constexpr float COIN = 64;
    constexpr float PRICE_WIDTH = 96;
    // Positions from here on are relative to the coin button, worked from its right end inwards.
    // For the narrow button right = 270, the coin is centred at 238, the price at 150, and the
    // words may reach 94.
    const float right = buttonSize.x * 0.5f - 28;
    theme::MakeCoin(layout.CoinButton->Owner(), "PriceCoin", COIN, {right - COIN * 0.5f, 0});
    layout.Price = &Label(layout.CoinButton->Owner(), "Price", "10", 62, DARK_TEXT,
                          {right - COIN - 8 - PRICE_WIDTH * 0.5f, 0}, {PRICE_WIDTH, 100});
    const float wordsRight = right - COIN - 8 - PRICE_WIDTH - 8;
    const float wordsLeft = -buttonSize.x * 0.5f + 30;
    // The label was made centred over the whole button; it is narrowed here so that it does not
    // run under the price. On the narrow button it spans -268 to 94. The lookup is dereferenced
    // unchecked, so the name must match the one MakeButton gives.
    engine::RectTransform& words =
        *layout.CoinButton->Owner().FindChild("CoinButtonLabel")->GetComponent<engine::RectTransform>();
    words.SetAnchoredPosition({(wordsLeft + wordsRight) * 0.5f, 0});
    words.SetSizeDelta({wordsRight - wordsLeft, BUTTON_HEIGHT - 16});
    y -= BUTTON_HEIGHT + BUTTON_GAP;
    layout.CloseButton =
        &MakeButton(cardObject, "CloseButton", "No thanks", CLOSE, TEXT, {buttonX, y}, buttonSize);
    // Kept on screen (PopupPanelFit) where it leaves the runner and the track in sight.
    root.AddComponent<PopupPanelFit>();
    // Needs the PopupPanelFit on the same root, and does nothing until mLocate is set.
    layout.Placement = &root.AddComponent<RevivePanelPlacement>();

    layout.Popup = &root.AddComponent<RevivePopup>();
    layout.Popup->mCloseButton = &layout.CloseButton->Owner();
    layout.Popup->mCoinsRequiredText = layout.Price;
    layout.Popup->rvButton = layout.VideoButton;
    // The handlers capture plain pointers to components, not the local layout, which is gone by
    // the time they run.
    RevivePopup* popup = layout.Popup;
    popup->Connections() += layout.VideoButton->OnClick.Add([popup] { popup->OnReviveButtonClicked(); });
    popup->Connections() += layout.CoinButton->OnClick.Add([popup] { popup->OnCoinReviveClicked(); });
    popup->Connections() += layout.CloseButton->OnClick.Add([popup] { popup->OnCloseButtonClicked(); });

    // Only this variant binds the backdrop: a tap outside the card goes to the countdown, not to
    // the popup.
    if (withCountdown)
    {
        layout.Countdown = &root.AddComponent<CountdownTimerController>();
        layout.Countdown->mCountdownText = countdownText;
        layout.Countdown->mCountdownFill = countdownFill;
        layout.Mediator = &root.AddComponent<RvCountdownMediator>();
        layout.Mediator->mRevivePopup = popup;
        layout.Mediator->mCountdownTimer = layout.Countdown;
        CountdownTimerController* countdown = layout.Countdown;
        countdown->Connections() +=
            layout.TapOutside->OnClick.Add([countdown] { countdown->OnTapOutsideOfPopup(); });
    }
    return layout;
}

// --- Placement -----------------------------------------------------------------------------------

namespace
{
/// Room kept between the card and the track, and around what must stay in sight (canvas units).
constexpr float TRACK_GAP = 24;
constexpr float SIGHT_MARGIN = 12;
/// The top bar the card may cover, dimmed, when nothing else leaves the track in sight.
constexpr float OVER_TOP_BAR_CLEARANCE = POPUP_BOTTOM_CLEARANCE;
} // namespace

void RevivePanelPlacement::OnEnable()
{
    // Forgets the last opening's sight. If Place has to return early, LateUpdate then sees a
    // difference as soon as there is a sight and tries again.
    mPlacedFor.reset();
    Place();
}

void RevivePanelPlacement::LateUpdate()
{
    // Cheap: a few transforms; the card moves only when the runner, the track or the screen did.
    if (!mLocate)
        return;
    auto* root = Owner().GetComponent<engine::RectTransform>();
    // Compares optionals, so a sight that appears or vanishes counts as a change too.
    if (mLocate() != mPlacedFor || (root && root->Size() != mPlacedInRoom))
        Place();
}

// Picks the card's height from the current sight. It changes nothing when a needed component, the
// canvas or mLocate is absent.
void RevivePanelPlacement::Place()
{
    auto* fit = Owner().GetComponent<PopupPanelFit>();
    auto* root = Owner().GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::Find(Owner());
    if (!mLocate || !fit || !root || !canvas)
        return;
    const std::optional<Sight> sight = mLocate();
    // Recorded before the empty check, so that a missing sight is not handled again every frame;
    // the card then stays where it was.
    mPlacedFor = sight;
    mPlacedInRoom = root->Size();
    if (!sight)
        return;
    // Layout first, then the fit: the room, bounds and scale read below must belong to the current
    // screen size. All three candidates are measured at this one scale.
    canvas->RefreshLayout();
    fit->Fit();
    const engine::Rect room = root->GetRect();
    const engine::Rect bounds = fit->Bounds();
    const float scale = fit->Scale();
    const engine::Transform& space = root->Owner().GetTransform();
    // Turns screen pixels into the root's own units, the space the room and the card's position
    // are in. Only heights matter, as the card stays centred horizontally.
    const auto localY = [&](engine::Vec2 pixels) { return canvas->ScreenToLocal(pixels, space).y; };
    const float trackBottom = localY(sight->Track.Min), trackTop = localY(sight->Track.Max);
    const float centre = localY(sight->Track.Center());
    // An empty runner rectangle means there is no figure to keep in sight; its zero heights are
    // then never used.
    const bool hasRunner = sight->Runner.Size().x > 0 && sight->Runner.Size().y > 0;
    const float runnerBottom = hasRunner ? localY(sight->Runner.Min) : 0;
    const float runnerTop = hasRunner ? localY(sight->Runner.Max) : 0;

    struct Candidate
    {
        Side side;
        float y;            // the card's centre
        float topClearance; // what it leaves for the top bar
    };
    const float bottomLimit = room.Min.y + POPUP_BOTTOM_CLEARANCE;
    // Keeps the card's scaled edges inside the room. The lower limit is applied last, so it wins
    // when both cannot hold. With bounds of ±276 at scale 1 in a room of ±960, y stays between
    // -654 and 494 at the normal clearance, and may rise to 654 over the top bar.
    const auto clamp = [&](float y, float topClearance)
    {
        return std::max(std::min(y, room.Max.y - topClearance - bounds.Max.y * scale),
                        bottomLimit - bounds.Min.y * scale);
    };
    // In order of preference. In that same room, a track from -200 to 200 gives -500 below, 494
    // above (500 before clamping) and 500 over the top bar.
    const std::array<Candidate, 3> candidates = {
        Candidate{Side::Below, clamp(trackBottom - TRACK_GAP - bounds.Max.y * scale, POPUP_TOP_CLEARANCE),
                  POPUP_TOP_CLEARANCE},
        Candidate{Side::Above, clamp(trackTop + TRACK_GAP - bounds.Min.y * scale, POPUP_TOP_CLEARANCE),
                  POPUP_TOP_CLEARANCE},
        Candidate{Side::AboveOverTopBar,
                  clamp(trackTop + TRACK_GAP - bounds.Min.y * scale, OVER_TOP_BAR_CLEARANCE),
                  OVER_TOP_BAR_CLEARANCE}};
    // How much of what must be seen the card at y hides: the runner counts double.
    const auto hidden = [&](float y)
    {
        const float low = y + bounds.Min.y * scale - SIGHT_MARGIN,
                    high = y + bounds.Max.y * scale + SIGHT_MARGIN;
        // Length shared by the span a to b and the card's widened span, zero when they are apart.
        const auto overlap = [&](float a, float b)
        { return std::max(0.0f, std::min(b, high) - std::max(a, low)); };
        // For the track only a strip of 24 around its middle counts, so it adds at most 24. With
        // the card at -500 its widened top is -212; a runner from -280 to -180 overlaps by 68 and
        // adds 136.
        float amount = overlap(centre - SIGHT_MARGIN, centre + SIGHT_MARGIN);
        if (hasRunner)
            amount += 2 * overlap(runnerBottom, runnerTop);
        return amount;
    };
    const Candidate* best = &candidates[0];
    float leastHidden = hidden(best->y);
    for (const Candidate& candidate : candidates)
    {
        const float amount = hidden(candidate.y);
        // Strictly less, so a tie keeps the earlier candidate. The top bar is covered only if that
        // hides less than both other places.
        if (amount < leastHidden)
        {
            best = &candidate;
            leastHidden = amount;
        }
        // Nothing hidden: later candidates cannot do better.
        if (amount <= 0)
        {
            best = &candidate;
            break;
        }
    }
    mSide = best->side;
    // The clearance goes with y, because the refit would otherwise apply the previous one to a
    // height that was clamped for this one.
    fit->SetPlace({0, best->y}, best->topClearance);
}

// A large number placed directly under the canvas root, outside any popup. It starts hidden, so
// its user must activate it.
engine::Text& BuildReviveCountdownLabel(engine::SceneObject& canvasRoot)
{
    engine::Text& label = Label(canvasRoot, "ReviveCountdown", "3", 260, TEXT, {0, 0}, {400, 320});
    label.Owner().SetActive(false);
    return label;
}
} // namespace loopway
