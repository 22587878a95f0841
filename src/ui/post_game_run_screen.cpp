/*
 * Presents the result of a finished level and offers the next or repeated one. Init subscribes to
 * colour, level and game state changes; a failed or successful state switches the owner off and
 * on, which resets the figure through OnDisable and OnEnable, and then picks an animation, starts
 * its replay loop, refreshes the view and shows notifications. Other states hide the screen. The
 * figure is kept while hidden and rebuilt when the skin changes. mPostGameRunStatus decides the
 * icons, the figure's height, the reported screen name and the level mode that is raised.
 */
#include "ui/post_game_run_screen.h"

#include "simulation/entity_templates.h"

#include "engine/core/contrast.h"
#include "game/settings.h"

#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail_renderer.h"
#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level_data.h"
#include "game/notification_queue.h"
#include "game/popup_behaviour.h"
#include "game/ui_event_dispatcher.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"
#include "render/level_colors.h"
#include "simulation/factory.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace loopway
{
namespace
{
// Gives both queues an object from construction on, so the success and failure handlers can call
// them without a null check even when no controllers were set.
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

// Lets callers switch scene objects that may not be set, such as the bubbles and rays.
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

// The figure, the subscriptions and the colour and factory pointers are not copied: a clone needs
// its own Init and builds its own figure. Its notification queues start empty, so the controllers
// must be set on it again.
PostGameRunScreen::PostGameRunScreen(const PostGameRunScreen& other)
    : Cloneable(other), mCurrentLevel(other.mCurrentLevel), mLevelNarrative(other.mLevelNarrative),
      mDifficultTag(other.mDifficultTag), mLevelMap(other.mLevelMap), mCircle(other.mCircle),
      mInnerCircle(other.mInnerCircle), mNext(other.mNext), mRetry(other.mRetry), mBubbles(other.mBubbles),
      mRays(other.mRays), mStartLevelButton(other.mStartLevelButton), mCanvas(other.mCanvas),
      mStatisticsButtonHolderCenter(other.mStatisticsButtonHolderCenter),
      mStatisticsButtonHolderRight(other.mStatisticsButtonHolderRight),
      mStatisticsButton(other.mStatisticsButton), mPlayerSortingOrder(other.mPlayerSortingOrder),
      mHasStatisticsForLevel(other.mHasStatisticsForLevel),
      mShowStatisticsForLevel(other.mShowStatisticsForLevel), mSuccessNotificationQueue(EmptyQueue()),
      mFailureNotificationQueue(EmptyQueue())
{
}

PostGameRunScreen::~PostGameRunScreen()
{
    Unsubscribe();
}

void PostGameRunScreen::References(engine::ReferenceVisitor& refs)
{
    refs(mCurrentLevel, mLevelNarrative, mDifficultTag, mLevelMap, mCircle, mInnerCircle, mNext, mRetry,
         mBubbles, mRays, mStartLevelButton, mCanvas, mStatisticsButtonHolderCenter,
         mStatisticsButtonHolderRight, mStatisticsButton, mPlayer, mPlayerRenderers);
}

void PostGameRunScreen::SetSuccessNotificationControllers(std::vector<NotificationController*> controllers)
{
    // Replaces the previous queue as a whole; controllers given earlier are not kept.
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
    // The callbacks capture this, so each handle is kept for Unsubscribe to remove before the
    // screen goes away.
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
    // OnEnable provides the figure here, so the animation parameter can only be set after this
    // line.
    Owner().SetActive(true);
    SetActive(mBubbles, true);
    SetActive(mRays, true);
    // The chosen number also goes to the replay loop, so every repetition shows the same variant
    // until the screen is shown again.
    const int cheer = engine::Random::Range(1, LEVEL_COMPLETED_ANIMATIONS + 1);
    SetPlayerAnimation("LevelCompleted", cheer);
    // Has to follow the switch off and on above, because OnDisable stops all sequences.
    StartSequence(ReplayPlayerAnimation("LevelCompleted", cheer));
    UpdateView();
    // Nothing here waits for the notifications to end, hence the empty callback.
    mSuccessNotificationQueue->ShowPendingNotifications([] {});
}

void PostGameRunScreen::HandleLevelFailed()
{
    // Set before the owner is reactivated, because OnEnable places the figure according to this
    // status.
    mPostGameRunStatus = PostGameRunStatus::Fail;
    Owner().SetActive(false);
    // Bubbles and rays are not switched on for a failure; OnDisable turns them off whenever a
    // success screen hides.
    Owner().SetActive(true);
    const int death = engine::Random::Range(1, DEATH_ANIMATIONS + 1);
    SetPlayerAnimation("Death", death);
    StartSequence(ReplayPlayerAnimation("Death", death));
    UpdateView();
    mFailureNotificationQueue->ShowPendingNotifications([] {});
}

// Waits, rewinds the figure and sets its parameter again, without end. The parameter name is held
// as a bare pointer across the waits, so it must outlive the sequence; the string literals passed
// by the two handlers do.
engine::Sequence PostGameRunScreen::ReplayPlayerAnimation(const char* parameter, int value)
{
    // Stopped with the screen's other sequences when it hides.
    while (true)
    {
        co_await engine::WaitSeconds{PLAYER_REPLAY_SECONDS};
        RestartPlayer();
        SetPlayerAnimation(parameter, value);
    }
}

void PostGameRunScreen::SetPlayerAnimation(const char* parameter, int value)
{
    if (!mPlayer)
        return;
    if (engine::Animator* animator = mPlayer->GetComponentInChildren<engine::Animator>(true))
        animator->SetInteger(parameter, value);
}

// Rewrites the whole view from the current level, colours and status, so callers need not say what
// changed. It can be reached from Start before Init has run, and then returns without touching
// anything.
void PostGameRunScreen::UpdateView()
{
    if (!mLevelColors)
        return;
    const int level = ProfileState::CurrentLevel();
    const LevelData& levels = LevelData::Instance();
    // Levels are counted from 0 internally and from 1 on screen: index 0 reads "Level 1".
    if (mCurrentLevel)
        mCurrentLevel->SetText("Level " + std::to_string(level + 1));
    // A level without a narrative gets an empty text, which clears the one left by the level
    // before.
    if (mLevelNarrative)
        mLevelNarrative->SetText(levels.GetNarrativeForLevelIndex(level).value_or(""));
    if (mLevelMap)
        mLevelMap->SetColor(mLevelColors->Color1());
    const engine::Color card = mLevelColors->Color1();
    const engine::Color rim = mLevelColors->Color2();
    if (mCurrentLevel)
        mCurrentLevel->SetColor(ReadableOn(rim, card));
    if (mLevelNarrative)
        mLevelNarrative->SetColor(NarrativeColor(card));
    if (mCircle)
        mCircle->SetColor(rim);
    if (mInnerCircle)
        mInnerCircle->SetColor(InnerCircleColor(card, rim));
    if (mNext)
        mNext->SetEnabled(mPostGameRunStatus == PostGameRunStatus::Success);
    if (mRetry)
        mRetry->SetEnabled(mPostGameRunStatus == PostGameRunStatus::Fail);

    // The order matters: the first two tests keep the difficulty from being looked up when there
    // are no levels.
    const bool difficult = levels.IsValid() && levels.LevelCount() > 0 &&
                           levels.GetDifficultyForLevel(level) == Gld::Difficulty::Difficult;
    if (mDifficultTag)
        mDifficultTag->Owner().SetActive(difficult);
    if (mStatisticsButton)
    {
        // Beside the tag when there is one, so the two never overlap.
        engine::RectTransform* holder =
            difficult ? mStatisticsButtonHolderRight : mStatisticsButtonHolderCenter;
        // Without a holder the button stays under its present parent.
        if (holder)
            mStatisticsButton->Owner().SetParent(&holder->Owner(), false);
        // When no callback has been set, the button is hidden.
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
    // Wrapping with fmod carries the remainder into the next cycle, so the rhythm does not drift
    // with the frame length.
    mBlinkPhase = std::fmod(mBlinkPhase + engine::Time::DeltaTime(), cycle);
    // fmod keeps the sign of its first argument, so a negative time step could leave the phase
    // below 0.
    if (mBlinkPhase < 0)
        mBlinkPhase += cycle;
    if (mDifficultTag)
    {
        // Starts from the tag's present colour and replaces only its alpha. The pulse gives 0.75 +
        // 0.25 = 1 at phase 0 and 0.75 - 0.25 = 0.5 half a cycle later.
        engine::Color color = mDifficultTag->GetColor();
        // Reduced motion: a soft pulse between full and half instead of on and off.
        color.a = Settings::IsReducedMotionEnabled()
                      ? 0.75f + 0.25f * std::cos(mBlinkPhase / cycle * 2 * 3.14159265f)
                      : (mBlinkPhase < BLINK_ON_DURATION ? 1.0f : 0.0f);
        mDifficultTag->SetColor(color);
    }
}

void PostGameRunScreen::OnDisable()
{
    SetActive(mBubbles, false);
    SetActive(mRays, false);
    // Hidden, not destroyed, so the next showing can reuse the figure if the skin is the same.
    HidePlayer();
    StopAllSequences();
}

void PostGameRunScreen::OnDestroy()
{
    Unsubscribe();
}

void PostGameRunScreen::CreatePlayer()
{
    // The mPlayerShown test keeps a second call from building or restarting a figure that is
    // already showing.
    if (!mFactory || !mStartLevelButton || mPlayerShown)
        return;
    const Skin skin = SkinState::CurrentSkin();
    // The raw pointer alone cannot tell whether the world has destroyed the object, so the
    // reference is asked as well.
    if (mPlayer && mPlayerSkin == skin && mPlayerRef.IsAlive())
    {
        mPlayerShown = true;
        mPlayer->SetActive(true);
        RestartPlayer();
        SetPlayerPosition(*mPlayer);
        return;
    }
    // Removes a figure with another skin, or just forgets one that no longer exists. It also
    // resets mPlayerShown, so the flag is set after this call.
    DestroyPlayer();
    mPlayerSkin = skin;
    mPlayerShown = true;
    mPlayer = &mFactory->CreatePlayerSceneObject({0, 0, 0}, mStartLevelButton, skin);
    mPlayerRef = mPlayer->Ref();
    SetLayerRecursively(*mPlayer, mStartLevelButton->Layer());
    // The parts keep their order among themselves (far limbs behind the body) as a block above the
    // screen's pictures.
    mPlayerRenderers.clear();
    mPlayer->GetComponentsInChildren(mPlayerRenderers, true);
    // Added once, when the figure is built; the reuse path above returns earlier, so the orders do
    // not grow with each showing. With an offset of 100, orders -1 and 2 would become 99 and 102.
    for (engine::Renderer* renderer : mPlayerRenderers)
        renderer->SetSortingOrder(renderer->SortingOrder() + mPlayerSortingOrder);
    // The list is needed only for the loop above; emptying it keeps no pointers to renderers that
    // may be destroyed later.
    mPlayerRenderers.clear();
    SetPlayerPosition(*mPlayer);
}

// Returns 0 when the circle or its rect is missing, which makes SetPlayerPosition scale the figure
// to nothing.
float PostGameRunScreen::CircleDiameter() const
{
    if (!mCircle)
        return 0;
    engine::RectTransform* circle = mCircle->Owner().GetComponent<engine::RectTransform>();
    if (!circle)
        return 0;
    // The disc keeps its aspect inside the rect, so the shorter side is its diameter.
    const engine::Vec2 size = circle->Size();
    return std::min(size.x, size.y);
}

void PostGameRunScreen::SetPlayerPosition(engine::SceneObject& player)
{
    // The diameter is read from the laid-out rect next, so the layout must be current first, also
    // when the screen has only just been activated.
    if (mCanvas)
        mCanvas->RefreshLayout();
    const float d = CircleDiameter();
    // Big enough to read, inside the circle's lower part between the start button and the rim.
    engine::Transform& transform = player.GetTransform();
    // Proportional to the circle, so the figure keeps its relative size on any screen. If d were
    // 400, the height share 0.5 and the figure scale 2, the result would be 400 * 0.5 / 2 = 100.
    const float scale = d * PLAYER_HEIGHT_SHARE / runner::GAME_FIGURE_SCALE;
    transform.SetLocalScale({scale, scale});
    // A dying figure lies down and reaches below its feet: it lies a little higher.
    const float feet = mPostGameRunStatus == PostGameRunStatus::Fail ? PLAYER_LYING_SHARE : PLAYER_FEET_SHARE;
    // The offset is downwards, so a smaller share puts the figure higher. It grows with d, like
    // the scale, and so keeps its place within the circle.
    transform.SetLocalPosition({0, -d * feet, -1});
}

void PostGameRunScreen::SetBubblesPosition()
{
    if (!mBubbles || !mCircle || !mBubbles->Parent())
        return;
    if (mCanvas)
        mCanvas->RefreshLayout();
    // The vertical centre of the circle, in the bubbles' parent's space.
    const engine::Vec2 centre = mCircle->GetTransform().TransformPoint({0, 0});
    // Goes through world space, because the circle and the bubbles need not share a parent. Only
    // the height is used; both branches below keep the bubbles' own x.
    const float y = mBubbles->Parent()->GetTransform().InverseTransformPoint(centre).y;
    engine::Transform& transform = mBubbles->GetTransform();
    if (auto* rect = mBubbles->GetComponent<engine::RectTransform>())
    {
        // Anchored at the parent's centre, the anchored position is the offset from it.
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
    }
    else
    {
        const engine::Vec3 position = transform.LocalPosition();
        transform.SetLocalPosition({position.x, y, position.z});
    }
}

engine::Color PostGameRunScreen::InnerCircleColor(engine::Color card, engine::Color rim)
{
    // A blend, never a dark film: a translucent black over the rim turns warm colours to mud.
    const engine::Color between = engine::Lerp(card, rim, 0.4f);
    // Slightly darkened and fully opaque. A channel of 1.0 in the card and 0.5 in the rim blends
    // to 0.8 and ends at 0.752.
    return {between.r * 0.94f, between.g * 0.94f, between.b * 0.94f, 1};
}

float PostGameRunScreen::ContrastRatio(engine::Color a, engine::Color b)
{
    return engine::ContrastRatio(a, b);
}

engine::Color PostGameRunScreen::ReadableOn(engine::Color preferred, engine::Color background)
{
    // The level's second colour when it reads on the card; else a deep or pale shade of the card
    // itself, which keeps the level's hue.
    const engine::Color card = background.WithAlpha(1);
    // Alpha is forced to 1 on both sides, because the contrast of a translucent colour would
    // depend on what lies behind it. The colour returned is opaque for the same reason.
    if (engine::ContrastRatio(preferred.WithAlpha(1), card) >= engine::READABLE_CONTRAST)
        return preferred.WithAlpha(1);
    return engine::ReadableOn(card, {card});
}

engine::Color PostGameRunScreen::NarrativeStripColor(engine::Color card)
{
    // Composites the strip over the opaque card, which gives the colour the narrative text is
    // actually read against.
    return engine::Over(NARRATIVE_STRIP, card.WithAlpha(1));
}

engine::Color PostGameRunScreen::NarrativeColor(engine::Color card)
{
    // White is the preferred colour, and it is judged against the strip, not the bare card.
    return engine::ReadableOn({1, 1, 1, 1}, {NarrativeStripColor(card)});
}

// Destroys the object only if it still lives, but clears the pointer either way, so CreatePlayer
// can start from nothing.
void PostGameRunScreen::DestroyPlayer()
{
    mPlayerShown = false;
    if (!mPlayer)
        return;
    if (mPlayerRef.IsAlive())
        Owner().GetWorld().Destroy(mPlayer);
    mPlayer = nullptr;
}

void PostGameRunScreen::HidePlayer()
{
    // Reset even when the figure no longer exists; otherwise CreatePlayer would return early at
    // the next showing and leave the screen without one.
    mPlayerShown = false;
    if (mPlayer && mPlayerRef.IsAlive())
        mPlayer->SetActive(false);
}

// Serves both the reuse of a kept figure and the replay loop, which may wake after the figure has
// been destroyed, hence the check that it is alive.
void PostGameRunScreen::RestartPlayer()
{
    // The animation from its first frame, no dust or streak left from the last showing.
    if (!mPlayer || !mPlayerRef.IsAlive())
        return;
    if (auto* animator = mPlayer->GetComponentInChildren<engine::Animator>(true))
        animator->Rewind();
    if (auto* dust = mPlayer->GetComponentInChildren<engine::ParticleEmitter>(true))
        dust->Clear();
    if (auto* streak = mPlayer->GetComponentInChildren<engine::TrailRenderer>(true))
        streak->Clear();
}

void PostGameRunScreen::OnStartLevelClicked()
{
    // Reported before the event is raised, while the status still names the screen that was
    // clicked, since a listener may change the game state.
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
    // The report carries the number as shown on screen, the callback below the index: index 4 is
    // reported as 5.
    UiEventDispatcher::NotifyButtonClick(ScreenName(), "statisticsButton", "Regular",
                                         std::to_string(level + 1));
    if (mShowStatisticsForLevel)
        mShowStatisticsForLevel(level);
}

void PostGameRunScreen::Unsubscribe()
{
    // mLevelColors doubles as the mark that Init has subscribed. Clearing it at the end makes the
    // destructor's call after OnDestroy return here. The LevelColors object must still exist when
    // the handles are removed.
    if (!mLevelColors)
        return;
    mLevelColors->OnColorsChanged.Remove(mColorsHandle);
    ProfileState::OnCurrentLevelChanged.Remove(mCurrentLevelHandle);
    GameStateManager::OnStateChanged.Remove(mStateHandle);
    mLevelColors = nullptr;
}
} // namespace loopway
