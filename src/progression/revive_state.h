#pragma once
// Per-run revive bookkeeping: how many deaths the run has had, what the next revive costs, and
// whether one is offered. A run started fresh (New or Retry) resets the count; revives continue it,
// so the three revives and their rising prices hold across all continuations of one run.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/run_outcome_handler.h"

#include <array>

namespace loopway
{
class Scene;
class LevelProgress;

/// Whether a revive was offered at a death, and if not why (analytics).
enum class ReviveStatus : int
{
    NotOffered = 0,     ///< too little of the level covered
    NoRevivesLeft = 1,  ///< all revives of the run used
    RvNotAvailable = 2, ///< offer made, but no rewarded video can be shown
    Offered = 3,        ///< offer made with a video available
};

/// Which kind of level the offer is made on.
enum class ReviveMode : int
{
    Regular = 0,
    MissionTimed = 1,
    MissionUntimed = 2,
};

const char* ReviveResultName(ReviveResult result);
const char* ReviveStatusName(ReviveStatus status);

class ReviveState final : public engine::Cloneable<ReviveState, engine::Behaviour>
{
  public:
    static constexpr int MAX_REVIVES = 3;
    static constexpr std::array<int, 3> REQUIRED_COINS{10, 25, 50};

    ReviveState() = default;
    /// A clone starts a run of its own and is not the instance until it awakes.
    ReviveState(const ReviveState& other) : Cloneable(other) {}
    ~ReviveState() override;

    /// The live instance; asserts when there is none.
    static ReviveState& Instance();
    /// The live instance, or null.
    static ReviveState* TryInstance() { return smInstance; }

    void Awake() override;
    void OnDestroy() override;

    /// Takes the scene's LevelProgress (the covered share of the run).
    void Init(Scene& scene);
    /// A fresh run: no death counted yet.
    void Reset() { mCurrentReviveIndex = -1; }
    /// Counts a death of the run; called just before the outcome is decided.
    void RequestRevive() { ++mCurrentReviveIndex; }

    /// −1 after Reset, then the zero-based number of the latest death of the run.
    int CurrentReviveIndex() const { return mCurrentReviveIndex; }
    /// Price of the revive on offer now: 0 before the first death, then 10, 25, 50 (50 beyond).
    int RequiredCoins() const;
    /// The covered share (0..1) has reached the minimum.
    bool HasMinimumScoreForRevive(float minimumRequiredScore) const;
    /// At most the third death of the run and the minimum reached.
    bool CanRevive(float minimumRequiredScore) const;
    /// Fewer than MAX_REVIVES deaths counted past the first.
    bool HasRevives() const { return mCurrentReviveIndex < MAX_REVIVES; }
    /// The offer's status, checked in order: score, revives left, video available.
    ReviveStatus DetermineReviveState(float minimumRequiredScore) const;
    /// Reports DetermineReviveState through ReviveEventDispatcher.
    void NotifyRevivePointReached(float minimumRequiredScore) const;

  private:
    int mCurrentReviveIndex = -1;
    LevelProgress* mLevelProgress = nullptr;
    static inline ReviveState* smInstance = nullptr;
};
} // namespace loopway
