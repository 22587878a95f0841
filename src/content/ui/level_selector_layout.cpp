#include "content/ui/level_selector_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "engine/render/material.h"
#include "engine/render/vector_sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "render/level_view.h"
#include "ui/grid_layout.h"
#include "ui/level_selector.h"

#include <memory>
#include <string>

namespace loopway
{
namespace
{
constexpr engine::Color BACKDROP{0.075f, 0.082f, 0.118f, 1};
constexpr engine::Color CARD{1, 1, 1, 0.05f};
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color NUMBER_SHADOW{0, 0, 0, 0.45f};
constexpr engine::Color RING{1, 1, 1, 0.92f};
// Room above the grid for the heading bar, and below it.
constexpr float GRID_TOP = 250;
constexpr float GRID_BOTTOM = 40;
// The picture's square inside a cell; the disc of a track of radius 1 fills DISC_RADIUS of it.
constexpr float PICTURE_SIZE = 240;
constexpr float DISC_RADIUS = 0.8f;

// The light of the level view: from the upper left, the shadow a little toward the lower right. The
// shadow is tighter than on the big track, so it ends inside the picture's square even on a small disc.
constexpr float GRADIENT_DIRECTION[2] = {0.6946584f, -0.7193398f};
constexpr float SHADOW_CENTER[2] = {0.04f, -0.057f};
constexpr float SHADOW_OFFSET = 0.008f;
constexpr float SHADOW_SIZE = 0.016f;

/// The picture's shared material; every cell makes its own copy before it takes its level's colours.
std::shared_ptr<engine::Material> PictureMaterial(engine::ShaderHandle shader)
{
    auto material = std::make_shared<engine::Material>(shader, engine::BlendMode::Premultiplied);
    material->SetFloat("_TextureAxisSize", float(LevelView::TEXTURE_AXIS_SIZE));
    material->SetFloat("_Radius", DISC_RADIUS);
    material->SetVector("_GradientDirection", GRADIENT_DIRECTION[0], GRADIENT_DIRECTION[1]);
    material->SetVector("_ShadowCenter", SHADOW_CENTER[0], SHADOW_CENTER[1]);
    material->SetFloat("_ShadowOffset", SHADOW_OFFSET);
    material->SetFloat("_ShadowSize", SHADOW_SIZE);
    material->SetColor("_BackgroundColor", engine::Color::Clear());
    material->SetColor("_LineColor", engine::Color::Clear()); // a picture of the track, not of a run
    material->SetColor("_GradientColor1", LevelSelector::LOCKED_LEVEL_SHAPE_COLOR);
    material->SetColor("_GradientColor2", LevelSelector::LOCKED_LEVEL_SHAPE_COLOR);
    material->SetColor("_ShadowColor", LevelSelector::LOCKED_LEVEL_SHAPE_COLOR);
    return material;
}

/// The cell's card: a rounded square inset from the cell's edges, so neighbouring cards keep a gap
/// (the clear outer square keeps the sprite's bounds on the cell's).
engine::VectorSpritePtr CardSprite()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    sprite->FillRoundedRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0, engine::Color::Clear());
    sprite->FillRoundedRect({-0.465f, -0.465f}, {0.465f, 0.465f}, 0.13f, WHITE);
    return sprite;
}

engine::VectorSpritePtr RingSprite()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    sprite->FillRing({0, 0}, 0.455f, 0.5f, WHITE);
    return sprite;
}

engine::RectTransform& Centred(engine::SceneObject& parent, std::string name, engine::Vec2 size,
                               engine::Vec2 position = {})
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::Text& NumberLabel(engine::SceneObject& parent, const char* name, engine::Color color,
                          engine::Vec2 offset)
{
    engine::Text& text = theme::MakeLabel(parent, name, "1", 66, color, {PICTURE_SIZE, 110}, offset, true);
    text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    text.SetRaycastTarget(false);
    return text;
}

/// One cell: a card (the button's graphic), "Holder" (first child, scaled by the track radius) with
/// the picture at "Holder/LevelButton", and the number with its shadow.
engine::SceneObject& BuildCellTemplate(engine::Canvas& canvas, engine::ShaderHandle shader)
{
    engine::SceneObject& cell = canvas.Owner().GetWorld().CreateTemplate("LevelCell");
    cell.SetLayer(canvas.Owner().Layer());
    engine::RectTransform& cellRect = cell.AddComponent<engine::RectTransform>();
    cellRect.SetSizeDelta({LEVEL_CELL_WIDTH, LEVEL_CELL_WIDTH});
    engine::Image& card = cell.AddComponent<engine::Image>();
    card.SetSprite(CardSprite());
    card.SetColor(CARD);
    engine::Button& button = cell.AddComponent<engine::Button>();
    button.SetTargetGraphic(&card);

    engine::RectTransform& holder = Centred(cell, "Holder", {PICTURE_SIZE, PICTURE_SIZE});
    engine::RectTransform& picture = engine::CreateUiObject(holder.Owner(), "LevelButton");
    picture.StretchToParent();
    LevelButtonImage& image = picture.Owner().AddComponent<LevelButtonImage>();
    image.SetRaycastTarget(false);
    image.SetMaterial(PictureMaterial(shader));

    // A chip behind the number, shown only on discs whose gradient runs from light to dark (no one
    // colour reads on all of it); then the shadow, so the number draws over both. The selector
    // writes the number into both labels.
    engine::Image& chip = theme::MakeRoundedRect(cell, std::string(LevelSelector::NUMBER_BACKING_NAME),
                                                 {150, 96}, {0, 0}, engine::Color::Clear(), 48);
    chip.SetRaycastTarget(false);
    NumberLabel(cell, "NumberShadow", NUMBER_SHADOW, {3, -4});
    NumberLabel(cell, "Number", WHITE, {0, 0});
    return cell;
}
} // namespace

LevelSelectorLayout BuildLevelSelectorScreen(engine::Canvas& canvas, engine::ShaderHandle levelShader)
{
    LevelSelectorLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvas.Owner(), "LevelSelectionScreen");
    rootRect.StretchToParent();
    rootRect.SetIgnoreSafeArea(true);
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;
    // The backdrop takes every touch the grid and buttons leave, so nothing under the screen is hit.
    root.AddComponent<engine::Image>().SetColor(BACKDROP);

    engine::Text& heading = theme::MakeLabel(root, "Heading", "LEVELS", theme::TITLE_SIZE, WHITE, {600, 130},
                                             {0, -TOP_BAR_OFFSET}, true);
    heading.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    heading.SetRaycastTarget(false);
    heading.GetRectTransform().SetAnchors({0.5f, 1}, {0.5f, 1});

    engine::Button& close =
        theme::MakeButton(root, "CloseButton", "X", theme::ButtonStyle::Close,
                          {theme::CLOSE_BUTTON_SIZE, theme::CLOSE_BUTTON_SIZE}, {-110, -TOP_BAR_OFFSET});
    close.Owner().GetComponent<engine::Image>()->SetShape(engine::ImageShape::Ellipse);
    close.Owner().GetComponent<engine::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    layout.CloseButton = &close;

    // The scroll view: a window between the heading and the bottom edge, clipped, four cells wide.
    const float gridWidth = LEVEL_CELL_WIDTH * float(LEVEL_COLUMNS);
    engine::RectTransform& view = engine::CreateUiObject(root, "ScrollView");
    view.SetAnchors({0.5f, 0}, {0.5f, 1});
    view.SetSizeDelta({gridWidth, -(GRID_TOP + GRID_BOTTOM)});
    view.SetAnchoredPosition({0, (GRID_BOTTOM - GRID_TOP) * 0.5f});
    view.Owner().AddComponent<engine::Image>().SetColor(engine::Color::Clear()); // drags between cells
    view.Owner().AddComponent<engine::RectMask>();
    engine::ScrollRect& scroll = view.Owner().AddComponent<engine::ScrollRect>();
    scroll.SetDirections(false, true);
    scroll.SetMovementType(engine::ScrollMovement::Elastic);
    layout.ScrollView = &scroll;

    engine::RectTransform& contents = engine::CreateUiObject(view.Owner(), "Contents");
    contents.SetAnchors({0, 1}, {1, 1});
    contents.SetPivot({0.5f, 1});
    contents.SetSizeDelta({0, LEVEL_CELL_WIDTH});
    scroll.SetContent(&contents);
    layout.Contents = &contents;

    engine::RectTransform& gridRect = engine::CreateUiObject(contents.Owner(), "Grid");
    gridRect.StretchToParent();
    engine::GridLayoutGroup& grid = gridRect.Owner().AddComponent<engine::GridLayoutGroup>();
    grid.SetChildAlignment(engine::TextAnchor::UpperLeft);

    const float ringSize = LEVEL_CELL_WIDTH * 0.88f; // just inside the card
    engine::RectTransform& ring = Centred(contents.Owner(), "Ring", {ringSize, ringSize});
    engine::Image& ringImage = ring.Owner().AddComponent<engine::Image>();
    ringImage.SetSprite(RingSprite());
    ringImage.SetPreserveAspect(true);
    ringImage.SetColor(RING);
    ringImage.SetRaycastTarget(false);
    layout.Ring = &ring;

    GridLayout& gridLayout = view.Owner().AddComponent<GridLayout>();
    gridLayout.mButtonWidth = LEVEL_CELL_WIDTH;
    gridLayout.mColumnCount = LEVEL_COLUMNS;
    gridLayout.mScrollView = &scroll;
    gridLayout.mGrid = &grid;
    gridLayout.mContents = &contents;
    layout.Grid = &gridLayout;

    layout.CellTemplate = &BuildCellTemplate(canvas, levelShader);

    LevelSelector& selector = root.AddComponent<LevelSelector>();
    selector.mButtonCellTemplate = layout.CellTemplate;
    selector.mGrid = &gridRect.Owner();
    selector.mRing = &ring;
    selector.mCanvas = &canvas;
    selector.mGridLayout = &gridLayout;
    selector.Connections() += close.OnClick.Add([&selector] { selector.OnCloseButtonClicked(); });
    layout.Selector = &selector;
    return layout;
}
} // namespace loopway
