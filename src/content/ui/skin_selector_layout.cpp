/*
 * Assembles the skin selection screen under a canvas and hands its parts to the SkinSelector and
 * GridLayout components that run it. Siblings made later are drawn over earlier ones, so the
 * creation order matters: opaque page, scroll view, header, footer, and inside the scrolled
 * contents the highlight frame before the grid. The cells are not made here; a single template is
 * built in the World and given to the selector. The data passed in is kept by pointer in the
 * selector, while the returned layout lends the caller pointers to the same objects.
 */
#include "content/ui/skin_selector_layout.h"

#include "content/ui/theme.h"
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
#include "ui/grid_layout.h"
#include "ui/skin_selector.h"

#include <memory>
#include <string>

namespace loopway
{
namespace
{
using engine::Color;
using engine::RectTransform;
using engine::Vec2;
namespace L = skin_selector_layout;

constexpr Color PAGE{0.07f, 0.08f, 0.12f, 1}; // dark, as every other screen
// The pictures' own backdrop, so the square picture melts into a card of any height.
constexpr Color PICTURE_CARD{0.6f, 0.65f, 0.75f, 1};
constexpr Color LOCK_BADGE{0.2f, 0.22f, 0.3f, 1};
constexpr float CELL_INSET = 14;  // the frame behind the worn card shows in this margin
constexpr float NAME_HEIGHT = 64; // the name under the card
constexpr float CARD_RADIUS = 28;
// How far the page and the two bands reach past the safe area, in canvas units. They share it so
// that they end at the same outer edges.
constexpr float SAFE_AREA_BLEED = 240;

/// A rect stretched over its parent, inset by the given margins.
RectTransform& Inset(engine::SceneObject& parent, std::string name, float left, float right, float bottom,
                     float top)
{
    // With anchors on the parent's corners, the size delta is added to the parent's size, so the
    // margins go in negative. The offset then moves the centre by half the difference of opposite
    // margins, which relies on a centred pivot. For the scroll view (40, 40, 40, 250) the delta is
    // {-80, -290} and the offset {0, -105}: the bottom edge lands 40 above the parent's and the
    // top edge 250 below its top. The rect keeps these margins when the parent is resized.
    RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({-(left + right), -(bottom + top)});
    rect.SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
    return rect;
}

/// A closed padlock in a unit square, white.
engine::VectorSpritePtr Padlock()
{
    auto s = std::make_shared<engine::VectorSprite>();
    engine::StrokeStyle line;
    line.Width = 0.1f;
    // The shackle is a half circle on two short legs. The legs run down to -0.02 while the body
    // starts at 0.02, so they overlap it and no gap shows at the joint.
    s->StrokeArc({0, 0.08f}, 0.2f, 0, engine::PI, line, Color::White());
    s->StrokePolyline({{-0.2f, 0.08f}, {-0.2f, -0.02f}}, false, line, Color::White());
    s->StrokePolyline({{0.2f, 0.08f}, {0.2f, -0.02f}}, false, line, Color::White());
    s->FillRoundedRect({-0.32f, -0.42f}, {0.32f, 0.02f}, 0.07f, Color::White());
    // The keyhole is painted in the badge's colour to look cut through. The icon therefore only
    // suits a LOCK_BADGE background.
    s->FillCircle({0, -0.2f}, 0.07f, LOCK_BADGE);
    return s;
}

/// The template of one cell: Holder/Button (the card, with Thumbnail and Lock) and Holder/Name.
engine::SceneObject& BuildCellTemplate(engine::World& world, int layer)
{
    engine::SceneObject& cell = world.CreateTemplate("SkinCell");
    // The template is made in the World and not under the screen, so it is given the layer of the
    // screen's root explicitly.
    cell.SetLayer(layer);
    cell.AddComponent<RectTransform>();
    RectTransform& holder = Inset(cell, "Holder", CELL_INSET, CELL_INSET, CELL_INSET, CELL_INSET);

    // The bottom margin leaves a strip of NAME_HEIGHT free for the name, which is a sibling of the
    // card and not part of the button.
    RectTransform& card = Inset(holder.Owner(), "Button", 0, 0, NAME_HEIGHT, 0);
    engine::Image& cardImage = card.Owner().AddComponent<engine::Image>();
    cardImage.SetShape(engine::ImageShape::RoundedRectangle);
    cardImage.SetCornerRadius(CARD_RADIUS);
    cardImage.SetColor(PICTURE_CARD);
    engine::Button& button = card.Owner().AddComponent<engine::Button>();
    // The card's image is the button's graphic and keeps its raycast target; the picture, badge
    // and padlock above it switch theirs off, so they do not take the card's touches.
    button.SetTargetGraphic(&cardImage);

    RectTransform& thumbnail = Inset(card.Owner(), "Thumbnail", 10, 10, 10, 10);
    engine::Image& picture = thumbnail.Owner().AddComponent<engine::Image>();
    // The cell's proportions are set elsewhere, so the card need not be square. The picture keeps
    // its 1:1 shape inside whatever room it gets, and the card's colour fills the rest.
    picture.SetPreserveAspect(true);
    picture.SetTextureAspect(1);
    picture.SetColor(Color::White());
    picture.SetRaycastTarget(false);

    RectTransform& lock = engine::CreateUiObject(card.Owner(), "Lock");
    lock.SetAnchors({1, 1}, {1, 1});
    lock.SetSizeDelta({72, 72});
    // Measured from the card's top right corner to the badge's centre: 46 less half of 72 leaves
    // 10 units to both edges, the same margin as the thumbnail's.
    lock.SetAnchoredPosition({-46, -46});
    engine::Image& badge = lock.Owner().AddComponent<engine::Image>();
    badge.SetShape(engine::ImageShape::Ellipse);
    badge.SetColor(LOCK_BADGE);
    badge.SetRaycastTarget(false);
    RectTransform& icon = engine::CreateUiObject(lock.Owner(), "Icon");
    icon.SetSizeDelta({44, 44});
    engine::Image& padlock = icon.Owner().AddComponent<engine::Image>();
    padlock.SetSprite(Padlock());
    padlock.SetPreserveAspect(true);
    padlock.SetRaycastTarget(false);

    RectTransform& name = engine::CreateUiObject(holder.Owner(), "Name");
    // Anchored along the holder's bottom edge with the pivot there too, so the name fills exactly
    // the strip the card left free, at any cell width.
    name.SetAnchors({0, 0}, {1, 0});
    name.SetPivot({0.5f, 0});
    name.SetSizeDelta({0, NAME_HEIGHT});
    engine::Text& label = name.Owner().AddComponent<engine::Text>();
    label.SetFontSize(40);
    // Long names shrink to fit the cell's width, from 40 down to the theme's smallest text size.
    label.SetBestFit(true, theme::MIN_TEXT_SIZE, 40);
    label.SetBold(true);
    label.SetColor(Color::White());
    return cell;
}
} // namespace

SkinSelectorLayout BuildSkinSelectorScreen(engine::Canvas& canvas, const SkinsHolder& skins,
                                           const SkinThumbnailTextures* thumbnails,
                                           LockedSkinInfoPopup* lockedInfo)
{
    SkinSelectorLayout layout;
    engine::SceneObject& canvasRoot = canvas.Owner();
    RectTransform& rootRect = engine::CreateUiObject(canvasRoot, "SkinSelection");
    rootRect.StretchToParent(); // inside the safe area
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;
    // The page is opaque and takes every touch, so nothing of the screen below is seen or pressed. It
    // reaches past the safe area's edges (notch and rounded-corner bands); what is off screen is not drawn.
    RectTransform& page = engine::CreateUiObject(root, "Page");
    page.StretchToParent();
    // On stretched anchors this is extra size shared by both sides: 480 in all, 240 past each
    // edge.
    page.SetSizeDelta({2 * SAFE_AREA_BLEED, 2 * SAFE_AREA_BLEED});
    page.Owner().AddComponent<engine::Image>().SetColor(PAGE);
    engine::SceneObject& safe = root;

    // --- The grid ----------------------------------------------------------------------------------
    RectTransform& view = Inset(safe, "ScrollView", L::MARGIN, L::MARGIN, L::MARGIN, L::HEADER_HEIGHT);
    layout.ScrollView = &view;
    engine::Image& viewImage = view.Owner().AddComponent<engine::Image>();
    viewImage.SetColor({0, 0, 0, 0}); // catches drags between the cells
    view.Owner().AddComponent<engine::RectMask>();
    engine::ScrollRect& scroll = view.Owner().AddComponent<engine::ScrollRect>();
    scroll.SetDirections(false, true);
    scroll.SetMovementType(engine::ScrollMovement::Elastic);

    RectTransform& contents = engine::CreateUiObject(view.Owner(), "Contents");
    // Pinned to the view's top edge with the pivot on it, so a change of height moves only the
    // bottom edge and the first row stays at the top. The zero width delta keeps it as wide as the
    // view.
    contents.SetAnchors({0, 1}, {1, 1});
    contents.SetPivot({0.5f, 1});
    contents.SetSizeDelta({0, 10});
    scroll.SetContent(&contents);

    // The frame comes before the grid, so the worn skin's card is drawn over it and it shows as a
    // border in the cell's margin.
    RectTransform& highlight = engine::CreateUiObject(contents.Owner(), "Highlight");
    engine::Image& frame = highlight.Owner().AddComponent<engine::Image>();
    frame.SetShape(engine::ImageShape::RoundedRectangle);
    // An outline around a rounded corner needs a larger radius than the corner itself to run
    // parallel to it: 28 + 7 = 35 here.
    frame.SetCornerRadius(CARD_RADIUS + CELL_INSET * 0.5f);
    frame.SetColor(theme::PRIMARY);
    frame.SetRaycastTarget(false);

    RectTransform& gridRect = engine::CreateUiObject(contents.Owner(), "Grid");
    // The grid follows the contents rect, so resizing the contents resizes it too. The highlight
    // is not stretched, as it has to sit behind a single cell.
    gridRect.StretchToParent();
    engine::GridLayoutGroup& grid = gridRect.Owner().AddComponent<engine::GridLayoutGroup>();

    GridLayout& gridLayout = view.Owner().AddComponent<GridLayout>();
    gridLayout.mColumnCount = L::COLUMNS;
    // The width left between the side margins, split evenly: on a reference 1080 wide, (1080 - 80)
    // / 3 = 333.3 units a cell. The margins must match those given to the scroll view above, or
    // the columns no longer fill it.
    gridLayout.mButtonWidth = (canvas.ReferenceResolution().x - 2 * L::MARGIN) / float(L::COLUMNS);
    gridLayout.mScrollView = &scroll;
    gridLayout.mGrid = &grid;
    gridLayout.mContents = &contents;
    layout.Grid = &gridLayout;

    // --- The header, after the grid: cells scrolled up under it are covered ------------------------
    RectTransform& header = engine::CreateUiObject(safe, "Header");
    header.SetAnchors({0, 1}, {1, 1});
    header.SetPivot({0.5f, 1});
    header.SetSizeDelta({0, L::HEADER_HEIGHT});
    RectTransform& band = engine::CreateUiObject(header.Owner(), "Band");
    band.StretchToParent();
    // The band grows 240 to each side but only upwards: its height becomes 250 + 240 = 490, and
    // moving it up by half the extra puts the lower edge back on the header's. Without the shift
    // it would cover 120 units of the grid.
    band.SetSizeDelta({2 * SAFE_AREA_BLEED, SAFE_AREA_BLEED});
    band.SetAnchoredPosition({0, SAFE_AREA_BLEED * 0.5f});
    band.Owner().AddComponent<engine::Image>().SetColor(PAGE);
    layout.Header = &header;
    theme::MakeLabel(header.Owner(), "Title", L::TITLE, theme::TITLE_SIZE, Color::White(), {600, 130}, {0, 0},
                     true);
    engine::Button& close = theme::MakeButton(header.Owner(), "CloseButton", "X", theme::ButtonStyle::Close,
                                              {theme::CLOSE_BUTTON_SIZE, theme::CLOSE_BUTTON_SIZE}, {0, 0});
    close.Owner().GetComponent<engine::Image>()->SetShape(engine::ImageShape::Ellipse);
    RectTransform& closeRect = *close.Owner().GetComponent<RectTransform>();
    // MakeButton was given the centre position, so the button is moved to the middle of the
    // header's right edge here. The position then counts from that edge, and the button's right
    // side lines up with the grid's at MARGIN.
    closeRect.SetAnchors({1, 0.5f}, {1, 0.5f});
    closeRect.SetAnchoredPosition({-L::MARGIN - theme::CLOSE_BUTTON_SIZE * 0.5f, 0});
    layout.CloseButton = &close;
    // A band under the grid, for cells scrolled down past its bottom edge.
    RectTransform& footer = engine::CreateUiObject(root, "Footer");
    footer.SetAnchors({0, 0}, {1, 0});
    footer.SetPivot({0.5f, 0});
    // The height is 40 + 240 = 280 and the rect is lowered by 240, so it spans -240 to 40: its top
    // edge meets the scroll view's bottom edge. Change both uses of the bleed together.
    footer.SetSizeDelta({2 * SAFE_AREA_BLEED, L::MARGIN + SAFE_AREA_BLEED});
    footer.SetAnchoredPosition({0, -SAFE_AREA_BLEED});
    footer.Owner().AddComponent<engine::Image>().SetColor(PAGE);

    SkinSelector& selector = root.AddComponent<SkinSelector>();
    // The layout returns this same template, because the caller has to destroy it; the selector
    // only borrows it for making cells.
    engine::SceneObject& cellTemplate = BuildCellTemplate(root.GetWorld(), root.Layer());
    selector.mButtonCellTemplate = &cellTemplate;
    layout.CellTemplate = &cellTemplate;
    selector.mGrid = &gridRect.Owner();
    selector.mGridLayout = &gridLayout;
    selector.mHighlight = &highlight;
    // This is the popup BuildSkinPopups returns as LockedInfo, so those popups have to be built
    // before this screen if it is to have one.
    selector.mLockedSkinInfoPopup = lockedInfo;
    selector.mSkinsHolder = &skins;
    selector.mThumbnails = thumbnails;
    layout.Selector = &selector;
    // The connection is stored with the selector whose method it calls. The capture refers to the
    // component itself, as selector is a reference.
    selector.Connections() += close.OnClick.Add([&selector] { selector.OnCloseButtonClicked(); });
    return layout;
}
} // namespace loopway
