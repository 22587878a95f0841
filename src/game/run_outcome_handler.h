#pragma once
// How a run's success, failure and cancellation are handled. The run controller hands every
// outcome to the handler of the current run: the standard handler for regular levels, the mission
// for its own levels.
//
// Contract: OnRunSuccessful and OnRunFailed call their callback exactly once, later or at once,
// unless the run is cancelled first (then never). The handler keeps the callback in a field and
// clears it before invoking it.

#include <functional>

namespace loopway
{
/// How a level is started.
enum class LevelMode : int
{
    New = 0,         ///< a fresh run (after the pre-level interstitial)
    Revive = 1,      ///< continued after a rewarded video
    Retry = 2,       ///< started again from the post-run screen
    CoinsRevive = 3, ///< continued after paying coins
};

/// Which kind of run it is.
enum class ChallengeType : int
{
    Regular = 0,
    Mission = 1,
};

const char* LevelModeName(LevelMode mode);

/// What a revive offer ended in.
enum class ReviveResult : int
{
    Stop = 0,        ///< no revive; the run ends
    Revive = 1,      ///< revived by a rewarded video
    CoinsRevive = 2, ///< revived by paying coins
};

/// The end of a handler's success flow.
using SuccessfulRunCallback = std::function<void()>;
/// The handler's decision on a death.
using FailedRunCallback = std::function<void(ReviveResult)>;

class RunOutcomeHandler
{
  public:
    virtual ~RunOutcomeHandler() = default;
    /// The circle was completed; call back once when the success flow is over.
    virtual void OnRunSuccessful(int levelIndex, SuccessfulRunCallback successfulRunCallback) = 0;
    /// The runner died (the death is already counted); call back once with the revive decision.
    virtual void OnRunFailed(int levelIndex, FailedRunCallback failedRunCallback) = 0;
    /// The run was abandoned; pending callbacks are never to be invoked.
    virtual void OnRunCancelled(int levelIndex) = 0;
};
} // namespace loopway
