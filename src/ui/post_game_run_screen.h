#pragma once
// PostGameRunScreen: the screen of LevelSuccessful and LevelFailed. Shows the level the player plays
// next (after a success the current level has already advanced), its narrative line, a blinking
// "difficult" tag, a statistics button when global statistics exist for the level, the runner's
// figure in the current skin (cheering or dying) and the start button. Each showing runs the
// outcome's notification queue.
//
// The behaviour sits on the screen's root: activating the root enables it, deactivating disables it.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "game/game_run.h"
#include "game/game_state_manager.h"
#include "game/skin.h"

#include <functional>
#include <memory>
#include <vector>

namespace loopway
{
namespace engine
{
class Canvas;
class Image;
class RectTransform;
class Renderer;
class SceneObject;
class Text;
} // namespace engine
class Factory;
class LevelColors;
class NotificationController;
class NotificationQueue;
class Scene;

class PostGameRunScreen final : public engine::Cloneable<PostGameRunScreen, engine::Behaviour>
{
  public:
    enum class PostGameRunStatus : int
    {
        Success = 0,
        Fail = 1,
    };

    static constexpr float BLINK_ON_DURATION = 0.6f;
    static constexpr float BLINK_OFF_DURATION = 0.4f;
    static constexpr int LEVEL_COMPLETED_ANIMATIONS = 8;
    static constexpr int DEATH_ANIMATIONS = 19;
    /// The figure's height (it is about one unit tall) as a share of the circle's diameter.
    /// The game's figure is drawn GAME_FIGURE_SCALE times its unit rig; the screen divides that out.
    static constexpr float PLAYER_HEIGHT_SHARE = 0.17f;
    /// How far below the circle's centre the figure's feet stand, as a share of the diameter: on the
    /// inner disc, clear of the rim, with room above its head below the start button for a cheer.
    static constexpr float PLAYER_FEET_SHARE = 0.4f;
    /// The same after a failure, where the figure falls and lies.
    static constexpr float PLAYER_LYING_SHARE = 0.34f;
    /// Seconds between replays of the figure's animation (some end with the figure gone: a ghost
    /// rising, a puddle), so the screen never keeps an empty circle.
    static constexpr float PLAYER_REPLAY_SECONDS = 3.5f;

    /// The start button was pressed: New after a success, Retry after a failure.
    static inline engine::Event<LevelMode> OnStartLevelButtonClicked;
    /// The level-select button was pressed.
    static inline engine::Event<> OnLevelSelectButtonClicked;

    // --- Editor-set (objects in this screen's tree) ------------------------------------------------
    engine::Text* mCurrentLevel = nullptr;
    engine::Text* mLevelNarrative = nullptr;
    engine::Text* mDifficultTag = nullptr;
    engine::Image* mLevelMap = nullptr;
    engine::Image* mCircle = nullptr;
    /// The disc inside the circle's rim; may be null.
    engine::Image* mInnerCircle = nullptr;
    engine::Image* mNext = nullptr;
    engine::Image* mRetry = nullptr;
    engine::SceneObject* mBubbles = nullptr;
    engine::SceneObject* mRays = nullptr;
    engine::SceneObject* mStartLevelButton = nullptr;
    engine::Canvas* mCanvas = nullptr;
    engine::RectTransform* mStatisticsButtonHolderCenter = nullptr;
    engine::RectTransform* mStatisticsButtonHolderRight = nullptr;
    engine::RectTransform* mStatisticsButton = nullptr;
    /// Added to the sorting order of every part of the figure, so it draws over the screen's own
    /// pictures and under whatever draws above the screen.
    int mPlayerSortingOrder = 0;
    /// Whether global statistics exist for a level index; null: never (the button stays hidden).
    std::function<bool(int)> mHasStatisticsForLevel;
    /// Opens the statistics popup for a level index; null: the click only reports.
    std::function<void(int)> mShowStatisticsForLevel;

    PostGameRunScreen();
    /// A clone keeps the editor-set references, builds its own empty queues and has no listeners.
    PostGameRunScreen(const PostGameRunScreen& other);
    ~PostGameRunScreen() override;

    /// The queue run after a success (starter pack, mission progress once, rate us).
    void SetSuccessNotificationControllers(std::vector<NotificationController*> controllers);
    /// The queue run after a failure (skip level).
    void SetFailureNotificationControllers(std::vector<NotificationController*> controllers);

    /// Takes LevelColors and the factory from the scene; follows colours, current level and state.
    void Init(Scene& scene);

    /// Bound to the start button.
    void OnStartLevelClicked();
    /// Bound to the level-select button.
    void OnLevelSelectButtonClick();
    /// Bound to the statistics button.
    void OnStatisticsButtonClicked();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    PostGameRunStatus Status() const { return mPostGameRunStatus; }
    /// The figure while the screen is shown; null otherwise.
    engine::SceneObject* Player() const { return mPlayerShown ? mPlayer : nullptr; }
    float BlinkPhase() const { return mBlinkPhase; }
    /// The screen name click reports carry.
    const char* ScreenName() const;

    /// The title's colour on the card: `preferred` (the level's second colour) when it reads on
    /// `background`, else a deep or pale shade of the background that does.
    static engine::Color ReadableOn(engine::Color preferred, engine::Color background);
    /// The inner disc's colour: between the card's and the rim's colours, a little deeper.
    static engine::Color InnerCircleColor(engine::Color card, engine::Color rim);
    /// Contrast ratio of two opaque colours (1 to 21, sRGB relative luminance).
    static float ContrastRatio(engine::Color a, engine::Color b);
    /// The translucent strip under the narrative line (the layout builds it in this colour).
    static constexpr engine::Color NARRATIVE_STRIP{0, 0, 0, 0.3f};
    /// The strip as it shows over a card of this colour, and the narrative's colour on it.
    static engine::Color NarrativeStripColor(engine::Color card);
    static engine::Color NarrativeColor(engine::Color card);

  private:
    void OnGameStateChanged(GameState state);
    void HandleLevelSuccessful();
    void HandleLevelFailed();
    void UpdateView();
    /// Shows the figure in the current skin: the one kept from the last showing, started over, or
    /// a new one when the skin has changed (only then is one cloned).
    void CreatePlayer();
    void RestartPlayer();
    void SetPlayerPosition(engine::SceneObject& player);
    void SetBubblesPosition();
    /// The circle's drawn diameter in its own units (0 without a circle).
    float CircleDiameter() const;
    void DestroyPlayer();
    void HidePlayer();
    engine::Sequence ReplayPlayerAnimation(const char* parameter, int value);
    void SetPlayerAnimation(const char* parameter, int value);
    void Unsubscribe();

    PostGameRunStatus mPostGameRunStatus = PostGameRunStatus::Success;
    engine::SceneObject* mPlayer = nullptr; // kept, hidden, while the screen is hidden
    engine::ObjectRef mPlayerRef;           // dead if the figure went with its parent
    Skin mPlayerSkin = Skin::Default;
    bool mPlayerShown = false;
    std::vector<engine::Renderer*> mPlayerRenderers; // scratch of CreatePlayer
    float mBlinkPhase = 0;
    LevelColors* mLevelColors = nullptr;
    Factory* mFactory = nullptr;
    std::unique_ptr<NotificationQueue> mSuccessNotificationQueue;
    std::unique_ptr<NotificationQueue> mFailureNotificationQueue;
    engine::EventHandle mColorsHandle, mCurrentLevelHandle, mStateHandle;
};
} // namespace loopway
