/*
 * Builds the quit question as a card under a popup root, then registers that root with the popup
 * manager. One component on the root receives the quit callback and answers all three buttons,
 * whose handlers hold only a reference to it. The panel's height is the sum of the vertical
 * constants, so the title is placed from the top edge, the buttons from the bottom edge, and
 * exactly GAP remains between them.
 */
#include "content/ui/exit_confirmation_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/exit_confirmation_popup.h"

namespace loopway
{
namespace
{
constexpr float TITLE_HEIGHT = 140;
constexpr float TOP_PAD = 70;
constexpr float GAP = 50;
constexpr float BOTTOM_PAD = 60;
// As tall as the question and the buttons under it.
constexpr engine::Vec2 PANEL_SIZE{theme::PANEL_WIDTH,
                                  TOP_PAD + TITLE_HEIGHT + GAP + theme::BUTTON_HEIGHT + BOTTOM_PAD};
constexpr engine::Vec2 BUTTON_SIZE{380, theme::BUTTON_HEIGHT};
} // namespace

ExitConfirmationLayout BuildExitConfirmationPopup(const PopupLayer& layer, std::function<void()> quit)
{
    ExitConfirmationLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "ExitConfirmationPopup");
    result.Root = &root;
    ExitConfirmationPopup& popup = root.AddComponent<ExitConfirmationPopup>();
    popup.mQuit = std::move(quit);
    result.Popup = &popup;
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    // The width gives up the padding on both sides and one close button, which shares the top of
    // the card.
    theme::MakeLabel(panel, "Title", exit_layout::TITLE, theme::TITLE_SIZE, theme::TEXT,
                     {PANEL_SIZE.x - 2 * theme::PADDING - theme::CLOSE_BUTTON_SIZE, TITLE_HEIGHT},
                     {0, top - TOP_PAD - TITLE_HEIGHT * 0.5f}, true);
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);
    result.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });
    // Measured up from the bottom edge at -top: the padding, then half a button, because positions
    // are centres.
    const float buttonY = -top + BOTTOM_PAD + theme::BUTTON_HEIGHT * 0.5f;
    // Centres at -220 and 220 with a width of 380 span -410 to -30 and 30 to 410, which leaves 60
    // between the buttons.
    result.YesButton = &theme::MakeButton(panel, "YesButton", exit_layout::YES_LABEL,
                                          theme::ButtonStyle::Close, BUTTON_SIZE, {-220, buttonY});
    result.NoButton = &theme::MakeButton(panel, "NoButton", exit_layout::NO_LABEL,
                                         theme::ButtonStyle::Primary, BUTTON_SIZE, {220, buttonY});
    result.YesButton->OnClick.Add([&popup] { popup.OnYesButtonClicked(); });
    result.NoButton->OnClick.Add([&popup] { popup.OnNoButtonClicked(); });
    layer.manager->SetPopup(Popup::ExitConfirmation, &root);
    return result;
}
} // namespace loopway
