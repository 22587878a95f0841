#pragma once
// GameRunView: during a run, the painted share of the circle as a percentage and the level badge;
// at every state change it keeps the world where the state wants it (centred in a run, active only
// on the title and in a run).
// The percentage stands below the track, centred in the room between the rim and the bottom edge
// and sized to it, so it never covers the runner's jumps or the cannons in the middle; it gives way
// (is not drawn) while any of mGivesWayTo is shown: the revive countdown, "LEVEL UP!", the lesson's
// tapping hand.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_run.h"
#include "game/game_state_manager.h"

#include <string>
#include <vector>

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
class LevelShape;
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
    /// While one of these is active the percentage is not drawn.
    std::vector<engine::SceneObject*> mGivesWayTo;

    /// Largest and smallest font of the percentage (canvas units), and its gap from the rim.
    static constexpr float MAX_PROGRESS_FONT_SIZE = 150;
    static constexpr float MIN_PROGRESS_FONT_SIZE = 56;
    static constexpr float PROGRESS_RIM_GAP = 40;

    GameRunView() = default;
    /// A clone keeps the editor-set references and has no listeners.
    GameRunView(const GameRunView& other);
    ~GameRunView() override;

    /// Takes the run controller, LevelColors and LevelProgress from the scene and subscribes.
    void Init(Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void References(engine::ReferenceVisitor& refs);

    /// The badge number's colour on a badge of this colour: white where it reads.
    static engine::Color BadgeTextColor(engine::Color badge);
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
    /// Puts the percentage in the room below the track (canvas units); true when it moved.
    bool PlaceProgress();
    engine::Sequence WaitFrameAndAdjustTextSize();
    void Unsubscribe();

    GameRun* mGameRunController = nullptr;
    LevelColors* mLevelColors = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    const LevelShape* mLevelShape = nullptr;
    engine::Vec2 mPlacedFor{}; // (canvas height, radius) the percentage was placed for
    engine::EventHandle mStartedHandle, mColorsHandle, mProgressHandle, mCompleteHandle, mCurrentLevelHandle,
        mStateHandle;
};
} // namespace loopway
