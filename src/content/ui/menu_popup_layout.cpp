#include "content/ui/menu_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_behaviour.h"
#include "ui/popup_manager.h"

namespace loopway
{
namespace
{
constexpr engine::Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 760};
constexpr engine::Vec2 BUTTON_SIZE{600, theme::BUTTON_HEIGHT};

void CloseMenu()
{
    PopupManager& popups = PopupManager::Instance();
    if (popups.IsOpen(Popup::Menu))
        popups.ClosePopup();
}
} // namespace

MenuPopupLayout BuildMenuPopup(const PopupLayer& layer, std::function<void()> home)
{
    MenuPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "MenuPopup");
    result.Root = &root;
    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", menu_layout::TITLE, theme::TITLE_SIZE, theme::TEXT,
                     {PANEL_SIZE.x - 2 * theme::PADDING, 140}, {0, top - 130}, true);
    result.ResumeButton = &theme::MakeButton(panel, "ResumeButton", menu_layout::RESUME_LABEL,
                                             theme::ButtonStyle::Primary, BUTTON_SIZE, {0, 0});
    result.HomeButton = &theme::MakeButton(panel, "HomeButton", menu_layout::HOME_LABEL,
                                           theme::ButtonStyle::Secondary, BUTTON_SIZE, {0, -220});
    result.ResumeButton->OnClick.Add(
        []
        {
            ButtonSound::Play();
            CloseMenu();
        });
    result.HomeButton->OnClick.Add(
        [home = std::move(home)]
        {
            ButtonSound::Play();
            CloseMenu();
            if (home)
                home();
        });
    layer.manager->SetPopup(Popup::Menu, &root);
    return result;
}
} // namespace loopway
