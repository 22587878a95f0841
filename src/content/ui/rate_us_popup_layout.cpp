/*
 * Builds the rating popup: a rounded card with a title, a message, two buttons, a check box row
 * and a close button, placed by offsets from the card's top or bottom edge. The root from
 * CreatePopupRoot stays inactive during the build, so RateUsPopup has its toggle and click
 * handlers before it first wakes. Registration with the layer's manager comes last, once the root
 * is complete.
 */
#include "content/ui/rate_us_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/popup_manager.h"
#include "ui/rate_us_popup.h"

namespace loopway
{
namespace
{
constexpr engine::Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 900};
constexpr engine::Vec2 BUTTON_SIZE{640, theme::BUTTON_HEIGHT};
constexpr float BOX_SIZE = 96;

/// A check box with its label to the right; the whole row takes the tap.
engine::Toggle& MakeCheckBox(engine::SceneObject& parent, std::string_view label, engine::Vec2 position)
{
    engine::RectTransform& row = engine::CreateUiObject(parent, "SuppressToggle");
    row.SetAnchoredPosition(position);
    row.SetSizeDelta({640, BOX_SIZE + 40});
    engine::Image& hit = row.Owner().AddComponent<engine::Image>();
    // Fully transparent: the image gives the toggle a target as large as the row, 640 by 136, and
    // is not meant to be seen.
    hit.SetColor({0, 0, 0, 0});
    engine::Toggle& toggle = row.Owner().AddComponent<engine::Toggle>();
    toggle.SetTargetGraphic(&hit);
    // The row spans -320 to 320 around its origin, so the box's centre is at -320 + 48 = -272.
    const float boxX = -320 + BOX_SIZE * 0.5f;
    theme::MakeRoundedRect(row.Owner(), "Box", {BOX_SIZE, BOX_SIZE}, {boxX, 0}, theme::CARD, 22);
    engine::Image& check = theme::MakeRoundedRect(row.Owner(), "Check", {BOX_SIZE - 36, BOX_SIZE - 36},
                                                  {boxX, 0}, theme::PRIMARY, 14);
    toggle.SetCheckGraphic(&check);
    // Centred at 38 and 500 wide, the label runs from -212 to 288: 12 past the box's right edge
    // and still inside the row.
    theme::MakeLabel(row.Owner(), "Label", label, theme::BODY_SIZE, theme::TEXT, {500, BOX_SIZE},
                     {boxX + 310, 0});
    return toggle;
}
} // namespace

RateUsPopupLayout BuildRateUsPopup(const PopupLayer& layer)
{
    RateUsPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "RateUsPopup");
    result.Root = &root;
    // Keep the name "Panel": the root's PopupPanelFit finds the card by it.
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    // With top = 450 the buttons are centred at 30 and -150, and the check box row at -340.
    const float top = PANEL_SIZE.y * 0.5f;
    const float width = PANEL_SIZE.x - 2 * theme::PADDING;
    theme::MakeLabel(panel, "Title", rate_us_layout::TITLE, theme::TITLE_SIZE, theme::TEXT,
                     {width - 200, 130}, {0, top - 130}, true);
    theme::MakeLabel(panel, "Message", rate_us_layout::MESSAGE, theme::BODY_SIZE, theme::TEXT_MUTED,
                     {width, 80}, {0, top - 250});
    result.YesButton = &theme::MakeButton(panel, "YesButton", rate_us_layout::YES_LABEL,
                                          theme::ButtonStyle::Primary, BUTTON_SIZE, {0, top - 420});
    result.LaterButton = &theme::MakeButton(panel, "LaterButton", rate_us_layout::LATER_LABEL,
                                            theme::ButtonStyle::Secondary, BUTTON_SIZE, {0, top - 600});
    result.SuppressToggle = &MakeCheckBox(panel, rate_us_layout::SUPPRESS_LABEL, {0, -top + 110});
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);

    result.Popup = &root.AddComponent<RateUsPopup>();
    result.Popup->mToggle = result.SuppressToggle;
    // The handlers copy this pointer; they must not capture the local result by reference, since
    // they outlive this function.
    RateUsPopup* popup = result.Popup;
    result.YesButton->OnClick.Add([popup] { popup->OnYesButtonClicked(); });
    result.LaterButton->OnClick.Add([popup] { popup->OnLaterButtonClicked(); });
    result.CloseButton->OnClick.Add([popup] { popup->OnCloseButtonClicked(); });
    layer.manager->SetPopup(Popup::RateUs, &root);
    return result;
}
} // namespace loopway
