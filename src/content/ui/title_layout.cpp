#include "content/ui/title_layout.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "engine/render/camera_component.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/title_screen.h"

#include <algorithm>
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

// The stack between the top bar and the button panel, bottom to top: the play row, the track, the
// name. With the heights below, equal gaps g = (H - 1345) / 4 for a canvas H units high put the
// play row's middle at 0.25 H - 11, the track's at about 0.53 H and the name's at 0.75 H + 81; so
// fixed anchors with these offsets keep the gaps even on every aspect.
constexpr float NAME_HEIGHT = 160;      // the capitals' extent, what the gaps are measured from
constexpr float NAME_LINE_HEIGHT = 200; // the label's line box, so best fit keeps the full size
constexpr float NAME_ANCHOR = 0.75f;
constexpr float NAME_OFFSET = 81;
constexpr float PLAY_SIZE = 190;
constexpr float PLAY_ROW_ANCHOR = 0.25f;
constexpr float PLAY_ROW_HEIGHT = 250; // the play symbol and its label under it
constexpr float PLAY_ROW_OFFSET = -11;
constexpr float HINT_HEIGHT = 50;
// The play symbol's middle, above the row's middle by what the label under it takes.
constexpr float PLAY_Y = PLAY_ROW_OFFSET + (PLAY_ROW_HEIGHT - PLAY_SIZE) * 0.5f;

/// The track's diameter the anchors above were worked out for: the title's circle at the full view.
constexpr float REFERENCE_TRACK = 540;

/// Keeps the gaps even when the track is drawn smaller than the reference: the view zooms out when
/// a banner takes room at the bottom, and the fixed anchors alone would then leave the name and the
/// play row on the bars of a 3:4 screen. The same sums as the anchors', with the track's size as
/// drawn; with the reference size it changes nothing.
class TitleStackFit final : public engine::Cloneable<TitleStackFit, engine::Behaviour>
{
  public:
    engine::RectTransform* mName = nullptr;
    engine::RectTransform* mPlay = nullptr;
    engine::RectTransform* mMap = nullptr;
    engine::Canvas* mCanvas = nullptr;
    engine::CameraComponent* mCamera = nullptr;

    TitleStackFit() = default;
    TitleStackFit(const TitleStackFit& other)
        : Cloneable(other), mName(other.mName), mPlay(other.mPlay), mMap(other.mMap), mCanvas(other.mCanvas),
          mCamera(other.mCamera)
    {
    }
    void References(engine::ReferenceVisitor& refs) { refs(mName, mPlay, mMap, mCanvas, mCamera); }
    void LateUpdate() override
    {
        auto* root = Owner().GetComponent<engine::RectTransform>();
        if (!root || !mName || !mPlay || !mCanvas || !mCamera || mCamera->mCamera.OrthographicSize <= 0)
            return;
        const float height = root->Size().y;
        const float unitsPerWorld = mCanvas->Size().y / (2 * mCamera->mCamera.OrthographicSize);
        const float track = 2 * TitleScreen::TITLE_LEVEL_RADIUS * unitsPerWorld;
        // What the smaller track gives back, shared by the four gaps; the name and the play row move
        // toward the track by one share each.
        const float share = std::max(0.0f, REFERENCE_TRACK - track) * 0.25f;
        if (share == mShare && height == mHeight)
            return;
        mShare = share;
        mHeight = height;
        mName->SetAnchoredPosition({0, NAME_OFFSET - share});
        mPlay->SetAnchoredPosition({0, PLAY_Y + share});
        if (mMap)
            mMap->SetAnchoredPosition({mMap->AnchoredPosition().x, PLAY_Y + share});
    }

  private:
    float mShare = -1, mHeight = -1;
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
    engine::RectTransform& titleRect =
        Anchored(root, "TitleImage", {0.5f, NAME_ANCHOR}, {0, NAME_OFFSET}, {960, NAME_HEIGHT});
    engine::Image& titleImage = titleRect.Owner().AddComponent<engine::Image>();
    titleImage.SetColor({1, 1, 1, 0});
    titleImage.SetRaycastTarget(false);
    engine::Text& shadow = theme::MakeLabel(titleRect.Owner(), "Shadow", "LOOPWAY", 170, SHADOW,
                                            {940, NAME_LINE_HEIGHT}, {6, -8}, true);
    shadow.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    engine::Text& title = theme::MakeLabel(titleRect.Owner(), "Name", "LOOPWAY", 170, WHITE,
                                           {940, NAME_LINE_HEIGHT}, {0, 0}, true);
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
    engine::RectTransform& playRect =
        Anchored(root, "PlayButton", {0.5f, PLAY_ROW_ANCHOR}, {0, PLAY_Y}, {PLAY_SIZE, PLAY_SIZE});
    engine::Image& playDisc = playRect.Owner().AddComponent<engine::Image>();
    playDisc.SetShape(engine::ImageShape::Ellipse);
    playDisc.SetColor(theme::PRIMARY);
    playDisc.SetRaycastTarget(false);
    engine::RectTransform& playIcon = Anchored(playRect.Owner(), "Icon", {0.5f, 0.5f}, {12, 0}, {100, 100});
    engine::Image& playImage = playIcon.Owner().AddComponent<engine::Image>();
    playImage.SetSprite(icons::Play());
    playImage.SetRaycastTarget(false);
    // The hint under the symbol, so the row stays centred on the symbol.
    engine::Text& tapText = theme::MakeLabel(
        playRect.Owner(), "TapToPlay", "TAP TO PLAY", 40, {1, 1, 1, 0.7f}, {360, HINT_HEIGHT},
        {0, -PLAY_SIZE * 0.5f - (PLAY_ROW_HEIGHT - PLAY_SIZE) + HINT_HEIGHT * 0.5f}, true);
    tapText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);

    engine::Button& mapButton = MakeIconButton(root, "LevelMapButton", icons::LevelMap(), theme::SECONDARY,
                                               ICON_BUTTON_SIZE, {0.5f, PLAY_ROW_ANCHOR}, {300, PLAY_Y});
    layout.LevelMapButton = &mapButton;
    layout.MissionButton = BuildMissionIndicator(root, {0, (TITLE_MIDDLE_BOTTOM + TITLE_MIDDLE_TOP) * 0.5f},
                                                 {MISSION_BUTTON_INSET, 0}, {GameState::Title});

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
    auto& fit = root.AddComponent<TitleStackFit>();
    fit.mName = &titleRect;
    fit.mPlay = &playRect;
    fit.mMap = mapButton.Owner().GetComponent<engine::RectTransform>();
    fit.mCanvas = &canvas;
    fit.mCamera = camera;
    layout.Screen = &screen;
    return layout;
}
} // namespace loopway
