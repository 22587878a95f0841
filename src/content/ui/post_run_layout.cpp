#include "content/ui/post_run_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "engine/anim/particle_emitter.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/post_game_run_screen.h"
#include "ui/presentation/rotator.h"

#include <cmath>
#include <memory>
#include <string>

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
// The circle's band: anchors of the canvas. The card behind it reaches a little further.
constexpr float CIRCLE_BOTTOM = 0.36f;
constexpr float CIRCLE_TOP = 0.68f;
constexpr float ROW_ANCHOR = 0.27f;
constexpr float TITLE_ANCHOR = 0.80f;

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

engine::SceneObject& BuildBubbles(engine::SceneObject& root)
{
    engine::RectTransform& rect = Anchored(root, "Bubbles", {0.5f, 0.5f}, {0, 0}, {0, 0});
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
    settings.ShapeRadius = 380;
    bubbles.SetSettings(settings);
    rect.Owner().SetActive(false);
    return rect.Owner();
}
} // namespace

PostRunLayout BuildPostRunScreen(engine::Canvas& canvas)
{
    PostRunLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvas.Owner(), "PostGameRunScreen");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;

    // The card behind the circle, in the first level colour.
    engine::RectTransform& mapRect = engine::CreateUiObject(root, "LevelMap");
    // It reaches up behind the level title, so the title (second colour) always reads on the first.
    mapRect.SetAnchors({0.06f, CIRCLE_BOTTOM - 0.03f}, {0.94f, TITLE_ANCHOR + 0.06f});
    mapRect.SetSizeDelta({0, 0});
    engine::Image& levelMap = mapRect.Owner().AddComponent<engine::Image>();
    levelMap.SetShape(engine::ImageShape::RoundedRectangle);
    levelMap.SetCornerRadius(theme::PANEL_RADIUS);
    levelMap.SetRaycastTarget(false);

    // Slowly turning rays behind the circle after a success.
    const float circleCentre = (CIRCLE_BOTTOM + CIRCLE_TOP) * 0.5f;
    engine::RectTransform& raysRect = Anchored(root, "Rays", {0.5f, circleCentre}, {0, 0}, {1000, 1000});
    engine::Image& rays = raysRect.Owner().AddComponent<engine::Image>();
    rays.SetSprite(Rays());
    rays.SetColor(RAY);
    rays.SetRaycastTarget(false);
    raysRect.Owner().AddComponent<Rotator>().mAngularVelocity = 12;
    raysRect.Owner().SetActive(false);

    engine::RectTransform& circleRect = engine::CreateUiObject(root, "Circle");
    circleRect.SetAnchors({0.2f, CIRCLE_BOTTOM}, {0.8f, CIRCLE_TOP});
    circleRect.SetSizeDelta({0, 0});
    // Round on every screen shape: a disc sprite kept square inside the band.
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
    hole.SetColor({0, 0, 0, 0.28f});
    hole.SetPreserveAspect(true);
    hole.SetRaycastTarget(false);

    // The start button in the circle's centre; the figure is made under it.
    engine::Button& start = MakeIconButton(circleRect.Owner(), "StartLevelButton", nullptr, theme::PRIMARY,
                                           240, {0.5f, 0.5f}, {0, 0});
    engine::SceneObject& startIcon = *start.Owner().FindChild("Icon");
    engine::Image& next = *startIcon.GetComponent<engine::Image>();
    next.SetSprite(icons::Play());
    startIcon.GetComponent<engine::RectTransform>()->SetAnchoredPosition({12, 0});
    engine::RectTransform& retryRect = Anchored(start.Owner(), "Retry", {0.5f, 0.5f}, {0, 0}, {140, 140});
    engine::Image& retry = retryRect.Owner().AddComponent<engine::Image>();
    retry.SetSprite(icons::Retry());
    retry.SetRaycastTarget(false);
    retry.SetEnabled(false);
    layout.StartButton = &start;

    engine::SceneObject& bubbles = BuildBubbles(root);

    // Title and narrative, above the card.
    engine::Text& levelTitle =
        theme::MakeLabel(root, "CurrentLevel", "Level 1", 110, WHITE, {860, 130}, {0, 0}, true);
    levelTitle.Owner().GetComponent<engine::RectTransform>()->SetAnchors({0.5f, TITLE_ANCHOR},
                                                                         {0.5f, TITLE_ANCHOR});
    levelTitle.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    // The narrative on a dark strip: white reads on it whatever the card's colour.
    engine::Image& strip =
        theme::MakeRoundedRect(root, "NarrativeStrip", {820, 76}, {0, -98}, {0, 0, 0, 0.3f}, 38);
    strip.Owner().GetComponent<engine::RectTransform>()->SetAnchors({0.5f, TITLE_ANCHOR},
                                                                    {0.5f, TITLE_ANCHOR});
    strip.SetRaycastTarget(false);
    engine::Text& narrative =
        theme::MakeLabel(strip.Owner(), "LevelNarrative", "", 50, NARRATIVE, {780, 66}, {0, 0});
    narrative.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    // The row under the card: level select on the left, the tag in the middle, statistics centred
    // or, beside the tag, on the right.
    engine::Button& levelSelect = MakeIconButton(root, "LevelSelectButton", icons::LevelMap(), ROW_BUTTON,
                                                 ICON_BUTTON_SIZE, {0.5f, ROW_ANCHOR}, {-330, 0});
    layout.LevelSelectButton = &levelSelect;
    engine::Text& tag =
        theme::MakeLabel(root, "DifficultTag", "DIFFICULT", 56, theme::DANGER, {340, 90}, {0, 0}, true);
    tag.Owner().GetComponent<engine::RectTransform>()->SetAnchors({0.5f, ROW_ANCHOR}, {0.5f, ROW_ANCHOR});
    tag.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    tag.Owner().SetActive(false);
    engine::RectTransform& holderCenter =
        Anchored(root, "StatisticsHolderCenter", {0.5f, ROW_ANCHOR}, {0, 0}, {0, 0});
    engine::RectTransform& holderRight =
        Anchored(root, "StatisticsHolderRight", {0.5f, ROW_ANCHOR}, {330, 0}, {0, 0});
    engine::Button& statistics = MakeIconButton(holderCenter.Owner(), "StatisticsButton", icons::Statistics(),
                                                ROW_BUTTON, ICON_BUTTON_SIZE, {0.5f, 0.5f}, {0, 0});
    statistics.Owner().SetActive(false);
    layout.StatisticsButton = &statistics;

    PostGameRunScreen& screen = root.AddComponent<PostGameRunScreen>();
    screen.mCurrentLevel = &levelTitle;
    screen.mLevelNarrative = &narrative;
    screen.mDifficultTag = &tag;
    screen.mLevelMap = &levelMap;
    screen.mCircle = &circle;
    screen.mNext = &next;
    screen.mRetry = &retry;
    screen.mBubbles = &bubbles;
    screen.mRays = &raysRect.Owner();
    screen.mStartLevelButton = &start.Owner();
    screen.mCanvas = &canvas;
    screen.mStatisticsButtonHolderCenter = &holderCenter;
    screen.mStatisticsButtonHolderRight = &holderRight;
    screen.mStatisticsButton = statistics.Owner().GetComponent<engine::RectTransform>();
    start.OnClick.Add([&screen] { screen.OnStartLevelClicked(); });
    levelSelect.OnClick.Add([&screen] { screen.OnLevelSelectButtonClick(); });
    statistics.OnClick.Add([&screen] { screen.OnStatisticsButtonClicked(); });
    layout.Screen = &screen;
    // In the top bar's middle, with the time on its left, clear of the card below.
    layout.MissionButton =
        BuildMissionIndicator(root, {0.5f, 1}, {MISSION_BUTTON_X, -TOP_BAR_OFFSET},
                              {GameState::LevelSuccessful, GameState::LevelFailed}, MissionTimerPlacement::Left);
    return layout;
}
} // namespace loopway
