#include "ui/game_run_view.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/core/contrast.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_data.h"
#include "geometry/level_shape.h"
#include "progression/profile_state.h"
#include "render/level_colors.h"
#include "simulation/level_progress.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
GameRunView::GameRunView(const GameRunView& other)
    : Cloneable(other), mProgressText(other.mProgressText), mProgressHelperText(other.mProgressHelperText),
      mCanvas(other.mCanvas), mCurrentLevelImage(other.mCurrentLevelImage),
      mCurrentLevelText(other.mCurrentLevelText), mWorld(other.mWorld), mGivesWayTo(other.mGivesWayTo)
{
}

GameRunView::~GameRunView()
{
    Unsubscribe();
}

void GameRunView::References(engine::ReferenceVisitor& refs)
{
    refs(mProgressText, mProgressHelperText, mCanvas, mCurrentLevelImage, mCurrentLevelText, mWorld,
         mGivesWayTo, mGameRunController);
}

std::string GameRunView::FormatProgress(float totalFillShare)
{
    return std::to_string(int(std::trunc(totalFillShare * 100.0f))) + "%";
}

void GameRunView::Awake()
{
    if (mProgressText)
        mProgressText->Owner().SetActive(false);
    UpdateLevelNumber();
}

void GameRunView::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mLevelColors == nullptr, "GameRunView::Init called twice");
    mGameRunController = &scene.GetObject<GameRun>();
    mLevelColors = &scene.GetObject<LevelColors>();
    mLevelProgress = &scene.GetObject<LevelProgress>();
    if (scene.HasObject<LevelShape>())
        mLevelShape = &scene.GetObject<LevelShape>();
    mStartedHandle = mGameRunController->OnLevelStarted.Add([this](LevelMode mode, ChallengeType type)
                                                            { OnLevelStarted(mode, type); });
    mColorsHandle = mLevelColors->OnColorsChanged.Add([this] { OnLevelColorsChanged(); });
    mProgressHandle = mLevelProgress->OnProgress.Add([this](float, float) { UpdateProgress(); });
    mCompleteHandle = mLevelProgress->OnComplete.Add([this] { UpdateProgress(); });
    mCurrentLevelHandle = ProfileState::OnCurrentLevelChanged.Add([this] { OnCurrentLevelChanged(); });
    mStateHandle =
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
}

void GameRunView::OnLevelStarted(LevelMode, ChallengeType challengeType)
{
    // Mission runs are not numbered levels: no badge.
    if (challengeType != ChallengeType::Regular)
        return;
    // Read when shown, so the number is the level being played whatever happened since creation.
    UpdateLevelNumber();
    SetBadgeVisible(true);
}

void GameRunView::OnLevelColorsChanged()
{
    if (mCurrentLevelImage)
        mCurrentLevelImage->SetColor(mLevelColors->Color2());
    if (mCurrentLevelText)
        mCurrentLevelText->SetColor(BadgeTextColor(mLevelColors->Color2()));
}

engine::Color GameRunView::BadgeTextColor(engine::Color badge)
{
    return engine::ReadableOn({1, 1, 1, 1}, {badge.WithAlpha(1)});
}

void GameRunView::OnCurrentLevelChanged()
{
    SetColorsForCurrentLevel();
    UpdateLevelNumber();
}

void GameRunView::UpdateLevelNumber()
{
    if (mCurrentLevelText)
        mCurrentLevelText->SetText(std::to_string(ProfileState::CurrentLevel() + 1));
}

void GameRunView::SetColorsForCurrentLevel()
{
    const LevelData& levels = LevelData::Instance();
    if (!levels.IsValid() || levels.LevelCount() == 0)
        return;
    // The next level's colours are in place on the post-run screen right after a success.
    const Gld::LevelInfo& info = levels.GetLevelInfo(levels.ClampLevelIndex(ProfileState::CurrentLevel()));
    mLevelColors->SetColors(info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor());
}

void GameRunView::OnGameStateChanged(GameState state)
{
    if (state == GameState::InGame)
    {
        // The title screen moves the world into its middle band; a run has it centred.
        if (mWorld)
        {
            engine::Transform& transform = mWorld->GetTransform();
            transform.SetLocalPosition({0, 0, transform.LocalPosition().z});
        }
    }
    else
    {
        SetBadgeVisible(false);
    }
    if (mProgressText)
        mProgressText->Owner().SetActive(state == GameState::InGame);
    if (mWorld)
        mWorld->SetActive(state == GameState::Title || state == GameState::InGame);
}

void GameRunView::SetBadgeVisible(bool visible)
{
    if (mCurrentLevelImage)
        mCurrentLevelImage->Owner().SetActive(visible);
}

void GameRunView::UpdateProgress()
{
    if (mProgressText)
        mProgressText->SetText(FormatProgress(mLevelProgress->TotalFillPercentage()));
}

void GameRunView::Update()
{
    if (!mProgressText || !mProgressText->Owner().ActiveSelf())
        return;
    bool givesWay = false;
    for (const engine::SceneObject* object : mGivesWayTo)
        givesWay = givesWay || (object && object->ActiveInHierarchy());
    mProgressText->SetEnabled(!givesWay);
    if (PlaceProgress() && mProgressHelperText && mCanvas)
    {
        StopAllSequences();
        StartSequence(WaitFrameAndAdjustTextSize());
    }
}

bool GameRunView::PlaceProgress()
{
    if (!mCanvas || !mLevelShape)
        return false;
    const engine::Vec2 canvas = mCanvas->Size();
    const float radius = mLevelShape->Radius();
    if (engine::Vec2{canvas.y, radius} == mPlacedFor || !(canvas.x > 0 && canvas.y > 0))
        return false;
    mPlacedFor = {canvas.y, radius};
    // The game's camera shows one world unit per half width of a portrait screen (more height on a
    // taller one), and the track is centred in a run.
    const float unitsPerWorld = canvas.y / (2 * std::max(1.0f, canvas.y / canvas.x));
    const float rimBottom = -radius * unitsPerWorld - PROGRESS_RIM_GAP;
    const float screenBottom = -canvas.y * 0.5f + PROGRESS_RIM_GAP;
    const float room = std::max(0.0f, rimBottom - screenBottom);
    const float height = std::clamp(room, MIN_PROGRESS_FONT_SIZE, MAX_PROGRESS_FONT_SIZE * 1.25f);
    const engine::Vec2 size{canvas.x * 0.6f, height};
    const engine::Vec2 centre{0, room > 0 ? (rimBottom + screenBottom) * 0.5f : screenBottom + height * 0.5f};
    for (engine::Text* text : {mProgressText, mProgressHelperText})
        if (text)
            if (auto* rect = text->Owner().GetComponent<engine::RectTransform>())
            {
                rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rect->SetSize(size);
                rect->SetAnchoredPosition(centre);
            }
    if (mProgressHelperText)
        mProgressHelperText->SetBestFit(true, MIN_PROGRESS_FONT_SIZE, MAX_PROGRESS_FONT_SIZE);
    return true;
}

void GameRunView::OnEnable()
{
    if (mProgressText && mProgressHelperText && mCanvas)
        StartSequence(WaitFrameAndAdjustTextSize());
}

engine::Sequence GameRunView::WaitFrameAndAdjustTextSize()
{
    // The helper's best fit is known once the canvas has laid it out at the end of the frame. Our
    // labels measure sizes in canvas units, so the canvas scale is already out of the result.
    co_await engine::EndOfFrame{};
    mProgressText->SetFontSize(std::trunc(mProgressHelperText->ResolvedFontSize()));
}

void GameRunView::OnDestroy()
{
    Unsubscribe();
}

void GameRunView::Unsubscribe()
{
    if (!mLevelColors)
        return;
    mGameRunController->OnLevelStarted.Remove(mStartedHandle);
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    mLevelProgress->OnProgress.Remove(mProgressHandle);
    mLevelProgress->OnComplete.Remove(mCompleteHandle);
    ProfileState::OnCurrentLevelChanged.Remove(mCurrentLevelHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mLevelColors = nullptr;
}
} // namespace loopway
