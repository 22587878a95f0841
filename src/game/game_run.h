#pragma once
// GameRun: what the rest of the game sees of the run of a level — its events and the two requests
// screens and missions make (start a level, stop the run). The run controller is the one
// implementation; features hold a GameRun so that they depend on nothing of the flow that drives it.
// Start-up registers the controller in the scene under this type too (Scene::GetObject<GameRun>).

#include "engine/core/event.h"
#include "game/run_outcome_handler.h"

namespace loopway
{
class GameRun
{
  public:
    /// A level has been built and the run begins (also after a revive).
    engine::Event<LevelMode, ChallengeType> OnLevelStarted;
    /// The circle was completed (raised at once, about a second before the outcome handler runs).
    engine::Event<ChallengeType, int> OnLevelSuccessful;
    /// The last level was completed and its success flow is over.
    engine::Event<> OnGameOver;
    /// The run was abandoned (StopLevel).
    engine::Event<> OnGameCancelled;
    /// Raised with the zero-based level when a start was refused because the level could not be
    /// built (its file's fault is already reported); the screen that asked stays up.
    engine::Event<int> OnLevelStartFailed;

    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// A new run with its outcome handler (null: the standard one), at the level's own start.
    virtual void StartLevel(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                            RunOutcomeHandler* runOutcomeHandler) = 0;
    /// Cancels the run in whatever phase it is; safe also when no run is going on.
    virtual void StopLevel() = 0;

  protected:
    GameRun() = default;
    ~GameRun() = default;
};
} // namespace loopway
