/*
 * Builds the persistent interface as one tree under the canvas and draws the white vector icons it
 * and other screens use. The root is kept inactive while the objects are made and the views'
 * pointers are filled in, and is turned active as the last step, so new views and their references
 * belong before that point. Clicks run from a button through a stored connection to a method of
 * the view on that button or its row. The returned layout holds plain pointers into the scene tree
 * and owns nothing.
 */
#include "content/ui/hud_layout.h"

#include "progression/rv_notification.h"

#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/button_panel.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/hud_view.h"

#include <cmath>
#include <memory>
#include <string>

namespace loopway
{
namespace
{
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color PILL{0, 0, 0, 0.35f};
constexpr engine::Color PANEL_BUTTON{1, 1, 1, 0.16f};
constexpr engine::Color PROGRESS{1, 1, 1, 0.92f};

// Both anchors are the same point, so the rect does not stretch with its parent: the size delta is
// its real size and the position is an offset from that point. Offsets from a right or top anchor
// are therefore negative to stay on screen.
engine::RectTransform& Anchored(engine::SceneObject& parent, std::string name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// The width is in the icon's unit square: 0.1 is a tenth of the icon's side, whatever size it is
// shown at.
engine::StrokeStyle Stroke(float width)
{
    engine::StrokeStyle style;
    style.Width = width;
    return style;
}

// Fills the row from a table of name, icon and handler, so a new button needs one more entry. The
// row is 6 * 140 + 5 * 32 = 1000 wide, which leaves 40 on either side of the 1080 canvas; raise
// BUTTON_PANEL_MAX_BUTTONS before going past six.
void BuildButtonPanel(HudLayout& layout, engine::SceneObject& root)
{
    // One row of round buttons; the grid centres whichever of them are shown (the starter pack's gift
    // joins the row while its offer stands).
    engine::RectTransform& panelRect = Anchored(root, "ButtonPanel", {0.5f, 0}, {0, BOTTOM_BAR_OFFSET},
                                                {BUTTON_PANEL_WIDTH, ICON_BUTTON_SIZE});
    engine::GridLayoutGroup& row = panelRect.Owner().AddComponent<engine::GridLayoutGroup>();
    row.SetCellSize({ICON_BUTTON_SIZE, ICON_BUTTON_SIZE});
    row.SetSpacing({BUTTON_PANEL_GAP, 0});
    row.SetConstraint(engine::GridConstraint::FixedRowCount);
    row.SetConstraintCount(1);
    row.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    ButtonPanel& panel = panelRect.Owner().AddComponent<ButtonPanel>();
    layout.Panel = &panel;
    struct Entry
    {
        const char* name;
        engine::VectorSpritePtr icon;
        void (ButtonPanel::*handler)();
    };
    const Entry entries[] = {
        {"SocialButton", icons::Leaderboard(), &ButtonPanel::OnSocialButtonClicked},
        {"SkinButton", icons::Skins(), &ButtonPanel::OnSkinButtonClicked},
        {"RateUsButton", icons::Star(), &ButtonPanel::OnRateUsButtonClicked},
        {"NoAdsButton", icons::NoAds(), &ButtonPanel::OnNoAdsButtonClicked},
        {"MoreAppsButton", icons::MoreApps(), &ButtonPanel::OnMoreAppsButtonClicked},
    };
    for (const Entry& entry : entries)
    {
        // Anchor and position are only starting values here, since the grid lays out the row.
        engine::Button& button = MakeIconButton(panelRect.Owner(), entry.name, entry.icon, PANEL_BUTTON,
                                                ICON_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
        // Copied out because the table is local to this function while the click handler lives on;
        // capturing the entry by reference would leave it dangling.
        auto handler = entry.handler;
        panel.Connections() += button.OnClick.Add([&panel, handler] { (panel.*handler)(); });
        // The string_view makes this compare characters; two plain char pointers would compare
        // addresses.
        if (std::string_view(entry.name) == "SkinButton")
        {
            // The unseen-skins badge on the button's upper right.
            engine::Image& badge = theme::MakeRoundedRect(button.Owner(), "SkinNotification", {44, 44},
                                                          {50, 50}, theme::DANGER, 22);
            badge.SetShape(engine::ImageShape::Ellipse);
            // Lets a touch on the badge reach the button below it.
            badge.SetRaycastTarget(false);
            panel.mSkinNotification = &badge.Owner();
        }
    }
}
} // namespace

// The disc is both the touch area and the graphic the button tints; the icon is a child that
// ignores touches. The icon's side is 0.55 of the disc's, so a 140 button shows a 77 icon.
engine::Button& MakeIconButton(engine::SceneObject& parent, std::string_view name,
                               engine::VectorSpritePtr icon, engine::Color color, float size,
                               engine::Vec2 anchor, engine::Vec2 position)
{
    engine::RectTransform& rect = Anchored(parent, std::string(name), anchor, position, {size, size});
    engine::Image& disc = rect.Owner().AddComponent<engine::Image>();
    disc.SetShape(engine::ImageShape::Ellipse);
    disc.SetColor(color);
    engine::Button& button = rect.Owner().AddComponent<engine::Button>();
    button.SetTargetGraphic(&disc);
    engine::RectTransform& iconRect =
        Anchored(rect.Owner(), "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
    engine::Image& iconImage = iconRect.Owner().AddComponent<engine::Image>();
    iconImage.SetSprite(std::move(icon));
    iconImage.SetPreserveAspect(true);
    iconImage.SetRaycastTarget(false);
    return button;
}

HudLayout BuildHud(engine::Canvas& canvas, engine::SceneObject* world)
{
    HudLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvas.Owner(), "Hud");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;
    // The views awake and enable as their object turns active; building under an inactive root lets
    // them see their references set, so the badge number and the skin badge are right from the start.
    root.SetActive(false);

    // The run's percentage, in the middle of the track. The helper holds the widest value so every
    // value gets one size.
    engine::Text& progress =
        theme::MakeLabel(root, "Progress", "0%", 190, PROGRESS, {560, 240}, {0, 0}, true);
    progress.SetBestFit(false, 190, 190);
    progress.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    engine::Text& helper =
        theme::MakeLabel(root, "ProgressHelper", "100%", 190, PROGRESS, {560, 240}, {0, 0}, true);
    // Best fit picks a size from 60 to 190 at which "100%" fits the same 560 by 240 box as the
    // visible label.
    helper.SetBestFit(true, 60, 190);
    // Kept inactive because it lies exactly over the progress label and would be drawn on top of
    // it.
    helper.Owner().SetActive(false);

    // The level badge, top centre.
    engine::RectTransform& badgeRect =
        Anchored(root, "LevelBadge", {0.5f, 1}, {0, -TOP_BAR_OFFSET}, {150, 150});
    engine::Image& badge = badgeRect.Owner().AddComponent<engine::Image>();
    badge.SetShape(engine::ImageShape::Ellipse);
    badge.SetColor(theme::SECONDARY);
    badge.SetRaycastTarget(false);
    engine::Text& badgeText =
        theme::MakeLabel(badgeRect.Owner(), "Number", "1", 76, WHITE, {130, 100}, {0, 0}, true);
    badgeText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    // Hidden by its own flag, so activating the root at the end does not by itself show it.
    badgeRect.Owner().SetActive(false);

    GameRunView& runView = root.AddComponent<GameRunView>();
    runView.mProgressText = &progress;
    runView.mProgressHelperText = &helper;
    runView.mCanvas = &canvas;
    runView.mCurrentLevelImage = &badge;
    runView.mCurrentLevelText = &badgeText;
    runView.mWorld = world;
    layout.RunView = &runView;

    // The menu button, top left.
    engine::Button& menu = MakeIconButton(root, "MenuButton", icons::Menu(), HudView::MENU_BUTTON_COLOR,
                                          ICON_BUTTON_SIZE * 0.9f, {0, 1}, {TOP_BAR_OFFSET, -TOP_BAR_OFFSET});
    HudView& hud = menu.Owner().AddComponent<HudView>();
    // Finds the disc: the icon's image sits on a child object, not on the button's own.
    hud.mMenuButtonImage = menu.Owner().GetComponent<engine::Image>();
    hud.Connections() += menu.OnClick.Add([&hud] { hud.OnMenuButtonClicked(); });
    layout.Hud = &hud;
    layout.MenuButton = &menu;

    // The coin balance, top right: a pill with a coin and the number; the whole pill opens the store.
    engine::RectTransform& coinsRect =
        Anchored(root, "CoinsIndicator", {1, 1}, {-(40 + 150), -TOP_BAR_OFFSET}, {300, 116});
    engine::Image& pill = coinsRect.Owner().AddComponent<engine::Image>();
    pill.SetShape(engine::ImageShape::RoundedRectangle);
    // Half of the 116 height, which makes the ends full half circles.
    pill.SetCornerRadius(58);
    pill.SetColor(PILL);
    engine::Button& coinsButton = coinsRect.Owner().AddComponent<engine::Button>();
    coinsButton.SetTargetGraphic(&pill);
    // Across the pill, from -150 to 150, the coin takes -134 to -50, the number's box -54 to 86
    // and the plus 82 to 138. The boxes nearly touch, so widening one means moving the others.
    theme::MakeCoin(coinsRect.Owner(), "Coin", 84, {-92, 0});
    engine::Text& coinsText =
        theme::MakeLabel(coinsRect.Owner(), "Count", "0", 64, WHITE, {140, 90}, {16, 0}, true);
    coinsText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    CoinsIndicator& coins = coinsRect.Owner().AddComponent<CoinsIndicator>();
    coins.mCoinsText = &coinsText;
    // The pill's plus sign takes the level colour; the coin keeps its gold.
    engine::Image& plus = theme::MakeRoundedRect(coinsRect.Owner(), "Plus", {56, 56}, {110, 0}, WHITE, 28);
    plus.SetShape(engine::ImageShape::Ellipse);
    plus.SetRaycastTarget(false);
    auto plusSprite = std::make_shared<engine::VectorSprite>();
    // Two bars, each 0.6 long and 0.14 thick, cross at the origin.
    plusSprite->FillRoundedRect({-0.3f, -0.07f}, {0.3f, 0.07f}, 0.05f, WHITE);
    plusSprite->FillRoundedRect({-0.07f, -0.3f}, {0.07f, 0.3f}, 0.05f, WHITE);
    engine::RectTransform& plusIcon = Anchored(plus.Owner(), "Icon", {0.5f, 0.5f}, {0, 0}, {38, 38});
    plusIcon.Owner().AddComponent<engine::Image>().SetSprite(plusSprite);
    // Despite the field's name this is the plus sign's disc, neither the coin nor the pill.
    coins.mCoinsImage = &plus;
    coins.Connections() += coinsButton.OnClick.Add([&coins] { coins.OnCoinsButtonClicked(); });
    // The "video available" badge on the pill's corner: the store behind the pill offers coins for
    // a video. Shown on the title and post-run screens while one can be watched.
    auto badgeSprite = std::make_shared<engine::VectorSprite>();
    badgeSprite->FillCircle({0, 0}, 0.5f, theme::DANGER);
    badgeSprite->FillPolygon({{-0.14f, -0.22f}, {0.24f, 0}, {-0.14f, 0.22f}}, WHITE);
    // The centre lies 6 inside the pill's top right corner, so the 48-wide badge hangs 18 over
    // both edges.
    engine::RectTransform& videoBadgeRect =
        Anchored(coinsRect.Owner(), "VideoBadge", {1, 1}, {-6, -6}, {48, 48});
    engine::Image& badgeImage = videoBadgeRect.Owner().AddComponent<engine::Image>();
    badgeImage.SetSprite(badgeSprite);
    badgeImage.SetRaycastTarget(false);
    badgeImage.SetEnabled(false);
    // The component sits on the pill rather than on the badge, and is handed the image it
    // controls.
    coinsRect.Owner().AddComponent<RvNotification>().mNotificationToolTip = &badgeImage;
    layout.VideoBadge = &badgeImage;
    layout.Coins = &coins;
    layout.CoinsButton = &coinsButton;

    // Must run before the root turns active, because it also sets the panel's pointer to the skin
    // badge.
    BuildButtonPanel(layout, root);
    root.SetActive(true);
    return layout;
}

namespace icons
{
namespace
{
// Returns a new, writable sprite on each call, so every icon function draws its own and callers
// share nothing.
std::shared_ptr<engine::VectorSprite> New()
{
    return std::make_shared<engine::VectorSprite>();
}
} // namespace

engine::VectorSpritePtr Menu()
{
    auto s = New();
    // The corner radius is half the bar's 0.14 thickness, which rounds the ends fully.
    for (float y : {-0.3f, 0.0f, 0.3f})
        s->FillRoundedRect({-0.42f, y - 0.07f}, {0.42f, y + 0.07f}, 0.07f, WHITE);
    return s;
}

engine::VectorSpritePtr Play()
{
    auto s = New();
    s->FillPolygon({{-0.3f, -0.42f}, {0.45f, 0}, {-0.3f, 0.42f}}, WHITE);
    return s;
}

engine::VectorSpritePtr Retry()
{
    auto s = New();
    // The arc covers 5.2 of the circle's 6.28 radians and leaves a gap of about 62 degrees. It
    // starts near (0.26, 0.22), inside the triangle drawn next, so the arrowhead hides the
    // stroke's end.
    s->StrokeArc({0, 0}, 0.34f, 0.7f, 5.9f, Stroke(0.16f), WHITE);
    s->FillPolygon({{0.12f, 0.1f}, {0.5f, 0.1f}, {0.31f, 0.42f}}, WHITE);
    return s;
}

engine::VectorSpritePtr LevelMap()
{
    // A folded map: three panels with a dotted route.
    auto s = New();
    // The top and bottom edges slant in alternating directions and the middle panel is fainter,
    // which makes the three read as folds. Gaps of 0.03 keep them apart.
    s->FillPolygon({{-0.45f, -0.35f}, {-0.15f, -0.45f}, {-0.15f, 0.35f}, {-0.45f, 0.45f}}, WHITE);
    s->FillPolygon({{-0.12f, -0.45f}, {0.12f, -0.35f}, {0.12f, 0.45f}, {-0.12f, 0.35f}}, {1, 1, 1, 0.75f});
    s->FillPolygon({{0.15f, -0.35f}, {0.45f, -0.45f}, {0.45f, 0.35f}, {0.15f, 0.45f}}, WHITE);
    return s;
}

engine::VectorSpritePtr Leaderboard()
{
    auto s = New();
    // Three blocks on one baseline form a podium: the middle one is tallest, the left second, the
    // right lowest.
    s->FillRoundedRect({-0.45f, -0.42f}, {-0.17f, 0.05f}, 0.04f, WHITE);
    s->FillRoundedRect({-0.14f, -0.42f}, {0.14f, 0.42f}, 0.04f, WHITE);
    s->FillRoundedRect({0.17f, -0.42f}, {0.45f, -0.12f}, 0.04f, WHITE);
    return s;
}

engine::VectorSpritePtr Skins()
{
    // A T-shirt.
    auto s = New();
    // One outline, from the left shoulder round the sleeve and hem to the mirrored right side and
    // the neckline. It is concave, so the order of the points defines the shape.
    s->FillPolygon({{-0.2f, 0.42f},
                    {-0.48f, 0.22f},
                    {-0.36f, 0.02f},
                    {-0.26f, 0.08f},
                    {-0.26f, -0.42f},
                    {0.26f, -0.42f},
                    {0.26f, 0.08f},
                    {0.36f, 0.02f},
                    {0.48f, 0.22f},
                    {0.2f, 0.42f},
                    {0.1f, 0.3f},
                    {-0.1f, 0.3f}},
                   WHITE);
    return s;
}

engine::VectorSpritePtr Gift()
{
    // A box with its lid and a ribbon tied in a bow.
    auto s = New();
    constexpr engine::Color RIBBON{0.9f, 0.33f, 0.3f, 1};
    s->FillRoundedRect({-0.36f, -0.42f}, {0.36f, 0.12f}, 0.05f, WHITE);
    // The lid starts at 0.1, below the box's top at 0.12, so no seam shows. The ribbon comes after
    // both because later shapes cover earlier ones.
    s->FillRoundedRect({-0.44f, 0.1f}, {0.44f, 0.3f}, 0.05f, WHITE);
    s->FillPolygon({{-0.07f, -0.42f}, {0.07f, -0.42f}, {0.07f, 0.3f}, {-0.07f, 0.3f}}, RIBBON);
    s->FillPolygon({{0, 0.3f}, {-0.3f, 0.48f}, {-0.24f, 0.3f}}, RIBBON);
    s->FillPolygon({{0, 0.3f}, {0.3f, 0.48f}, {0.24f, 0.3f}}, RIBBON);
    return s;
}

engine::VectorSpritePtr Star()
{
    auto s = New();
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 10; ++i)
    {
        // Ten points, 36 degrees apart, start straight up and alternate between the outer and
        // inner radius, giving five tips. Lowering them by 0.03 evens the margins: the star
        // reaches from about -0.42 to 0.45 instead of -0.39 to 0.48.
        const float angle = 1.5707963f + float(i) * 0.6283185f;
        const float r = i % 2 == 0 ? 0.48f : 0.2f;
        points.push_back({r * std::cos(angle), r * std::sin(angle) - 0.03f});
    }
    s->FillPolygon(points, WHITE);
    return s;
}

engine::VectorSpritePtr NoAds()
{
    auto s = New();
    s->StrokeCircle({0, 0}, 0.4f, Stroke(0.1f), WHITE);
    s->FillRoundedRect({-0.22f, -0.12f}, {0.22f, 0.12f}, 0.04f, WHITE);
    // The slash ends about 0.42 from the centre, within the ring's stroke of 0.35 to 0.45, so it
    // joins the ring without sticking out.
    s->StrokePolyline({{-0.3f, -0.3f}, {0.3f, 0.3f}}, false, Stroke(0.1f), WHITE);
    return s;
}

engine::VectorSpritePtr MoreApps()
{
    auto s = New();
    // Centres at 0.22 with a half side of 0.17 give four squares, 0.1 apart, reaching 0.39 from
    // the middle.
    for (float x : {-0.22f, 0.22f})
        for (float y : {-0.22f, 0.22f})
            s->FillRoundedRect({x - 0.17f, y - 0.17f}, {x + 0.17f, y + 0.17f}, 0.06f, WHITE);
    return s;
}

engine::VectorSpritePtr Statistics()
{
    auto s = New();
    s->StrokePolyline({{-0.45f, -0.3f}, {-0.15f, 0.05f}, {0.1f, -0.12f}, {0.45f, 0.35f}}, false, Stroke(0.1f),
                      WHITE);
    // The axis under the graph: its top at -0.38 stays below the line's lowest point, -0.3 less
    // half the stroke.
    s->FillRoundedRect({-0.45f, -0.45f}, {0.45f, -0.38f}, 0.03f, WHITE);
    return s;
}
} // namespace icons
} // namespace loopway
