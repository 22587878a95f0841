#include "ui/post_game_run_screen.h"

#include "analytics/ui_event_dispatcher.h"
#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/factory.h"
#include "level/level_data.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "render/level_colors.h"
#include "ui/notification_queue.h"
#include "ui/popup_behaviour.h"

#include <cmath>
#include <string>

namespace loopway
{
namespace
{
std::unique_ptr<NotificationQueue> EmptyQueue()
{
    return std::make_unique<NotificationQueue>(std::vector<NotificationController*>{});
}

// The figure comes from the level's templates; it is drawn by the camera of the screen it stands on.
void SetLayerRecursively(engine::SceneObject& object, int layer)
{
    object.SetLayer(layer);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        SetLayerRecursively(object.Child(i), layer);
}

void SetActive(engine::SceneObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}
} // namespace

PostGameRunScreen::PostGameRunScreen()
    : mSuccessNotificationQueue(EmptyQueue()), mFailureNotificationQueue(EmptyQueue())
{
}

PostGameRunScreen::PostGameRunScreen(const PostGameRunScreen& other)
    : Cloneable(other), mCurrentLevel(other.mCurrentLevel), mLevelNarrative(other.mLevelNarrative),
      mDifficultTag(other.mDifficultTag), mLevelMap(other.mLevelMap), mCircle(other.mCircle),
      mNext(other.mNext), mRetry(other.mRetry), mBubbles(other.mBubbles), mRays(other.mRays),
      mStartLevelButton(other.mStartLevelButton), mCanvas(other.mCanvas),
      mStatisticsButtonHolderCenter(other.mStatisticsButtonHolderCenter),
      mStatisticsButtonHolderRight(other.mStatisticsButtonHolderRight),
      mStatisticsButton(other.mStatisticsButton), mHasStatisticsForLevel(other.mHasStatisticsForLevel),
      mShowStatisticsForLevel(other.mShowStatisticsForLevel), mSuccessNotificationQueue(EmptyQueue()),
      mFailureNotificationQueue(EmptyQueue())
{
}

PostGameRunScreen::~PostGameRunScreen()
{
    Unsubscribe();
}

void PostGameRunScreen::RemapReferences(const engine::CloneMap& map)
{
    mCurrentLevel = map.Remap(mCurrentLevel);
    mLevelNarrative = map.Remap(mLevelNarrative);
    mDifficultTag = map.Remap(mDifficultTag);
    mLevelMap = map.Remap(mLevelMap);
    mCircle = map.Remap(mCircle);
    mNext = map.Remap(mNext);
    mRetry = map.Remap(mRetry);
    mBubbles = map.Remap(mBubbles);
    mRays = map.Remap(mRays);
    mStartLevelButton = map.Remap(mStartLevelButton);
    mCanvas = map.Remap(mCanvas);
    mStatisticsButtonHolderCenter = map.Remap(mStatisticsButtonHolderCenter);
    mStatisticsButtonHolderRight = map.Remap(mStatisticsButtonHolderRight);
    mStatisticsButton = map.Remap(mStatisticsButton);
}

void PostGameRunScreen::SetSuccessNotificationControllers(std::vector<NotificationController*> controllers)
{
    mSuccessNotificationQueue = std::make_unique<NotificationQueue>(std::move(controllers));
}

void PostGameRunScreen::SetFailureNotificationControllers(std::vector<NotificationController*> controllers)
{
    mFailureNotificationQueue = std::make_unique<NotificationQueue>(std::move(controllers));
}

void PostGameRunScreen::Awake()
{
    Owner().SetActive(false);
}

void PostGameRunScreen::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mLevelColors == nullptr, "PostGameRunScreen::Init called twice");
    mLevelColors = &scene.GetObject<LevelColors>();
    mFactory = &scene.GetObject<Factory>();
    mColorsHandle = mLevelColors->OnColorsChanged.Add([this] { UpdateView(); });
    mCurrentLevelHandle = ProfileState::OnCurrentLevelChanged.Add([this] { UpdateView(); });
    mStateHandle =
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
}

const char* PostGameRunScreen::ScreenName() const
{
    return mPostGameRunStatus == PostGameRunStatus::Fail ? "levelFailedScreen" : "levelSuccessScreen";
}

void PostGameRunScreen::OnGameStateChanged(GameState state)
{
    if (state == GameState::LevelFailed)
        HandleLevelFailed();
    else if (state == GameState::LevelSuccessful)
        HandleLevelSuccessful();
    else
        Owner().SetActive(false);
}

void PostGameRunScreen::HandleLevelSuccessful()
{
    mPostGameRunStatus = PostGameRunStatus::Success;
    // Pushing an overlay and popping back notifies again: start from a hidden screen so the figure
    // is made afresh and its animation replays.
    Owner().SetActive(false);
    Owner().SetActive(true);
    SetActive(mBubbles, true);
    SetActive(mRays, true);
    SetPlayerAnimation("LevelCompleted", engine::Random::Range(1, LEVEL_COMPLETED_ANIMATIONS + 1));
    UpdateView();
    mSuccessNotificationQueue->ShowPendingNotifications([] {});
}

void PostGameRunScreen::HandleLevelFailed()
{
    mPostGameRunStatus = PostGameRunStatus::Fail;
    Owner().SetActive(false);
    Owner().SetActive(true);
    SetPlayerAnimation("Death", engine::Random::Range(1, DEATH_ANIMATIONS + 1));
    UpdateView();
    mFailureNotificationQueue->ShowPendingNotifications([] {});
}

void PostGameRunScreen::SetPlayerAnimation(const char* parameter, int value)
{
    if (!mPlayer)
        return;
    if (engine::Animator* animator = mPlayer->GetComponentInChildren<engine::Animator>(true))
        animator->SetInteger(parameter, value);
}

void PostGameRunScreen::UpdateView()
{
    if (!mLevelColors)
        return;
    const int level = ProfileState::CurrentLevel();
    const LevelData& levels = LevelData::Instance();
    if (mCurrentLevel)
        mCurrentLevel->SetText("Level " + std::to_string(level + 1));
    if (mLevelNarrative)
        mLevelNarrative->SetText(levels.GetNarrativeForLevelIndex(level).value_or(""));
    if (mLevelMap)
        mLevelMap->SetColor(mLevelColors->Color1());
    if (mCurrentLevel)
        mCurrentLevel->SetColor(mLevelColors->Color2());
    if (mCircle)
        mCircle->SetColor(mLevelColors->Color2());
    if (mNext)
        mNext->SetEnabled(mPostGameRunStatus == PostGameRunStatus::Success);
    if (mRetry)
        mRetry->SetEnabled(mPostGameRunStatus == PostGameRunStatus::Fail);

    const bool difficult = levels.IsValid() && levels.LevelCount() > 0 &&
                           levels.GetDifficultyForLevel(level) == Gld::Difficulty::Difficult;
    if (mDifficultTag)
        mDifficultTag->Owner().SetActive(difficult);
    if (mStatisticsButton)
    {
        // Beside the tag when there is one, so the two never overlap.
        engine::RectTransform* holder =
            difficult ? mStatisticsButtonHolderRight : mStatisticsButtonHolderCenter;
        if (holder)
            mStatisticsButton->Owner().SetParent(&holder->Owner(), false);
        mStatisticsButton->Owner().SetActive(mHasStatisticsForLevel && mHasStatisticsForLevel(level));
    }
}

void PostGameRunScreen::OnEnable()
{
    SetBubblesPosition();
    CreatePlayer();
}

void PostGameRunScreen::Start()
{
    UpdateView();
}

void PostGameRunScreen::Update()
{
    const float cycle = BLINK_ON_DURATION + BLINK_OFF_DURATION;
    mBlinkPhase = std::fmod(mBlinkPhase + engine::Time::DeltaTime(), cycle);
    if (mBlinkPhase < 0)
        mBlinkPhase += cycle;
    if (mDifficultTag)
    {
        engine::Color color = mDifficultTag->GetColor();
        color.a = mBlinkPhase < BLINK_ON_DURATION ? 1.0f : 0.0f;
        mDifficultTag->SetColor(color);
    }
}

void PostGameRunScreen::OnDisable()
{
    SetActive(mBubbles, false);
    SetActive(mRays, false);
    DestroyPlayer();
    StopAllSequences();
}

void PostGameRunScreen::OnDestroy()
{
    Unsubscribe();
}

void PostGameRunScreen::CreatePlayer()
{
    if (!mFactory || !mStartLevelButton || mPlayer)
        return;
    mPlayer = &mFactory->CreatePlayerSceneObject({0, 0, 0}, mStartLevelButton, SkinState::CurrentSkin());
    SetLayerRecursively(*mPlayer, mStartLevelButton->Layer());
    mPlayer->GetTransform().SetLocalScale({105, 105});
    SetPlayerPosition(*mPlayer);
}

void PostGameRunScreen::SetPlayerPosition(engine::SceneObject& player)
{
    if (!mCanvas || !mCircle)
        return;
    const engine::Vec2 size = mCanvas->Size();
    const engine::RectTransform* circle = mCircle->Owner().GetComponent<engine::RectTransform>();
    if (!circle)
        return;
    const float ax = circle->AnchorMax().x - circle->AnchorMin().x;
    const float ay = circle->AnchorMax().y - circle->AnchorMin().y;
    const float d = std::min(size.x * ax, size.y * ay);
    // Standing on the bottom of the circle.
    player.GetTransform().SetLocalPosition({0, -d / 2, -1});
}

void PostGameRunScreen::SetBubblesPosition()
{
    if (!mBubbles || !mCanvas || !mCircle)
        return;
    const engine::RectTransform* circle = mCircle->Owner().GetComponent<engine::RectTransform>();
    if (!circle)
        return;
    engine::Transform& transform = mBubbles->GetTransform();
    const engine::Vec3 position = transform.LocalPosition();
    const float y = mCanvas->Size().y * (circle->AnchorMin().y + circle->AnchorMax().y - 1) * 0.5f;
    if (auto* rect = mBubbles->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
    else
        transform.SetLocalPosition({position.x, y, position.z});
}

void PostGameRunScreen::DestroyPlayer()
{
    if (!mPlayer)
        return;
    Owner().GetWorld().Destroy(mPlayer);
    mPlayer = nullptr;
}

void PostGameRunScreen::OnStartLevelClicked()
{
    UiEventDispatcher::NotifyButtonClick(ScreenName(), "startLevelButton");
    OnStartLevelButtonClicked.Raise(mPostGameRunStatus == PostGameRunStatus::Fail ? LevelMode::Retry
                                                                                  : LevelMode::New);
}

void PostGameRunScreen::OnLevelSelectButtonClick()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick(ScreenName(), "levelSelectButton");
    OnLevelSelectButtonClicked.Raise();
}

void PostGameRunScreen::OnStatisticsButtonClicked()
{
    ButtonSound::Play();
    const int level = ProfileState::CurrentLevel();
    UiEventDispatcher::NotifyButtonClick(ScreenName(), "statisticsButton", "Regular",
                                         std::to_string(level + 1));
    if (mShowStatisticsForLevel)
        mShowStatisticsForLevel(level);
}

void PostGameRunScreen::Unsubscribe()
{
    if (!mLevelColors)
        return;
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    ProfileState::OnCurrentLevelChanged.Remove(mCurrentLevelHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mLevelColors = nullptr;
}
} // namespace loopway
