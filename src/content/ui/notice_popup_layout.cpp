/*
 * Builds the two notice popups from one shared template, which differs only in the behaviour type
 * and the strings. Each public builder lets the template create the card under an inactive popup
 * root, then looks up the behaviour on that root and registers the root with the popup manager.
 * The layer's manager must therefore be set before either is called.
 */
#include "content/ui/notice_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/no_internet_popup.h"
#include "ui/restore_popup.h"

namespace loopway
{
namespace
{
using engine::Vec2;

constexpr Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 640};
constexpr Vec2 OK_SIZE{420, theme::BUTTON_HEIGHT};

/// The card, title, message and buttons; both buttons close through the behaviour.
template <typename Behaviour>
NoticePopupLayout BuildNotice(const PopupLayer& layer, std::string_view name, std::string_view title,
                              std::string_view message)
{
    NoticePopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, name);
    result.Root = &root;
    Behaviour& behaviour = root.AddComponent<Behaviour>();
    // The name matters: PopupPanelFit, added by CreatePopupRoot, looks for a child called "Panel"
    // and fits nothing if there is none.
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    // The card's centre is the origin, so its top edge is at 640 / 2 = 320 and the title's centre
    // at 200.
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", title, theme::HEADING_SIZE + 8, theme::TEXT,
                     {PANEL_SIZE.x - 2 * theme::PADDING - theme::CLOSE_BUTTON_SIZE, 120}, {0, top - 120},
                     true);
    theme::MakeLabel(panel, "Message", message, theme::BODY_SIZE, theme::TEXT_MUTED,
                     {PANEL_SIZE.x - 2 * theme::PADDING, 140}, {0, 10});
    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);
    // Adding half the button's height keeps its lower edge 60 above the card's bottom, whatever
    // the theme's button height.
    result.OkButton =
        &theme::MakeButton(panel, "OkButton", notice_layout::OK_LABEL, theme::ButtonStyle::Primary, OK_SIZE,
                           {0, -top + 60 + OK_SIZE.y * 0.5f});
    // The handler captures the behaviour, which lives on the same root as the buttons, and not the
    // local result, which is gone once this returns.
    for (engine::Button* button : {result.CloseButton, result.OkButton})
        button->OnClick.Add([&behaviour] { behaviour.OnCloseButtonClicked(); });
    return result;
}
} // namespace

NoInternetPopupLayout BuildNoInternetPopup(const PopupLayer& layer)
{
    NoInternetPopupLayout result;
    // Assigns only the base part, so Popup is still null until the next statement fills it.
    static_cast<NoticePopupLayout&>(result) = BuildNotice<NoInternetPopup>(
        layer, "NoInternetPopup", notice_layout::NO_INTERNET_TITLE, notice_layout::NO_INTERNET_MESSAGE);
    result.Popup = result.Root->GetComponent<NoInternetPopup>();
    layer.manager->SetPopup(Popup::NoInternet, result.Root);
    return result;
}

RestorePopupLayout BuildRestorePopup(const PopupLayer& layer)
{
    RestorePopupLayout result;
    static_cast<NoticePopupLayout&>(result) = BuildNotice<RestorePopup>(
        layer, "RestorePopup", notice_layout::RESTORE_TITLE, notice_layout::RESTORE_MESSAGE);
    result.Popup = result.Root->GetComponent<RestorePopup>();
    // The manager is given the root, the object that CreatePopupRoot left inactive.
    layer.manager->SetPopup(Popup::RestoreSuccessful, result.Root);
    return result;
}
} // namespace loopway
