#pragma once
// GameRunController: the life cycle of one run of one level. It starts a level (after the pre-level
// interstitial for new runs), has it built, runs or freezes the simulation every frame, reacts to the
// runner's death (the revive or fail decision goes to the run's outcome handler), reacts to the
// completed circle (obstacles fade, then the success flow), and cancels a run on request.
//
// A run is always in one RunPhase (below); every change of phase goes through Transition, which
// refuses a change the table does not allow, so a late or stray event (a kill after the win, a
// completion while dying) changes nothing. Each timed step belongs to the phase that started it and
// ends with it.
//
// Every frame (Update): while no popup is open, the tutorial does not wait, the game is not paused
// and no revive countdown runs, the whole scene runs one frame; otherwise only the footsteps system
// runs, and while the tutorial waits also the input and tutorial systems (so it sees the releasing tap).
//
// Event listeners are called in subscription order, which is the start-up order of the subsystems:
//   OnLevelStarted     tutorial system, GameRunView, NarrativeView, AnalyticsController, Statistics,
//                      SkipLevelController
//   OnLevelSuccessful  start-up (leaderboard), AnalyticsController, Statistics, SkinUnlockController,
//                      SocialAchievementsController, MissionUnlockController, StarterPack
//   OnGameCancelled    steps sound system, tutorial system, StandardRunOutcomeHandler, NarrativeView,
//                      AnalyticsController, Statistics
//   OnGameOver         NarrativeView, then start-up (back to the title)
// Listeners may unsubscribe during a raise.

#include "ecs/entity.h"
#include "engine/core/event.h"
#include "engine/core/live_token.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "game/game_run.h"
#include "game/player_info.h"
#include "game/popup.h"
#include "game/run_outcome_handler.h"
#include "simulation/player_death_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace loopway
{
namespace engine
{
class SceneObject;
class SpriteRenderer;
class Text;
} // namespace engine
class Scene;
class Processor;
class LevelProgress;
class LevelColors;
class LevelShape;
class InteractionPointNotifier;
class StandardRunOutcomeHandler;
class PopupManager;

class StepsSoundSystem;

/// Where a run stands. Transitions (anything else is refused):
///   Idle, any phase  → Starting          StartLevel: a start replaces whatever went on
///   Starting         → Playing           the level was built ("preLevel" first for New)
///   Starting         → Idle              the level could not be built
///   Playing          → Dying             the runner was killed
///   Reviving         → Dying             killed in the one frame that places the rebuilt level
///   Dying            → Failing           death animation over, plus 0.1 s: the handler decides
///   Failing          → Reviving          Revive or CoinsRevive: rebuilt where the runner died
///   Reviving         → Playing           "3", "2", "1" counted
///   Reviving         → Idle              the level could not be rebuilt
///   Failing          → LeavingAfterLoss  Stop: the "fail" interstitial
///   Playing          → Won               the circle closed: obstacles fade for a second
///   Won              → Succeeding        the handler runs its success flow
///   Succeeding       → LeavingAfterWin   the "postLevel" interstitial
///   LeavingAfter…    → Idle              the scene is emptied (OnGameOver after the last level)
///   any phase        → Idle              StopLevel
enum class RunPhase : std::uint8_t
{
    Idle,             ///< no run: start-up, an ended run, a cancelled one
    Starting,         ///< a start was asked; New waits here for the "preLevel" interstitial
    Playing,          ///< the level runs
    Dying,            ///< the death animation plays (obstacles still move; nothing kills or spawns)
    Failing,          ///< the outcome handler's failure flow: revive offer, notifications, screen
    Reviving,         ///< the level rebuilt where the runner died; frozen while "3", "2", "1" count
    LeavingAfterLoss, ///< no revive: the "fail" interstitial, then the scene is emptied
    Won,              ///< the circle closed: obstacles fade out, the handler follows a second later
    Succeeding,       ///< the outcome handler's success flow: transition, notifications, screen
    LeavingAfterWin,  ///< the "postLevel" interstitial, then the scene is emptied
};
const char* RunPhaseName(RunPhase phase);

class GameRunController final : public engine::Cloneable<GameRunController, engine::Behaviour>, public GameRun
{
  public:
    static constexpr float DEATH_HANDLING_DELAY = 0.1f;
    static constexpr float SUCCESS_HANDLING_DELAY = 1.0f;
    static constexpr int REVIVE_COUNTDOWN_FROM = 3;
    static constexpr const char* PRE_LEVEL_LOCATION = "preLevel";
    static constexpr const char* FAIL_LOCATION = "fail";
    static constexpr const char* POST_LEVEL_LOCATION = "postLevel";

    // --- Editor-set ------------------------------------------------------------------------------
    /// Shows the revive countdown; its object is inactive otherwise. May be null.
    engine::Text* mCountdownLabel = nullptr;
    /// The handler of regular runs; Init initialises it. Must outlive this controller.
    StandardRunOutcomeHandler* mStandardRunOutcomeHandler = nullptr;
    /// Vibrates the device once (the platform's); empty where the device cannot.
    std::function<void()> mVibrate;

    GameRunController() = default;
    /// A clone copies the editor-set fields; it is not initialised and has no listeners.
    GameRunController(const GameRunController& other);
    ~GameRunController() override;

    // The events (see the file comment for the listener order) are GameRun's.

    /// Takes the scene's shared objects and subscribes to the simulation's events; initialises the
    /// standard outcome handler. Called once by start-up.
    void Init(Scene& scene);

    /// A new run: the handler of the run (null: the standard one), then the run starts at the
    /// level's own start position.
    void StartLevel(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                    RunOutcomeHandler* runOutcomeHandler) override;
    /// Starts (New: after the "preLevel" interstitial) or continues a run; the handler is kept.
    void StartLevel(int levelIndex, LevelMode levelMode, ChallengeType challengeType, PlayerInfo playerInfo);
    /// Cancels the run in whatever phase it is; safe also when no run is going on.
    void StopLevel() override;
    /// Freezes the simulation from outside (the "sessionStart" advertisement); every level start clears it.
    void Pause() { mIsPaused = true; }
    void Resume() { mIsPaused = false; }

    /// Where the runner is and which way it runs; the default when there is no runner.
    PlayerInfo GetPlayerInfo();

    // --- Popup and tutorial freezes (wired on creation and in Init) --------------------------------
    void OnPopupOpened(Popup popup);
    void OnAllPopupsClosed() { mArePopupsOpen = false; }
    void OnInteractionPointReached() { mIsAwaitingUserInteraction = true; }
    void OnUserInteractionCompleted() { mIsAwaitingUserInteraction = false; }

    // --- State, for the screens and tests ----------------------------------------------------------
    RunOutcomeHandler* CurrentRunOutcomeHandler() const { return mRunOutcomeHandler; }
    int LastPlayedLevelIndex() const { return mLastPlayedLevelIndex; }
    ChallengeType LastChallengeType() const { return mLastChallengeType; }
    PlayerInfo LastPlayerInfo() const { return mLastPlayerInfo; }
    bool ArePopupsOpen() const { return mArePopupsOpen; }
    bool IsAwaitingUserInteraction() const { return mIsAwaitingUserInteraction; }
    bool IsCountingDownForRevive() const { return mPhase == RunPhase::Reviving; }
    bool IsPaused() const { return mIsPaused; }
    /// True while the whole scene runs every frame.
    bool IsSimulationRunning() const;
    RunPhase Phase() const { return mPhase; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// The window lost focus or went to the background during play: the run holds, the countdown
    /// label shows the pause sign, and after the window is back a tap counts "3", "2", "1" (as a
    /// revive does) before play goes on.
    void OnApplicationPause(bool paused) override;
    /// The sign shown while a run waits for the tap that resumes it.
    static constexpr const char* PAUSE_SIGN = "II";
    bool IsHeldAfterFocusLoss() const { return mFocusHold != FocusHold::None; }

    void References(engine::ReferenceVisitor& refs);

  private:
    // Phases and their steps (game_run_phases.cpp).
    /// Enters `to` when the table allows it from the current phase; the timed step of the phase
    /// left ends, and callbacks made for it are void. False, and nothing changes, otherwise.
    bool Transition(RunPhase to);
    /// Whether a run may go from one phase to the other (the table of RunPhase).
    static bool IsTransitionAllowed(RunPhase from, RunPhase to);
    void StartLevelImpl(int levelIndex, LevelMode levelMode, ChallengeType challengeType,
                        PlayerInfo playerInfo);
    bool InitializeLevel(int levelIndex, const PlayerInfo& playerInfo);
    void EndRun(bool isGameCompleted);
    void StopAllMovement();
    template <typename Store> void DestroyAllComponents();
    void OnLevelComplete();
    void OnPlayerKilled(const PlayerDeathInfo& info);
    void OnAnimationComplete();
    void OnRunFailed(ReviveResult result);
    void Revive(LevelMode levelMode);
    engine::Sequence HandlePlayerKilled();
    engine::Sequence CountdownAndRevive();
    engine::Sequence FadeObstaclesAway();
    engine::Sequence WaitAndHandleSuccessfulOutcome();

    // Wiring, frames and sounds (game_run_controller.cpp).
    void SetCountdownVisible(bool visible);
    void NotifyLevelStarted(LevelMode levelMode, ChallengeType challengeType);
    void NotifyLevelSuccessful(ChallengeType challengeType, int levelIndex);
    void NotifyGameOver();
    void NotifyLevelCancelled();
    void OnEntityJumped(Entity entity);
    void OnEntityGrounded(Entity entity);
    void SubscribePopups();
    void Unsubscribe();
    engine::Sequence CountdownAndResume();

    /// Wraps a callback so it runs at most once, and only while this controller lives and the run
    /// is still in the phase entry it was made in. The callback waits here, in the slot of its kind;
    /// what the handler gets holds only handles, small enough for the std::function's own storage,
    /// so a guard allocates nothing (as long as the callback is small too). Every guard is made just
    /// after a change of phase, so one slot per kind is enough: a newer guard voids an older one.
    template <typename... Args>
    std::function<void(Args...)> Guard(std::type_identity_t<std::function<void(Args...)>> callback);
    template <typename... Args> struct GuardSlot
    {
        std::function<void(Args...)> callback;
        std::uint32_t ticket = 0; // of the guard that may take it; 0: none
        std::uint32_t entry = 0;  // the phase entry it answers in
    };
    template <typename... Args> GuardSlot<Args...>& GuardSlotOf();

    Scene* mScene = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    LevelColors* mLevelColors = nullptr;
    LevelShape* mLevelShape = nullptr;
    InteractionPointNotifier* mInteractionPointNotifier = nullptr;
    Processor* mInputSystem = nullptr;
    Processor* mInteractiveTutorialSystem = nullptr; // runs after the input system while frozen
    std::vector<Processor*> mFrozenSystems;          // run while frozen (the footsteps system)
    StepsSoundSystem* mStepsSoundSystem = nullptr;

    RunOutcomeHandler* mRunOutcomeHandler = nullptr;
    PlayerInfo mLastPlayerInfo = PlayerInfo::CreatePlayerInfo();
    ChallengeType mLastChallengeType = ChallengeType::Regular;
    int mLastPlayedLevelIndex = 0;

    RunPhase mPhase = RunPhase::Idle;
    // Counts phase entries: a callback answers only in the entry it was made for.
    std::uint32_t mPhaseEntry = 0;
    // The timed step of the current phase (death delay, revive countdown, success wait).
    engine::SequenceHandle mPhaseSequence;

    // Freezes that hold in any phase: they stop the simulation, not the run.
    bool mArePopupsOpen = false;
    bool mIsAwaitingUserInteraction = false;
    bool mIsPaused = false;
    // Focus loss during play: held until a tap, then counted back in.
    enum class FocusHold : std::uint8_t
    {
        None,
        WaitingForTap,
        CountingDown,
    };
    FocusHold mFocusHold = FocusHold::None;

    // Released with the controller, so a late callback never reaches a destroyed one.
    engine::LiveToken mAlive{this};
    std::uint32_t mNextGuardTicket = 0;
    GuardSlot<> mDoneGuard;
    GuardSlot<ReviveResult> mReviveGuard;
    // The start a new run's interstitial waits for.
    struct PendingStart
    {
        int levelIndex = 0;
        LevelMode levelMode = LevelMode::New;
        ChallengeType challengeType = ChallengeType::Regular;
        PlayerInfo playerInfo;
    };
    PendingStart mPendingStart;

    std::vector<engine::SpriteRenderer*> mFadingSprites;
    std::vector<engine::ObjectRef> mFadingOwners; // parallel to mFadingSprites

    engine::EventConnection mJumpConnection, mGroundedConnection, mCompleteConnection,
        mInteractionReachedConnection, mInteractionCompletedConnection, mKilledConnection;
    engine::EventConnection mPopupOpenedConnection, mAllPopupsClosedConnection;
    // Held only while a death animation plays.
    engine::EventConnection mAnimationCompleteConnection;
};
} // namespace loopway
