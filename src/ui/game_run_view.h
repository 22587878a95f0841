#pragma once
// GameRunView: during a run, the painted share of the circle as a percentage and the level badge;
// at every state change it keeps the world where the state wants it (centred in a run, active only
// on the title and in a run).

#include "engine/core/event.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "flow/game_run_controller.h"
#include "flow/game_state_manager.h"

#include <string>

namespace loopway
{
namespace engine
{
class Canvas;
class Image;
class SceneObject;
class Text;
} // namespace engine
class LevelColors;
class LevelProgress;
class Scene;

class GameRunView final : public engine::Cloneable<GameRunView, engine::Behaviour>
{
  public:
    // --- Editor-set (objects in this view's tree, and the world root) ------------------------------
    engine::Text* mProgressText = nullptr;
    /// Hidden, best-fit: the size it settles on is the percentage's one size for every value.
    engine::Text* mProgressHelperText = nullptr;
    engine::Canvas* mCanvas = nullptr;
    engine::Image* mCurrentLevelImage = nullptr;
    engine::Text* mCurrentLevelText = nullptr;
    /// Root of the world (track and entities); may be null.
    engine::SceneObject* mWorld = nullptr;

    GameRunView() = default;
    /// A clone keeps the editor-set references and has no listeners.
    GameRunView(const GameRunView& other);
    ~GameRunView() override;

    /// Takes the run controller, LevelColors and LevelProgress from the scene and subscribes.
    void Init(Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    /// "{0}%" with the truncated percentage: a 99.9 % filled circle shows 99%.
    static std::string FormatProgress(float totalFillShare);

  private:
    void OnLevelStarted(LevelMode levelMode, ChallengeType challengeType);
    void OnLevelColorsChanged();
    void OnCurrentLevelChanged();
    void OnGameStateChanged(GameState state);
    void UpdateProgress();
    void UpdateLevelNumber();
    void SetColorsForCurrentLevel();
    void SetBadgeVisible(bool visible);
    engine::Sequence WaitFrameAndAdjustTextSize();
    void Unsubscribe();

    GameRunController* mGameRunController = nullptr;
    LevelColors* mLevelColors = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    engine::EventHandle mStartedHandle, mColorsHandle, mProgressHandle, mCompleteHandle, mCurrentLevelHandle,
        mStateHandle;
};
} // namespace loopway
