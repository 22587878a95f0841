#pragma once
// StandardRunOutcomeHandler: the outcome handler of every regular run. A death offers a revive
// when the run has one left and enough of the circle is painted; otherwise (or when the player
// declines) the notification queue runs, the state becomes LevelFailed and the run controller hears
// Stop. A win plays the level transition, runs the queue, advances the current level and sets
// LevelSuccessful; after the last level "New Levels Coming Soon!" waits for a tap instead.
// The state always changes before the controller is called back, so the post-run screen is up
// when the controller shows its interstitial.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/preference_keys.h"
#include "game/run_outcome_handler.h"

#include <memory>
#include <vector>

namespace loopway
{
class Scene;
class GameRunController;
class Narrative;
class LevelTransition;
class NotificationController;
class NotificationQueue;
class SkinNotificationController;

class StandardRunOutcomeHandler final
    : public engine::Cloneable<StandardRunOutcomeHandler, engine::Behaviour>,
      public RunOutcomeHandler
{
  public:
    static constexpr const char* GAME_COMPLETED_TEXT = "New Levels Coming Soon!";

    // --- Editor-set --------------------------------------------------------------------------------
    /// Animates the track to the next level. May be null (headless runs): the success flow goes on
    /// at once as if the transition had ended.
    LevelTransition* mLevelTransition = nullptr;

    /// The post-run queue of the game: the skin notification (the handler owns it).
    StandardRunOutcomeHandler();
    /// A queue of the given entries instead, in showing order; they must outlive the handler.
    explicit StandardRunOutcomeHandler(std::vector<NotificationController*> notificationControllers);
    /// A clone shows the same notifications (its own skin notification when the original owns one);
    /// it has no pending callbacks and no listeners.
    StandardRunOutcomeHandler(const StandardRunOutcomeHandler& other);
    ~StandardRunOutcomeHandler() override;

    /// The stored mark of a regular win whose level advance is not stored yet: the current level
    /// that was won. Written with the win, cleared when the success flow advances the level; a run
    /// cancelled (Back) or a game quit in between still gets its advance (ApplyOwedAdvance).
    static constexpr std::string_view OWED_ADVANCE_KEY = PreferenceKeys::LEVEL_ADVANCE_OWED;

    /// Takes GameRunController and Narrative from the scene; listens for wins and cancellations.
    /// An advance owed by the last session (quit in the second after a win) is stored first.
    void Init(Scene& scene);
    /// Stores the advance of a win whose success flow did not get to it, if one is owed: the next
    /// level, or every level reached after the last one.
    static void ApplyOwedAdvance();

    void OnRunSuccessful(int levelIndex, SuccessfulRunCallback successfulRunCallback) override;
    void OnRunFailed(int levelIndex, FailedRunCallback failedRunCallback) override;
    /// Nothing to do here: the cancellation event stops the handler's own work.
    void OnRunCancelled(int levelIndex) override { (void)levelIndex; }

    /// Takes the pending success callback, clears it, then invokes it (if there was one).
    void NotifySuccessfulRunCompletion();
    /// Same for the failure callback.
    void NotifyFailedRunCompletion(ReviveResult result);

    bool HasPendingSuccess() const { return static_cast<bool>(mSuccessfulRunCallback); }
    bool HasPendingFailure() const { return static_cast<bool>(mFailedRunCallback); }

    void OnDestroy() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    void OnReviveResult(ReviveResult result);
    void OnLevelTransitionComplete();
    void OnGameCancelled();
    void OnLevelSuccessful(ChallengeType challengeType);
    void ShowPendingNotifications(std::function<void()> completion);
    void FinishFailure();
    engine::Sequence HandleGameCompleted();
    engine::Sequence WaitForUserInput();

    std::unique_ptr<SkinNotificationController> mSkinNotificationController; // null with given entries
    std::vector<NotificationController*> mNotificationControllers;
    std::unique_ptr<NotificationQueue> mNotificationQueue;
    SuccessfulRunCallback mSuccessfulRunCallback;
    FailedRunCallback mFailedRunCallback;
    Scene* mScene = nullptr;
    GameRunController* mGameRunController = nullptr;
    Narrative* mNarrative = nullptr;
    engine::EventConnections mRunSubscriptions;
    engine::EventConnection mReviveResultConnection, mTransitionConnection;
    // Bumped on cancel: a queue pass of the cancelled run that completes later does nothing.
    std::uint32_t mPassGeneration = 0;
    std::function<void()> mPassCompletion; // what the running queue pass ends with
};
} // namespace loopway
