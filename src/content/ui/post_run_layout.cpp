#include "content/ui/post_run_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "engine/anim/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/post_game_run_screen.h"
#include "ui/presentation/rotator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace loopway
{
namespace
{
// Right of the middle, so the time pill on its left stays clear of the menu button.
constexpr float MISSION_BUTTON_X = 90;
} // namespace

namespace
{
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color NARRATIVE{1, 1, 1, 0.8f};
constexpr engine::Color RAY{1, 1, 1, 0.07f};
constexpr engine::Color ROW_BUTTON{1, 1, 1, 0.16f};

// The screen is one fixed-size stack (the card, then the row of small buttons under it) centred in
// the band between the top bar and the button panel: it never stretches on tall screens, and the
// band of a 3:4 screen holds it exactly, clear of the gift button under the coin balance.
constexpr float TOP_RESERVE = 180;
constexpr float BOTTOM_RESERVE = 230;
constexpr engine::Vec2 CARD_SIZE{720, 870};
constexpr float ROW_GAP = 20;
constexpr float STACK_HEIGHT = CARD_SIZE.y + ROW_GAP + ICON_BUTTON_SIZE;
constexpr float CARD_Y = STACK_HEIGHT * 0.5f - CARD_SIZE.y * 0.5f;
constexpr float ROW_Y = -STACK_HEIGHT * 0.5f + ICON_BUTTON_SIZE * 0.5f;
constexpr float ROW_SIDE = 250;
// Inside the card, from its top edge down: title, narrative strip, circle.
constexpr float TITLE_HEIGHT = 120;
constexpr float TITLE_Y = CARD_SIZE.y * 0.5f - 30 - TITLE_HEIGHT * 0.5f;
constexpr float STRIP_HEIGHT = 70;
constexpr float STRIP_Y = TITLE_Y - TITLE_HEIGHT * 0.5f - 10 - STRIP_HEIGHT * 0.5f;
constexpr float CIRCLE_DIAMETER = 580;
constexpr float CIRCLE_Y = -CARD_SIZE.y * 0.5f + 30 + CIRCLE_DIAMETER * 0.5f;
constexpr float START_BUTTON_SIZE = 180;
// Past the rounded corner's arc at the diagonal: radius × (1 − 1/√2), rounded up.
constexpr float EFFECTS_INSET = theme::PANEL_RADIUS * 0.3f;
// The whole screen draws under everything else on its layer at the default order (popups above
// all), and the figure just above the screen's own pictures.
constexpr int SCREEN_SORTING_ORDER = -100;
constexpr int PLAYER_SORTING_ORDER = SCREEN_SORTING_ORDER + 20;

/// Scales the stack down (never up) to the band's height: a banner at the bottom of a 3:4 screen
/// leaves less than the stack's full height.
class StackFit final : public engine::Cloneable<StackFit, engine::Behaviour>
{
  public:
    void LateUpdate() override
    {
        auto* band = Owner().GetComponent<engine::RectTransform>();
        const float height = band ? band->Size().y : STACK_HEIGHT;
        const float scale = height > 0 ? std::min(1.0f, height / STACK_HEIGHT) : 1.0f;
        if (scale != GetTransform().LocalScale().x)
            GetTransform().SetLocalScale({scale, scale});
    }
};

engine::RectTransform& Anchored(engine::SceneObject& parent, std::string name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::VectorSpritePtr Rays()
{
    auto sprite = std::make_shared<engine::VectorSprite>();
    constexpr int COUNT = 12;
    for (int i = 0; i < COUNT; ++i)
    {
        const float a = float(i) * 6.2831853f / COUNT;
        const float half = 0.11f;
        sprite->FillPolygon({{0, 0},
                             {0.5f * std::cos(a - half), 0.5f * std::sin(a - half)},
                             {0.5f * std::cos(a + half), 0.5f * std::sin(a + half)}},
                            WHITE);
    }
    return sprite;
}

engine::SceneObject& BuildBubbles(engine::SceneObject& parent)
{
    engine::RectTransform& rect = Anchored(parent, "Bubbles", {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::ParticleEmitter& bubbles = rect.Owner().AddComponent<engine::ParticleEmitter>();
    engine::ParticleSettings settings;
    settings.MaxParticles = 60;
    settings.Rate = 16;
    settings.LifetimeMin = 1.2f;
    settings.LifetimeMax = 2.2f;
    settings.SpeedMin = 60;
    settings.SpeedMax = 160;
    settings.SizeMin = 14;
    settings.SizeMax = 34;
    settings.EndSizeScale = 0.4f;
    settings.ColorMin = engine::Color{1, 1, 1, 0.35f};
    settings.ColorMax = engine::Color{1, 1, 1, 0.7f};
    settings.SpreadDegrees = 360;
    settings.ShapeRadius = CIRCLE_DIAMETER * 0.5f;
    bubbles.SetSettings(settings);
    rect.Owner().SetActive(false);
    return rect.Owner();
}

void SetSortingOrder(engine::SceneObject& root, int order)
{
    std::vector<engine::Renderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (engine::Renderer* renderer : renderers)
        renderer->SetSortingOrder(order);
}
} // namespace

PostRunLayout BuildPostRunScreen(engine::Canvas& canvas)
{
    PostRunLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvas.Owner(), "PostGameRunScreen");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;

    // The band between the top bar and the button panel; the stack sits in its middle.
    engine::RectTransform& band = engine::CreateUiObject(root, "Band");
    band.SetAnchors({0.5f, 0}, {0.5f, 1});
    band.SetSizeDelta({0, -(TOP_RESERVE + BOTTOM_RESERVE)});
    band.SetAnchoredPosition({0, (BOTTOM_RESERVE - TOP_RESERVE) * 0.5f});
    band.Owner().AddComponent<StackFit>();

    // The card in the first level colour.
    engine::RectTransform& mapRect = Anchored(band.Owner(), "LevelMap", {0.5f, 0.5f}, {0, CARD_Y}, CARD_SIZE);
    engine::Image& levelMap = mapRect.Owner().AddComponent<engine::Image>();
    levelMap.SetShape(engine::ImageShape::RoundedRectangle);
    levelMap.SetCornerRadius(theme::PANEL_RADIUS);
    levelMap.SetRaycastTarget(false);
    engine::SceneObject& card = mapRect.Owner();
    // The celebration is cut to the card, inset far enough that no ray shows past its round corners.
    engine::RectTransform& effects = engine::CreateUiObject(card, "Effects");
    effects.StretchToParent();
    effects.SetSizeDelta({-2 * EFFECTS_INSET, -2 * EFFECTS_INSET});
    effects.Owner().AddComponent<engine::RectMask>();

    // Slowly turning rays behind the circle after a success.
    engine::RectTransform& raysRect =
        Anchored(effects.Owner(), "Rays", {0.5f, 0.5f}, {0, CIRCLE_Y}, {1300, 1300});
    engine::Image& rays = raysRect.Owner().AddComponent<engine::Image>();
    rays.SetSprite(Rays());
    rays.SetColor(RAY);
    rays.SetRaycastTarget(false);
    raysRect.Owner().AddComponent<Rotator>().mAngularVelocity = 12;
    raysRect.Owner().SetActive(false);

    engine::RectTransform& circleRect =
        Anchored(card, "Circle", {0.5f, 0.5f}, {0, CIRCLE_Y}, {CIRCLE_DIAMETER, CIRCLE_DIAMETER});
    auto disc = std::make_shared<engine::VectorSprite>();
    disc->FillCircle({0, 0}, 0.5f, WHITE);
    engine::Image& circle = circleRect.Owner().AddComponent<engine::Image>();
    circle.SetSprite(disc);
    circle.SetPreserveAspect(true);
    circle.SetRaycastTarget(false);

    engine::RectTransform& holeRect = engine::CreateUiObject(circleRect.Owner(), "Inner");
    holeRect.SetAnchors({0.06f, 0.06f}, {0.94f, 0.94f});
    holeRect.SetSizeDelta({0, 0});
    engine::Image& hole = holeRect.Owner().AddComponent<engine::Image>();
    hole.SetSprite(disc);
    hole.SetPreserveAspect(true);
    hole.SetRaycastTarget(false);

    // The start button in the circle's centre; the figure is made under it and stands below it.
    engine::Button& start = MakeIconButton(circleRect.Owner(), "StartLevelButton", nullptr, theme::PRIMARY,
                                           START_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
    engine::SceneObject& startIcon = *start.Owner().FindChild("Icon");
    engine::Image& next = *startIcon.GetComponent<engine::Image>();
    next.SetSprite(icons::Play());
    startIcon.GetComponent<engine::RectTransform>()->SetAnchoredPosition({START_BUTTON_SIZE * 0.05f, 0});
    engine::RectTransform& retryRect = Anchored(start.Owner(), "Retry", {0.5f, 0.5f}, {0, 0},
                                                {START_BUTTON_SIZE * 0.58f, START_BUTTON_SIZE * 0.58f});
    engine::Image& retry = retryRect.Owner().AddComponent<engine::Image>();
    retry.SetSprite(icons::Retry());
    retry.SetRaycastTarget(false);
    retry.SetEnabled(false);
    layout.StartButton = &start;

    engine::SceneObject& bubbles = BuildBubbles(effects.Owner());

    // Title and narrative at the top of the card.
    engine::Text& levelTitle = theme::MakeLabel(card, "CurrentLevel", "Level 1", 110, WHITE,
                                                {CARD_SIZE.x - 80, TITLE_HEIGHT}, {0, TITLE_Y}, true);
    levelTitle.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    // The narrative on a dark strip: white reads on it whatever the card's colour.
    engine::Image& strip =
        theme::MakeRoundedRect(card, "NarrativeStrip", {CARD_SIZE.x - 80, STRIP_HEIGHT}, {0, STRIP_Y},
                               PostGameRunScreen::NARRATIVE_STRIP, STRIP_HEIGHT * 0.5f);
    strip.SetRaycastTarget(false);
    engine::Text& narrative = theme::MakeLabel(strip.Owner(), "LevelNarrative", "", 48, NARRATIVE,
                                               {CARD_SIZE.x - 120, STRIP_HEIGHT - 10}, {0, 0});
    narrative.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    // The row under the card: level select on the left, the tag in the middle, statistics on the
    // right, mirroring the level select, whether or not the tag shows (a statistics button in the
    // middle of a normal level's row left the pair lopsided).
    engine::Button& levelSelect =
        MakeIconButton(band.Owner(), "LevelSelectButton", icons::LevelMap(), ROW_BUTTON, ICON_BUTTON_SIZE,
                       {0.5f, 0.5f}, {-ROW_SIDE, ROW_Y});
    layout.LevelSelectButton = &levelSelect;
    engine::Text& tag = theme::MakeLabel(band.Owner(), "DifficultTag", "DIFFICULT", 56, theme::DANGER,
                                         {320, 90}, {0, ROW_Y}, true);
    tag.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    tag.Owner().SetActive(false);
    engine::RectTransform& holderCenter =
        Anchored(band.Owner(), "StatisticsHolderCenter", {0.5f, 0.5f}, {ROW_SIDE, ROW_Y}, {0, 0});
    engine::RectTransform& holderRight =
        Anchored(band.Owner(), "StatisticsHolderRight", {0.5f, 0.5f}, {ROW_SIDE, ROW_Y}, {0, 0});
    engine::Button& statistics = MakeIconButton(holderCenter.Owner(), "StatisticsButton", icons::Statistics(),
                                                ROW_BUTTON, ICON_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
    statistics.Owner().SetActive(false);
    layout.StatisticsButton = &statistics;
    SetSortingOrder(root, SCREEN_SORTING_ORDER);

    PostGameRunScreen& screen = root.AddComponent<PostGameRunScreen>();
    screen.mCurrentLevel = &levelTitle;
    screen.mLevelNarrative = &narrative;
    screen.mDifficultTag = &tag;
    screen.mLevelMap = &levelMap;
    screen.mCircle = &circle;
    screen.mInnerCircle = &hole;
    screen.mNext = &next;
    screen.mRetry = &retry;
    screen.mBubbles = &bubbles;
    screen.mRays = &raysRect.Owner();
    screen.mStartLevelButton = &start.Owner();
    screen.mCanvas = &canvas;
    screen.mPlayerSortingOrder = PLAYER_SORTING_ORDER;
    screen.mStatisticsButtonHolderCenter = &holderCenter;
    screen.mStatisticsButtonHolderRight = &holderRight;
    screen.mStatisticsButton = statistics.Owner().GetComponent<engine::RectTransform>();
    start.OnClick.Add([&screen] { screen.OnStartLevelClicked(); });
    levelSelect.OnClick.Add([&screen] { screen.OnLevelSelectButtonClick(); });
    statistics.OnClick.Add([&screen] { screen.OnStatisticsButtonClicked(); });
    layout.Screen = &screen;
    // In the top bar's middle, with the time on its left, clear of the card below.
    layout.MissionButton = BuildMissionIndicator(root, {0.5f, 1}, {MISSION_BUTTON_X, -TOP_BAR_OFFSET},
                                                 {GameState::LevelSuccessful, GameState::LevelFailed},
                                                 MissionTimerPlacement::Left);
    return layout;
}
} // namespace loopway
