#pragma once
// AnalyticsController: every analytics event of the game is made here. It listens to the game's own
// events (the title, the run controller, level skips, kills, revive decisions, UI clicks and popup
// impressions, rewarded videos, state changes, skin unlocks, the store) and sends each as a named
// event with a flat parameter map through AnalyticsService::Instance(). Screens never build events
// themselves.
//
// It also keeps the run-level state the events report: the mode and type of the current run, the
// obstacle that last killed the runner, how the player reached the run (from the title or the level
// selection, straight after a won run or not), and the play time across revives.
//
// Every handler runs synchronously inside the event that triggers it, so "levelUp" always comes
// immediately before the "missionCompleted" of the same won level. Start-up calls Init once, in its
// place of the subsystem order, which is also where it hears the run controller's events.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_state_manager.h"
#include "game/preference_keys.h"
#include "game/run_outcome_handler.h"
#include "game/shop_utils.h"
#include "game/skin.h"
#include "game/ui_event_dispatcher.h"
#include "progression/revive_state.h"
#include "services/event_parameters.h"
#include "services/rv_service.h"
#include "simulation/player_death_info.h"

#include <array>
#include <string>
#include <string_view>

namespace loopway
{
class LevelProgress;
class Scene;
struct TutorialStepInfo;

/// Where the player entered play from.
enum class MissionEntryScreen : int
{
    Gameplay = 0,
    LevelSelection = 1,
};

/// Whether the run followed a won run directly.
enum class MissionContinuation : int
{
    None = 0,
    AutoContinue = 1,
};

/// The events the controller hears that belong to one scene's objects (the static hubs it finds
/// itself). Init(Scene&) takes them from the title screen, the run controller and the kill system.
struct AnalyticsSources
{
    engine::Event<>& OnTitleScreenActivated;
    engine::Event<LevelMode, ChallengeType>& OnLevelStarted;
    engine::Event<>& OnGameCancelled;
    engine::Event<ChallengeType, int>& OnLevelSuccessful;
    engine::Event<PlayerDeathInfo>& OnPlayerKilled;
    /// The painted share of the current or last run (userScore).
    const LevelProgress& Progress;
    /// The skip-level controller's OnLevelSkipped; null where there is none.
    engine::Event<int>* OnLevelSkipped = nullptr;
    /// The first-run lesson's OnTutorialStepReached; null where the scene has no lesson.
    engine::Event<const TutorialStepInfo&>* OnTutorialStepReached = nullptr;
};

class AnalyticsController final : public engine::Cloneable<AnalyticsController, engine::Behaviour>
{
  public:
    enum class RvEventType : int
    {
        Impression = 0,
        Watch = 1,
    };

    static constexpr std::string_view WAS_ZERO_LEVEL_UP_REPORTED_KEY =
        PreferenceKeys::WAS_ZERO_LEVEL_UP_REPORTED;
    static constexpr std::string_view IS_FIRST_TITLE_SCREEN_ACTIVATION_KEY =
        PreferenceKeys::IS_FIRST_TITLE_SCREEN_ACTIVATION;

    /// Indexed by LevelMode.
    static constexpr std::array<std::string_view, 4> LEVEL_MODES = {"new", "revive", "retry",
                                                                    "iapCoinsRevive"};
    /// Indexed by ReviveStatus.
    static constexpr std::array<std::string_view, 4> REVIVE_STATES = {"notOffered", "alreadyUsed",
                                                                      "rvNotAvailable", "offered"};
    /// Indexed by MissionEntryScreen.
    static constexpr std::array<std::string_view, 2> MISSION_ENTRY_SCREEN = {"GamePlay", "LevelSelection"};
    /// Indexed by MissionContinuation.
    static constexpr std::array<std::string_view, 2> MISSION_CONTINUATION = {"", "AutoContinue"};

    AnalyticsController() = default;
    /// A clone is not initialised and listens to nothing.
    AnalyticsController(const AnalyticsController& other) : Cloneable(other) {}

    /// Start-up: takes the title screen, run controller, level progress and kill system from the
    /// scene, and the live skip-level controller, and subscribes (see the other Init).
    void Init(Scene& scene);
    /// Subscribes, in this order, to the title's activation, the run's start, cancel and success,
    /// the level skips, the kills, the revive decisions, UI clicks and impressions, rewarded-video
    /// impressions and watches, state changes, skin unlocks and the store's entry and item clicks; then sends
    /// "levelUp" for level 0 once per installation. The subscriptions end with this behaviour; a
    /// source that goes first just ends its own. Calling Init twice asserts.
    void Init(const AnalyticsSources& sources);
    /// The remote option set has been decided: sends "engageResponseStatus".
    void LogEngageResponseStatus(int timeOut, const std::string& groupName);

    /// Removes every subscription made by Init.
    void OnDestroy() override;

    /// The nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4).
    static int RoundHalfToEven(double value);

  private:
    // Handlers, one per source.
    void OnTitleScreenActivated();
    void OnLevelStarted(LevelMode levelMode, ChallengeType challengeType);
    void OnGameCancelled();
    void OnLevelSuccessful(ChallengeType challengeType, int levelIndex);
    void OnLevelSkipped(int levelIndex);
    void OnPlayerKilled(const PlayerDeathInfo& info);
    void OnRevivePointReached(ReviveStatus status);
    void OnClick(const ClickInfo& info);
    void OnPopup(const PopupInfo& info);
    void OnRvImpression(const RvInfo& info);
    void OnRvWatch(const RvInfo& info);
    void OnGameStateChanged(GameState state);
    void OnSkinUnlocked(Skin skin);
    void OnStoreEntered(StoreEntryLocation location);
    void OnStoreItemClicked(const std::string& itemName, StoreEntryLocation location);
    void OnTutorialStepReached(const TutorialStepInfo& info);
    /// challengeLevel and challengeStep of the active mission, in the order given; nothing without one.
    static void AddChallengeParameters(EventParameters& parameters, bool levelFirst);

    // Every event is made in one kept map and sent under a kept name, so making one allocates
    // nothing once the game has sent each kind (the services never raise the game's events, so
    // no second event starts while one is being made).
    EventParameters& Begin();
    void Send(std::string_view eventName);
    void AddMissionParameters(EventParameters& parameters, int levelIndex) const;
    void AddStarterPackParameters(EventParameters& parameters) const;
    void AddShopParameters(EventParameters& parameters, StoreEntryLocation location) const;
    void AddRvParameters(EventParameters& parameters, const RvInfo& info, RvEventType type) const;
    /// Adds the player's level, balance and challenge to the map begun by the caller and sends it.
    void LogUiInteractionEvent();
    void LogLevelUpEvent(int completedLevelNumber);

    int UserScore() const;
    /// Ends the current play-time segment and returns the seconds to report.
    int TakeMissionPlayTime();

    const LevelProgress* mLevelProgress = nullptr;

    LevelMode mCurrentLevelMode = LevelMode::New;
    ChallengeType mChallengeType = ChallengeType::Regular;
    int mUserLevelOfLastRun = 0;
    std::string mLastTerminationReason;
    MissionEntryScreen mMissionEntryType = MissionEntryScreen::Gameplay;
    MissionContinuation mMissionEntryTypeState = MissionContinuation::None;
    // Seconds: the start of the current segment, or that segment's length once it was reported.
    double mMissionPlayTime = 0.0;
    // The segment has started and not been reported yet (mMissionPlayTime is its start).
    bool mIsSegmentRunning = false;
    // Seconds of play carried into the current segment from before a revive.
    double mPreRevivePlayTime = 0.0;

    EventParameters mParameters;
    std::string mEventName;

    engine::EventConnections mSubscriptions;
    bool mIsInitialised = false;
};
} // namespace loopway
