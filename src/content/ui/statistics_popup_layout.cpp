#include "content/ui/statistics_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/statistics_popup.h"

namespace loopway
{
namespace
{
using engine::Vec2;

constexpr Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 1040};
constexpr float LINE_WIDTH = theme::PANEL_WIDTH - 2 * theme::PADDING;
constexpr Vec2 LINE_CARD_SIZE{LINE_WIDTH, 250};
constexpr Vec2 LINE_TEXT_SIZE{LINE_WIDTH - 2 * theme::PADDING, 210};

/// One statistics line: a card holding a wrapped, best-fit label.
engine::Text& MakeLine(engine::SceneObject& panel, std::string_view name, float y)
{
    engine::SceneObject& card =
        theme::MakeRoundedRect(panel, name, LINE_CARD_SIZE, {0, y}, theme::CARD, theme::CARD_RADIUS).Owner();
    engine::Text& label =
        theme::MakeLabel(card, "Text", "", theme::HEADING_SIZE, theme::TEXT, LINE_TEXT_SIZE, {0, 0}, true);
    label.SetWrap(true);
    label.SetRichText(true);
    return label;
}
} // namespace

StatisticsPopup& BuildStatisticsPopup(const PopupLayer& layer)
{
    engine::SceneObject& root = CreatePopupRoot(layer, "StatisticsPopup");
    StatisticsPopup& popup = root.AddComponent<StatisticsPopup>();

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", statistics_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {640, 120},
                     {0, top - 110}, true);
    engine::Button& close = theme::MakeCloseButton(panel, PANEL_SIZE);
    close.OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    popup.mPercentageOfPlayers = &MakeLine(panel, "PercentageOfPlayers", top - 340);
    popup.mAverageAttempts = &MakeLine(panel, "AverageAttempts", top - 620);

    engine::Button& ok =
        theme::MakeButton(panel, "OkButton", statistics_layout::OK_LABEL, theme::ButtonStyle::Primary,
                          {520, theme::BUTTON_HEIGHT}, {0, -top + 140});
    ok.OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    layer.manager->SetPopup(Popup::Statistics, &root);
    return popup;
}
} // namespace loopway
