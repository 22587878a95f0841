#include "content/ui/title_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/title_screen.h"

#include <string>

namespace loopway
{
namespace
{
// The mission button's centre from the left edge: its time pill stays clear of the edge.
constexpr float MISSION_BUTTON_INSET = 140;
} // namespace

namespace
{
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color SHADOW{0, 0, 0, 0.35f};

engine::RectTransform& Anchored(engine::SceneObject& parent, std::string name, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size)
{
    engine::RectTransform& rect = engine::CreateUiObject(parent, std::move(name));
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}
} // namespace

TitleLayout BuildTitleScreen(engine::Canvas& canvas, engine::SceneObject* world,
                             engine::CameraComponent* camera)
{
    TitleLayout layout;
    engine::RectTransform& rootRect = engine::CreateUiObject(canvas.Owner(), "TitleScreen");
    rootRect.StretchToParent();
    engine::SceneObject& root = rootRect.Owner();
    layout.Root = &root;

    engine::RectTransform& middle = engine::CreateUiObject(root, "MiddleArea");
    middle.SetAnchors({0, TITLE_MIDDLE_BOTTOM}, {1, TITLE_MIDDLE_TOP});
    middle.SetSizeDelta({0, 0});
    layout.MiddleArea = &middle;

    // The game's name: a transparent holder image so the whole artwork shows and hides as one.
    engine::RectTransform& titleRect = Anchored(root, "TitleImage", {0.5f, 0.80f}, {0, 0}, {960, 200});
    engine::Image& titleImage = titleRect.Owner().AddComponent<engine::Image>();
    titleImage.SetColor({1, 1, 1, 0});
    titleImage.SetRaycastTarget(false);
    engine::Text& shadow =
        theme::MakeLabel(titleRect.Owner(), "Shadow", "LOOPWAY", 170, SHADOW, {940, 200}, {6, -8}, true);
    shadow.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    engine::Text& title =
        theme::MakeLabel(titleRect.Owner(), "Name", "LOOPWAY", 170, WHITE, {940, 200}, {0, 0}, true);
    title.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    // The best level, in the top bar between the menu button and the coins.
    engine::RectTransform& bestRect =
        Anchored(root, "BestLevelPanel", {0.5f, 1}, {-20, -TOP_BAR_OFFSET}, {250, 116});
    engine::Image& bestPanel = bestRect.Owner().AddComponent<engine::Image>();
    bestPanel.SetShape(engine::ImageShape::RoundedRectangle);
    bestPanel.SetCornerRadius(58);
    bestPanel.SetColor(theme::SECONDARY);
    bestPanel.SetRaycastTarget(false);
    engine::Text& bestLabel =
        theme::MakeLabel(bestRect.Owner(), "Label", "BEST", 36, WHITE, {100, 60}, {-62, 0}, true);
    bestLabel.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    engine::Text& bestText =
        theme::MakeLabel(bestRect.Owner(), "BestLevel", "1", 64, WHITE, {130, 90}, {52, 0}, true);
    bestText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    // The play symbol is no control: a tap anywhere outside the real buttons starts the game, and a
    // touch that began over a control would not count.
    engine::RectTransform& playRect = Anchored(root, "PlayButton", {0.5f, 0.22f}, {0, 0}, {190, 190});
    engine::Image& playDisc = playRect.Owner().AddComponent<engine::Image>();
    playDisc.SetShape(engine::ImageShape::Ellipse);
    playDisc.SetColor(theme::PRIMARY);
    playDisc.SetRaycastTarget(false);
    engine::RectTransform& playIcon = Anchored(playRect.Owner(), "Icon", {0.5f, 0.5f}, {12, 0}, {100, 100});
    engine::Image& playImage = playIcon.Owner().AddComponent<engine::Image>();
    playImage.SetSprite(icons::Play());
    playImage.SetRaycastTarget(false);
    // The hint balances the level-map button on the other side, so short screens keep the row clear
    // of the button panel.
    engine::Text& tapText = theme::MakeLabel(playRect.Owner(), "TapToPlay", "TAP TO PLAY", 40,
                                             {1, 1, 1, 0.7f}, {220, 110}, {-300, 0}, true);
    tapText.SetWrap(true);
    tapText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    engine::Button& mapButton = MakeIconButton(root, "LevelMapButton", icons::LevelMap(), theme::SECONDARY,
                                               ICON_BUTTON_SIZE, {0.5f, 0.22f}, {300, 0});
    layout.LevelMapButton = &mapButton;
    layout.MissionButton = BuildMissionIndicator(
        root, {0, (TITLE_MIDDLE_BOTTOM + TITLE_MIDDLE_TOP) * 0.5f}, {MISSION_BUTTON_INSET, 0}, {GameState::Title});

    TitleScreen& screen = root.AddComponent<TitleScreen>();
    screen.mBestLevelPanel = &bestPanel;
    screen.mTitleImage = &titleImage;
    screen.mLevelMapButtonImage = mapButton.Owner().GetComponent<engine::Image>();
    screen.mBestLevelText = &bestText;
    screen.mPlayButtonObject = &playRect.Owner();
    screen.mMiddleArea = &middle;
    screen.mWorld = world;
    screen.mCamera = camera;
    mapButton.OnClick.Add([&screen] { screen.OnLevelSelectButtonClick(); });
    layout.Screen = &screen;
    return layout;
}
} // namespace loopway
