#include "ui/level_selector.h"

#include "engine/core/contrast.h"
#include "engine/ui/image.h"

#include <array>
#include <initializer_list>

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/render/renderer_2d.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_data.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/profile_state.h"
#include "ui/grid_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace loopway
{
// --- LevelButtonImage --------------------------------------------------------------------------

LevelButtonImage::LevelButtonImage(const LevelButtonImage& other)
    : Cloneable(other), mMaterial(other.mMaterial)
{
}

void LevelButtonImage::Draw(engine::Renderer2D& renderer, const engine::Affine2D& world)
{
    if (!mMaterial)
        return;
    const engine::Rect rect = GetRectTransform().GetRect();
    const engine::Vec2 half = rect.Size() * 0.5f;
    if (!(half.x > 0) || !(half.y > 0))
        return;
    const float scale = std::sqrt(std::fabs(world.Determinant()));
    float dpi = Owner().GetWorld().Input().Dpi();
    if (!(dpi > 0))
        dpi = 160;
    // Inches on the target per plane unit: half the rect's width is one plane unit.
    const float planeToInches = half.x * scale * renderer.PixelsPerUnit() / dpi;

    if (!mMaterial->Shader().IsValid())
    {
        const float radius = mMaterial->GetFloat("_Radius").value_or(1.0f);
        const engine::Color shadow = mMaterial->GetVector("_ShadowColor").value_or(engine::Color::Clear());
        const engine::Color disc = mMaterial->GetVector("_GradientColor1").value_or(engine::Color::White());
        const engine::Color centreOffset =
            mMaterial->GetVector("_ShadowCenter").value_or(engine::Color::Clear());
        const engine::Vec2 centre = rect.Center();
        renderer.FillCircle(centre + engine::Vec2{centreOffset.r, centreOffset.g} * half.x,
                            radius * half.x * 1.04f, shadow * engine::Color{1, 1, 1, 0.6f});
        renderer.FillCircle(centre, radius * half.x, disc);
        return;
    }

    mMaterial->SetFloat("_WorldToInches", planeToInches);
    mMaterial->SetFloat("_PixelsToInches", 1 / dpi);
    if (rect.Min != mQuadMin || rect.Max != mQuadMax || mQuad.Vertices().empty())
    {
        mQuadMin = rect.Min;
        mQuadMax = rect.Max;
        const std::array<engine::Vec3, 4> vertices = {
            engine::Vec3{rect.Min.x, rect.Max.y, 0}, engine::Vec3{rect.Min.x, rect.Min.y, 0},
            engine::Vec3{rect.Max.x, rect.Min.y, 0}, engine::Vec3{rect.Max.x, rect.Max.y, 0}};
        const std::array<engine::Vec2, 4> uvs = {engine::Vec2{0, 1}, engine::Vec2{0, 0}, engine::Vec2{1, 0},
                                                 engine::Vec2{1, 1}};
        constexpr std::array<std::uint16_t, 6> indices = {0, 1, 2, 0, 2, 3};
        mQuad.SetVertices(vertices);
        mQuad.SetUvs(uvs);
        mQuad.SetTriangles(indices);
    }
    renderer.DrawMesh(mQuad, *mMaterial);
}

bool LevelButtonImage::CanBeDimmed(const engine::Renderer2D& renderer) const
{
    return !mMaterial || renderer.CanDim(*mMaterial, mMaterial->Blend());
}

// --- LevelSelector -----------------------------------------------------------------------------

LevelSelector::LevelSelector(const LevelSelector& other)
    : Cloneable(other), mButtonCellTemplate(other.mButtonCellTemplate), mGrid(other.mGrid),
      mRing(other.mRing), mCanvas(other.mCanvas), mGridLayout(other.mGridLayout)
{
}

void LevelSelector::References(engine::ReferenceVisitor& refs)
{
    refs(mButtonCellTemplate, mGrid, mRing, mCanvas, mGridLayout, mButtonCells);
}

void LevelSelector::Awake()
{
    mSubscriptions +=
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
    Owner().SetActive(false);
}

void LevelSelector::OnDestroy()
{
    mSubscriptions.Clear();
}

bool LevelSelector::IsLevelLocked(int levelIndex)
{
    return ProfileState::BestLevel() < levelIndex;
}

void LevelSelector::OnGameStateChanged(GameState state)
{
    const bool shown = state == GameState::LevelSelection;
    if (shown && !mIsInitialized)
        Build();
    Owner().SetActive(shown);
    if (shown && mGridLayout)
        mGridLayout->BringElementIntoFocus(ProfileState::CurrentLevel());
}

void LevelSelector::Build()
{
    LOOPWAY_ASSERT(
        mButtonCellTemplate && mGrid && mRing && mGridLayout,
        "LevelSelector needs its cell template, grid, ring and grid layout set before it is shown");
    mIsInitialized = true;
    mSubscriptions += ProfileState::OnCurrentLevelChanged.Add([this] { PlaceRing(); });
    mSubscriptions += ProfileState::OnBestLevelChanged.Add([this] { OnBestLevelChanged(); });
    mShownBestLevel = ProfileState::BestLevel();

    engine::World& world = Owner().GetWorld();
    const LevelData& levels = LevelData::Instance();
    const int count = levels.LevelCount();
    mButtonCells.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
    {
        engine::SceneObject& cell = world.Instantiate(*mButtonCellTemplate, mGrid);
        mButtonCells.push_back(&cell);
        if (engine::SceneObject* picture = cell.FindChild(LEVEL_BUTTON_PATH))
            if (auto* image = picture->GetComponent<LevelButtonImage>(); image && image->GetMaterial())
                image->SetMaterial(std::make_shared<engine::Material>(*image->GetMaterial()));
        if (cell.ChildCount() > 0)
        {
            const float r = levels.GetLevelInfo(i).radius;
            cell.Child(0).GetTransform().SetLocalScale({r, r});
        }
        if (auto* button = cell.GetComponent<engine::Button>())
            mSubscriptions += button->OnClick.Add([this, i] { OnLevelButtonClicked(i); });
        RefreshButton(i);
    }
    PlaceRing();
    mGridLayout->ApplyLayout();
}

void LevelSelector::RefreshButton(int levelIndex)
{
    if (levelIndex < 0 || levelIndex >= int(mButtonCells.size()))
        return;
    engine::SceneObject& cell = *mButtonCells[std::size_t(levelIndex)];
    // Every label of the cell carries the number (a number may come with its shadow).
    std::vector<engine::Text*> texts;
    cell.GetComponentsInChildren<engine::Text>(texts, true);
    const bool locked = IsLevelLocked(levelIndex);
    const engine::Color number =
        locked ? NumberColor(LOCKED_LEVEL_SHAPE_COLOR, LOCKED_LEVEL_SHAPE_COLOR)
               : NumberColor(LevelData::Instance().GetLevelInfo(levelIndex).GetShapeColor(0),
                             LevelData::Instance().GetLevelInfo(levelIndex).GetShapeColor(1));
    const engine::Color chipColor =
        locked ? NumberBackingColor(LOCKED_LEVEL_SHAPE_COLOR, LOCKED_LEVEL_SHAPE_COLOR)
               : NumberBackingColor(LevelData::Instance().GetLevelInfo(levelIndex).GetShapeColor(0),
                                    LevelData::Instance().GetLevelInfo(levelIndex).GetShapeColor(1));
    if (engine::SceneObject* chip = cell.FindChild(NUMBER_BACKING_NAME))
        if (auto* chipImage = chip->GetComponent<engine::Image>())
            chipImage->SetColor(chipColor);
    for (engine::Text* text : texts)
    {
        text->SetText(std::to_string(levelIndex + 1));
        // A dark number on a pale disc needs no drop shadow.
        if (text->Owner().Name() == NUMBER_NAME)
            text->SetColor(number);
        else
            text->SetColor(
                text->GetColor().WithAlpha(RelativeLuminanceIsLight(number) ? NUMBER_SHADOW_ALPHA : 0));
    }
    engine::SceneObject* picture = cell.FindChild(LEVEL_BUTTON_PATH);
    auto* image = picture ? picture->GetComponent<LevelButtonImage>() : nullptr;
    if (!image || !image->GetMaterial())
        return;
    engine::Material& material = *image->GetMaterial();
    if (IsLevelLocked(levelIndex))
    {
        material.SetColor("_GradientColor1", LOCKED_LEVEL_SHAPE_COLOR);
        material.SetColor("_GradientColor2", LOCKED_LEVEL_SHAPE_COLOR);
        material.SetColor("_ShadowColor", LOCKED_LEVEL_SHAPE_COLOR);
        return;
    }
    const Gld::LevelInfo& info = LevelData::Instance().GetLevelInfo(levelIndex);
    material.SetColor("_GradientColor1", info.GetShapeColor(0));
    material.SetColor("_GradientColor2", info.GetShapeColor(1));
    material.SetColor("_ShadowColor", info.GetShadowColor());
}

namespace
{
// The number covers the middle of the disc, where the gradient runs from about 0.3 to 0.7.
std::array<engine::Color, 3> DiscUnderNumber(engine::Color color1, engine::Color color2)
{
    return {engine::Lerp(color1, color2, 0.3f).WithAlpha(1), engine::Lerp(color1, color2, 0.5f).WithAlpha(1),
            engine::Lerp(color1, color2, 0.7f).WithAlpha(1)};
}
} // namespace

engine::Color LevelSelector::NumberBackingColor(engine::Color color1, engine::Color color2)
{
    const std::array<engine::Color, 3> points = DiscUnderNumber(color1, color2);
    const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    if (engine::LeastContrast(white, points) >= engine::READABLE_CONTRAST ||
        engine::LeastContrast(black, points) >= engine::READABLE_CONTRAST)
        return engine::Color::Clear();
    engine::Color chip = points[1];
    for (int step = 1; step <= 20 && engine::ContrastRatio(white, chip) < engine::READABLE_CONTRAST; ++step)
        chip = engine::Lerp(points[1], black, float(step) * 0.05f).WithAlpha(1);
    return chip;
}

std::vector<engine::Color> LevelSelector::NumberBackgrounds(engine::Color color1, engine::Color color2)
{
    const engine::Color chip = NumberBackingColor(color1, color2);
    if (chip.a > 0)
        return {chip};
    const std::array<engine::Color, 3> points = DiscUnderNumber(color1, color2);
    return {points.begin(), points.end()};
}

engine::Color LevelSelector::NumberColor(engine::Color color1, engine::Color color2)
{
    const engine::Color chip = NumberBackingColor(color1, color2);
    if (chip.a > 0)
        return {1, 1, 1, 1};
    return engine::ReadableOn({1, 1, 1, 1}, DiscUnderNumber(color1, color2));
}

bool LevelSelector::RelativeLuminanceIsLight(engine::Color c)
{
    return engine::RelativeLuminance(c) > 0.5f;
}

void LevelSelector::OnBestLevelChanged()
{
    // Normally the best level grows by one and only its button unlocks; any other change (a reset,
    // a jump) redraws every button whose lock it moved.
    const int best = ProfileState::BestLevel();
    for (int i = std::min(best, mShownBestLevel); i <= std::max(best, mShownBestLevel); ++i)
        RefreshButton(i);
    mShownBestLevel = best;
}

void LevelSelector::PlaceRing()
{
    if (!mRing || !mGridLayout)
        return;
    const int current = ProfileState::CurrentLevel();
    const bool onACell = current >= 0 && current < int(mButtonCells.size());
    mRing->Owner().SetActive(onACell);
    if (onACell)
        mGridLayout->SetObjectAtElementIndex(*mRing, current);
}

void LevelSelector::OnLevelButtonClicked(int levelIndex)
{
    if (IsLevelLocked(levelIndex))
        return;
    // A click in the frame the back button already closed the screen must not pop the screen below.
    if (GameStateManager::GetTopLevelState() != GameState::LevelSelection)
        return;
    ProfileState::SetCurrentLevel(levelIndex);
    ButtonSound::Play();
    GameStateManager::PopState();
    UiEventDispatcher::NotifyButtonClick(LOCATION, engine::Format("levelButton_{0}", levelIndex + 1));
}

void LevelSelector::OnCloseButtonClicked()
{
    if (GameStateManager::GetTopLevelState() != GameState::LevelSelection)
        return;
    ButtonSound::Play();
    GameStateManager::PopState();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
}
} // namespace loopway
