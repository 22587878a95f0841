#include "content/ui/social_not_connected_popup_layout.h"

#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "ui/social_not_connected_canvas.h"

namespace loopway
{
SocialNotConnectedLayout BuildSocialNotConnectedCanvas(engine::World& world, int layer)
{
    SocialNotConnectedLayout result;
    result.Canvas = &engine::CreateCanvas(world, "SocialNotConnectedCanvas", layer);
    result.Canvas->SetSortingOrder(social_not_connected_layout::SORTING_ORDER);
    engine::SceneObject& root = result.Canvas->Owner();
    theme::MakeMask(root);

    // The panel stretches over its anchors, which the behaviour sets on its first frame; its texts
    // and button hang from its edges so they follow whatever box it gets.
    engine::Image& panel =
        theme::MakeRoundedRect(root, "MainPanel", {0, 0}, {0, 0}, theme::PANEL, theme::PANEL_RADIUS);
    engine::RectTransform& panelRect = *panel.Owner().GetComponent<engine::RectTransform>();
    panelRect.SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});

    engine::Text& title = theme::MakeLabel(panel.Owner(), "Title", social_not_connected_layout::TITLE,
                                           theme::HEADING_SIZE + 8, theme::TEXT, {0, 120}, {0, -110}, true);
    auto& titleRect = *title.Owner().GetComponent<engine::RectTransform>();
    titleRect.SetAnchors({0, 1}, {1, 1});
    titleRect.SetSizeDelta({-2 * theme::PADDING - 2 * theme::CLOSE_BUTTON_SIZE, 120});

    engine::Text& message = theme::MakeLabel(panel.Owner(), "Message", social_not_connected_layout::MESSAGE,
                                             theme::BODY_SIZE, theme::TEXT_MUTED, {0, 0}, {0, 0});
    auto& messageRect = *message.Owner().GetComponent<engine::RectTransform>();
    messageRect.SetAnchors({0, 0}, {1, 1});
    messageRect.SetSizeDelta({-2 * theme::PADDING, -440});
    messageRect.SetAnchoredPosition({0, 20});

    SocialNotConnectedCanvas& notice = root.AddComponent<SocialNotConnectedCanvas>();
    notice.mainPanelRectTransform = &panelRect;
    result.Notice = &notice;

    result.CloseButton = &theme::MakeButton(panel.Owner(), "CloseButton", "OK", theme::ButtonStyle::Primary,
                                            {420, theme::BUTTON_HEIGHT}, {0, 0});
    auto& closeRect = *result.CloseButton->Owner().GetComponent<engine::RectTransform>();
    closeRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    closeRect.SetAnchoredPosition({0, 60 + theme::BUTTON_HEIGHT * 0.5f});
    result.CloseButton->OnClick.Add(
        [&notice]
        {
            ButtonSound::Play();
            notice.Close();
        });
    return result;
}
} // namespace loopway
