#pragma once
// TitleScreen: the screen of the state Title. Shows the best level, the title artwork, the play and
// level-map buttons over a small demonstration (a runner on a half-size track jumping two harmless
// obstacles). A tap outside the interface's controls starts the game. The first activation in a
// process also runs the title's notification queue, once.

#include "engine/core/event.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"
#include "game/gld.h"

#include "engine/core/math.h"
#include <memory>

#include <vector>

namespace loopway
{
namespace engine
{
class CameraComponent;
class Image;
class RectTransform;
class SceneObject;
class Text;
class Transform;
} // namespace engine
class Factory;
class LevelColors;
class LevelShape;
class LevelProgress;
class NotificationController;
class NotificationQueue;
class Scene;

class TitleScreen final : public engine::Cloneable<TitleScreen, engine::Behaviour>
{
  public:
    /// The demonstration runner's jump.
    static constexpr Gld::Jump JUMP_PARAMETERS{0.5f, 0.34f, 0.3f, 0.1f, 1.0f};
    /// Half the size of a level's track.
    static constexpr float TITLE_LEVEL_RADIUS = 0.5f;
    /// The best-level panel's labels on a panel of this colour: white where it reads.
    static engine::Color BestPanelTextColor(engine::Color panel);

    /// The player asked to play (a tap outside the controls). Raised only by Update.
    engine::Event<> OnPlayButtonClicked;
    /// Raised every time the title is shown.
    engine::Event<> OnTitleScreenActivated;
    /// The level-map button was pressed.
    engine::Event<> OnLevelSelectButtonClicked;

    // --- Editor-set (objects in this screen's tree) ------------------------------------------------
    engine::Image* mBestLevelPanel = nullptr;
    engine::Image* mTitleImage = nullptr;
    engine::Image* mLevelMapButtonImage = nullptr;
    engine::Text* mBestLevelText = nullptr;
    engine::SceneObject* mPlayButtonObject = nullptr;
    /// The screen band reserved for the track; only its anchors are read.
    engine::RectTransform* mMiddleArea = nullptr;
    /// Root of the world (track and entities); may be null in a world without a track.
    engine::SceneObject* mWorld = nullptr;
    /// The main camera; gives the orthographic size. May be null (size 1).
    engine::CameraComponent* mCamera = nullptr;

    TitleScreen();
    /// A clone keeps the editor-set references and builds its own (empty) queue; no listeners.
    TitleScreen(const TitleScreen& other);
    ~TitleScreen() override;

    /// The one way back to the title: the state stack becomes [Title].
    static void StartTitleScreen();

    /// The queue run on the first activation; set before that (the mission progress controller).
    void SetNotificationControllers(std::vector<NotificationController*> controllers);

    /// Takes the factory, colours, shape and progress from the scene, brings stored progress into
    /// range and follows colours, best level and game state.
    void Init(Scene& scene);
    /// Bound to the level-map button.
    void OnLevelSelectButtonClick();

    void Update() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    bool IsTitleScreenActive() const { return mIsTitleScreenActive; }
    bool IsFirstActivation() const { return mIsFirstActivation; }

    /// Stored levels from a build with more levels are brought back into range.
    static void RevertStateOvercome(int levelCount);
    /// The world's y for the middle of a band of the screen, snapped down to whole pixels.
    static float WorldPositionForBand(float bottomAnchor, float topAnchor, float cameraSize,
                                      float screenHeight);

  private:
    void OnGameStateChanged(GameState state);
    void OnLevelColorsChanged();
    void UpdateView();
    void SetWorldPosition();
    void SetLevelColors();
    void SetInterfaceVisible(bool visible);
    void InitializeTitleLevel();
    engine::Sequence WaitFrameAndInitializeTitleLevel();
    void Unsubscribe();

    Scene* mScene = nullptr;
    Factory* mFactory = nullptr;
    LevelShape* mLevelShape = nullptr;
    LevelColors* mLevelColors = nullptr;
    std::vector<engine::Text*> mBestLevelLabels; // scratch of OnLevelColorsChanged
    LevelProgress* mLevelProgress = nullptr;
    bool mIsFirstActivation = true;
    bool mHasHeldNotifications = false; // the first activation's popups wait for the title
    bool mIsTitleScreenActive = false;
    std::unique_ptr<NotificationQueue> mNotificationQueue;
    engine::EventHandle mColorsHandle, mBestLevelHandle, mStateHandle;
};
} // namespace loopway
