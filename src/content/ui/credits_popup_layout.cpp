#include "content/ui/credits_popup_layout.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/popup_manager.h"
#include "ui/credits_popup.h"

#include <vector>

namespace loopway
{
namespace
{
using engine::Vec2;

constexpr Vec2 PANEL_SIZE{theme::PANEL_WIDTH, 1340};
constexpr float LIST_WIDTH = theme::PANEL_WIDTH - 2 * theme::PADDING;
constexpr float LIST_HEIGHT = 1080;
constexpr float TEXT_SIZE = 38;
constexpr float ROW_MARGIN = 32;

/// Shows a row's texts only while the row lies wholly inside the viewport: the renderer does not
/// clip, and half a row hanging over the card's edge reads as a fault.
class RowVisibility final : public engine::Cloneable<RowVisibility, engine::Behaviour>
{
  public:
    engine::RectTransform* mViewport = nullptr;
    engine::RectTransform* mContent = nullptr;

    RowVisibility() = default;
    RowVisibility(const RowVisibility& other)
        : Cloneable(other), mViewport(other.mViewport), mContent(other.mContent)
    {
    }
    void References(engine::ReferenceVisitor& refs) { refs(mViewport, mContent, mTexts); }
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

    void Apply()
    {
        Vec2 view[4];
        mViewport->GetWorldCorners(view);
        const float slack = 0.5f; // rounding at the edges
        engine::Transform& content = mContent->GetTransform();
        for (std::size_t i = 0; i < content.ChildCount(); ++i)
        {
            engine::SceneObject& row = content.Child(i).Owner();
            auto* rect = row.GetComponent<engine::RectTransform>();
            if (!rect)
                continue;
            Vec2 corners[4];
            rect->GetWorldCorners(corners);
            const bool inside = corners[0].y >= view[0].y - slack && corners[1].y <= view[1].y + slack;
            mTexts.clear(); // keeps its capacity: no allocation after the first frame
            row.GetComponentsInChildren(mTexts);
            for (engine::Text* text : mTexts)
                text->SetEnabled(inside);
        }
    }

  private:
    std::vector<engine::Text*> mTexts;
};

/// The row template: a name on the left, its role on the right.
engine::SceneObject& MakeRowTemplate(engine::World& world, int layer)
{
    engine::SceneObject& row = world.CreateTemplate("CreditsRow");
    row.SetLayer(layer);
    row.AddComponent<engine::RectTransform>().SetSizeDelta({LIST_WIDTH, credits_layout::ROW_HEIGHT});
    // A margin inside the list's window on both sides; the name gets a little less than half.
    const float inner = LIST_WIDTH - 2 * ROW_MARGIN;
    const float nameWidth = inner * 0.45f;
    const float roleWidth = inner - nameWidth - ROW_MARGIN;
    const float height = credits_layout::ROW_HEIGHT - 8;
    engine::Text& name = theme::MakeLabel(row, "LeftText", "", TEXT_SIZE, theme::TEXT, {nameWidth, height},
                                          {-LIST_WIDTH * 0.5f + ROW_MARGIN + nameWidth * 0.5f, 0}, true);
    name.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    engine::Text& role =
        theme::MakeLabel(row, "RightText", "", TEXT_SIZE, theme::TEXT_MUTED, {roleWidth, height},
                         {LIST_WIDTH * 0.5f - ROW_MARGIN - roleWidth * 0.5f, 0});
    role.SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
    for (engine::Text* text : {&name, &role})
        text->SetRaycastTarget(false);
    return row;
}
} // namespace

CreditsPopupLayout BuildCreditsPopup(const PopupLayer& layer)
{
    CreditsPopupLayout result;
    engine::SceneObject& root = CreatePopupRoot(layer, "CreditsPopup");
    result.Root = &root;

    engine::SceneObject& panel =
        theme::MakeRoundedRect(root, "Panel", PANEL_SIZE, {0, 0}, theme::PANEL, theme::PANEL_RADIUS).Owner();
    const float top = PANEL_SIZE.y * 0.5f;
    theme::MakeLabel(panel, "Title", credits_layout::TITLE, theme::TITLE_SIZE, theme::TEXT, {600, 120},
                     {0, top - 100}, true);

    // The list: a card-coloured window (it takes the drags) with the rows' content hanging from its top.
    const float listY = top - 200 - LIST_HEIGHT * 0.5f;
    engine::Image& window = theme::MakeRoundedRect(panel, "List", {LIST_WIDTH, LIST_HEIGHT}, {0, listY},
                                                   theme::CARD, theme::CARD_RADIUS);
    engine::SceneObject& viewport = window.Owner();
    viewport.AddComponent<engine::RectMask>();
    result.Viewport = &viewport;
    engine::RectTransform& content = engine::CreateUiObject(viewport, "Contents");
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    // A little room above the first row and below the last.
    constexpr float LIST_PADDING = 16;
    content.SetSizeDelta({0, 2 * LIST_PADDING}); // the popup makes it as tall as its rows
    auto& grid = content.Owner().AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({LIST_WIDTH, credits_layout::ROW_HEIGHT});
    grid.SetConstraint(engine::GridConstraint::FixedColumnCount);
    grid.SetConstraintCount(1);
    grid.SetPadding({0, 0, LIST_PADDING, LIST_PADDING});

    result.List = &viewport.AddComponent<engine::ScrollRect>();
    result.List->SetContent(&content);
    result.List->SetDirections(false, true);
    result.List->SetMovementType(engine::ScrollMovement::Elastic);

    auto& visibility = viewport.AddComponent<RowVisibility>();
    visibility.mViewport = viewport.GetComponent<engine::RectTransform>();
    visibility.mContent = &content;

    CreditsPopup& popup = root.AddComponent<CreditsPopup>();
    result.RowTemplate = &MakeRowTemplate(root.GetWorld(), root.Layer());
    popup.mRowTemplate = result.RowTemplate;
    popup.mContents = &content.Owner();
    popup.mRowHeight = credits_layout::ROW_HEIGHT;
    popup.mListPadding = LIST_PADDING;
    result.Popup = &popup;

    result.CloseButton = &theme::MakeCloseButton(panel, PANEL_SIZE);
    result.CloseButton->OnClick.Add([&popup] { popup.OnCloseButtonClicked(); });

    layer.manager->SetPopup(Popup::Credits, &root);
    return result;
}
} // namespace loopway
