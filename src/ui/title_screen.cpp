#include "ui/title_screen.h"

#include "engine/core/contrast.h"
#include "engine/ui/text.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "engine/render/camera_component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_data.h"
#include "game/notification_queue.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "geometry/level_shape.h"
#include "progression/profile_state.h"
#include "render/level_colors.h"
#include "simulation/factory.h"
#include "simulation/input_manager.h"
#include "simulation/jump_component.h"
#include "simulation/level_progress.h"
#include "simulation/physics_component.h"
#include "simulation/tutorial_input_component.h"

#include <cmath>
#include <string>

namespace loopway
{
namespace
{
// The demonstration, in radians: the runner starts at 202.5°, obstacles stand at -45° and 45°, and
// the runner holds its jump over 300°..310° and 20°..43°.
constexpr float RUNNER_ANGLE = 3.5342917f;
constexpr float FIRST_OBSTACLE_ANGLE = -0.7853982f;
constexpr float SECOND_OBSTACLE_ANGLE = 0.7853982f;
constexpr JumpRange JUMP_RANGES[] = {{5.2359877f, 5.4105206f}, {0.34906584f, 0.75049156f}};
} // namespace

TitleScreen::TitleScreen()
    : mNotificationQueue(std::make_unique<NotificationQueue>(std::vector<NotificationController*>{}))
{
}

TitleScreen::TitleScreen(const TitleScreen& other)
    : Cloneable(other), mBestLevelPanel(other.mBestLevelPanel), mTitleImage(other.mTitleImage),
      mLevelMapButtonImage(other.mLevelMapButtonImage), mBestLevelText(other.mBestLevelText),
      mPlayButtonObject(other.mPlayButtonObject), mMiddleArea(other.mMiddleArea), mWorld(other.mWorld),
      mCamera(other.mCamera),
      mNotificationQueue(std::make_unique<NotificationQueue>(std::vector<NotificationController*>{}))
{
}

TitleScreen::~TitleScreen()
{
    Unsubscribe();
}

void TitleScreen::References(engine::ReferenceVisitor& refs)
{
    refs(mBestLevelPanel, mTitleImage, mLevelMapButtonImage, mBestLevelText, mPlayButtonObject, mMiddleArea,
         mWorld, mCamera);
}

void TitleScreen::StartTitleScreen()
{
    GameStateManager::ResetToState(GameState::Title);
}

void TitleScreen::SetNotificationControllers(std::vector<NotificationController*> controllers)
{
    mNotificationQueue = std::make_unique<NotificationQueue>(std::move(controllers));
}

void TitleScreen::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mScene == nullptr, "TitleScreen::Init called twice");
    mScene = &scene;
    mFactory = &scene.GetObject<Factory>();
    mLevelColors = &scene.GetObject<LevelColors>();
    mLevelShape = &scene.GetObject<LevelShape>();
    mLevelProgress = &scene.GetObject<LevelProgress>();
    const LevelData& levels = LevelData::Instance();
    if (levels.IsValid() && levels.LevelCount() > 0)
        RevertStateOvercome(levels.LevelCount());
    mColorsHandle = mLevelColors->OnColorsChanged.Add([this] { OnLevelColorsChanged(); });
    mBestLevelHandle = ProfileState::OnBestLevelChanged.Add([this] { UpdateView(); });
    mStateHandle =
        GameStateManager::OnStateChanged.Add([this](GameState state) { OnGameStateChanged(state); });
    SetWorldPosition();
    UpdateView();
}

void TitleScreen::RevertStateOvercome(int levelCount)
{
    if (ProfileState::CurrentLevel() > levelCount - 1)
        ProfileState::SetCurrentLevel(levelCount - 1);
    // A negative stored level (a hand-edited save) has no level to play or show: the first one.
    if (ProfileState::CurrentLevel() < 0)
        ProfileState::SetCurrentLevel(0);
    if (ProfileState::BestLevel() < 0)
        ProfileState::SetBestLevel(0);
    // Equal to the count means the game was completed; only beyond it is out of range.
    if (ProfileState::BestLevel() > levelCount)
        ProfileState::SetBestLevel(levelCount);
}

void TitleScreen::OnLevelSelectButtonClick()
{
    ButtonSound::Play();
    UiEventDispatcher::NotifyButtonClick("titleScreen", "levelSelectButton");
    OnLevelSelectButtonClicked.Raise();
}

void TitleScreen::Update()
{
    const InputManager* input = InputManager::Instance();
    if (mIsTitleScreenActive && input && input->IsClick())
        OnPlayButtonClicked.Raise();
}

void TitleScreen::OnLevelColorsChanged()
{
    if (mBestLevelPanel)
    {
        mBestLevelPanel->SetColor(mLevelColors->Color2());
        // Every label on the panel ("BEST" and the number) reads on the level's colour.
        // Into a kept list: every level start recolours the panel, and it must not allocate.
        mBestLevelLabels.clear();
        mBestLevelPanel->Owner().GetComponentsInChildren<engine::Text>(mBestLevelLabels, true);
        for (engine::Text* label : mBestLevelLabels)
            label->SetColor(BestPanelTextColor(mLevelColors->Color2()));
        mBestLevelLabels.clear();
    }
    if (mLevelMapButtonImage)
        mLevelMapButtonImage->SetColor(mLevelColors->Color1());
}

engine::Color TitleScreen::BestPanelTextColor(engine::Color panel)
{
    return engine::ReadableOn({1, 1, 1, 1}, {panel.WithAlpha(1)});
}

void TitleScreen::UpdateView()
{
    if (!mBestLevelText)
        return;
    // The best level is one past the last once the game is completed: the title never shows a
    // level beyond the last one (nor one before the first).
    long long shown = (long long)ProfileState::BestLevel() + 1;
    const LevelData& levels = LevelData::Instance();
    if (levels.IsValid() && levels.LevelCount() > 0 && shown > levels.LevelCount())
        shown = levels.LevelCount();
    if (shown < 1)
        shown = 1;
    mBestLevelText->SetText(std::to_string(shown));
}

float TitleScreen::WorldPositionForBand(float bottomAnchor, float topAnchor, float cameraSize,
                                        float screenHeight)
{
    const float y = (bottomAnchor + topAnchor) * 0.5f * 2 * cameraSize - cameraSize;
    if (screenHeight <= 0)
        return y;
    // Snapped down to a whole pixel so the track's outline does not shimmer between pixel rows.
    const float pixel = 2 * cameraSize / screenHeight;
    return y - (y - pixel * std::floor(y / pixel));
}

void TitleScreen::SetWorldPosition()
{
    if (!mWorld || !mMiddleArea)
        return;
    const float cameraSize = mCamera ? mCamera->mCamera.OrthographicSize : 1.0f;
    const float screenHeight = Owner().GetWorld().Input().ScreenSize().y;
    const float y = WorldPositionForBand(mMiddleArea->AnchorMin().y, mMiddleArea->AnchorMax().y, cameraSize,
                                         screenHeight);
    engine::Transform& transform = mWorld->GetTransform();
    const engine::Vec3 position = transform.LocalPosition();
    transform.SetLocalPosition({0, y, position.z});
}

void TitleScreen::SetInterfaceVisible(bool visible)
{
    if (mBestLevelPanel)
        mBestLevelPanel->Owner().SetActive(visible);
    if (mTitleImage)
        mTitleImage->Owner().SetActive(visible);
    if (mPlayButtonObject)
        mPlayButtonObject->SetActive(visible);
    if (mLevelMapButtonImage)
        mLevelMapButtonImage->Owner().SetActive(visible);
}

void TitleScreen::OnGameStateChanged(GameState state)
{
    mIsTitleScreenActive = state == GameState::Title;
    SetInterfaceVisible(mIsTitleScreenActive);
    if (!mIsTitleScreenActive)
        return;
    SetLevelColors();
    if (AudioPlayer* audio = AudioPlayer::Instance(); audio && AudioClips::Instance)
        audio->PlayMusic(AudioClips::Instance->DeathMusic, PlayMode::Looped);
    SetWorldPosition();
    InitializeTitleLevel();
    if (mWorld)
        mWorld->SetActive(true);
    SetInterfaceVisible(true);
    // The first activation's popups, or those held because the title had gone before they came up.
    if (mIsFirstActivation || mHasHeldNotifications)
        StartSequence(WaitFrameAndInitializeTitleLevel());
    mIsFirstActivation = false;
    mHasHeldNotifications = false;
    OnTitleScreenActivated.Raise();
}

void TitleScreen::SetLevelColors()
{
    const LevelData& levels = LevelData::Instance();
    if (!levels.IsValid() || levels.LevelCount() == 0)
        return;
    const Gld::LevelInfo& info = levels.GetLevelInfo(0);
    mLevelColors->SetColors(info.GetShapeColor(0), info.GetShapeColor(1), info.GetShadowColor());
}

engine::Sequence TitleScreen::WaitFrameAndInitializeTitleLevel()
{
    // The world is fully set up by the end of the first frame.
    co_await engine::EndOfFrame{};
    if (mIsTitleScreenActive)
        InitializeTitleLevel();
    co_await engine::EndOfFrame{};
    // A level started meanwhile (--level, a quick tap): the title's popups must not open over the
    // run; they wait for the title's next activation.
    if (!mIsTitleScreenActive || GameStateManager::GetTopLevelState() != GameState::Title)
    {
        mHasHeldNotifications = true;
        co_return;
    }
    mNotificationQueue->ShowPendingNotifications([] {});
}

void TitleScreen::InitializeTitleLevel()
{
    mScene->GetEntityManager().DestroyAllEntities();
    mLevelProgress->Reset();
    mLevelShape->SetRadius(TITLE_LEVEL_RADIUS);

    const Entity runner = mFactory->CreateTutorialPlayer(RUNNER_ANGLE, {0.1f, 0.1f});
    mFactory->CreateTutorialObstacle(FIRST_OBSTACLE_ANGLE, {0.1f, 0.1f});
    mFactory->CreateTutorialObstacle(SECOND_OBSTACLE_ANGLE, {0.25f, 0.25f});
    if (!runner.IsValid())
        return;

    auto& inputs = mScene->GetComponent<TutorialInputComponent>();
    const auto input = inputs.CreateComponent(runner);
    inputs.mJumpRanges[input].assign(std::begin(JUMP_RANGES), std::end(JUMP_RANGES));

    auto& physics = mScene->GetComponent<PhysicsComponent>();
    const auto p = physics.GetComponentIndex(runner);
    physics.mRaiseGravities[p] = JUMP_PARAMETERS.GetRaiseGravity();
    physics.mFallGravities[p] = JUMP_PARAMETERS.GetFallGravity();
    auto& jumps = mScene->GetComponent<JumpComponent>();
    const auto j = jumps.GetComponentIndex(runner);
    jumps.mJumpVelocity[j] = JUMP_PARAMETERS.GetJumpVelocity();
    jumps.mJumpTerminationVelocity[j] = JUMP_PARAMETERS.terminationVelocity;
}

void TitleScreen::OnDestroy()
{
    Unsubscribe();
}

void TitleScreen::Unsubscribe()
{
    if (!mLevelColors)
        return;
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    ProfileState::OnBestLevelChanged.Remove(mBestLevelHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mLevelColors = nullptr;
}
} // namespace loopway
