#pragma once
// MissionState: the persistent state machine and clock of the timed missions. One per game scene,
// reachable as Instance() once it has awoken.
//
// Per mission a status climbs Unannounced → ReadyToAnnounce (third regular level cleared) →
// Announced (announcement shown) → ReadyToUnlock (seventh cleared) → Unlocked (progress popup shown)
// → ReadyToAwardPrice (the four levels won) → PriceAwarded (the chest popup opened). Independently
// of the statuses, at most one mission is active: activation sets an end time 18 hours ahead; the
// expiry watch drops the active mission within a second of that end; a new period starts only when
// the application starts or resumes with no active mission and at least 6 hours after the last end.
// While missions are switched off (MissionConfig) the statuses still advance but nothing activates.
//
// Stored under the keys of preference_keys.h; every write is stored at once. A stored value that
// cannot be read gets the key's fallback with one warning and is left as it is until overwritten.

#include "engine/core/event.h"
#include "engine/core/local_clock.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/preference_keys.h"
#include "game/stored_record.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopway
{
/// The game's missions; the value indexes MissionHolder's table.
enum class MissionId : int
{
    HarmlessSpree = 0,
};
inline constexpr std::array<MissionId, 1> ALL_MISSION_IDS{MissionId::HarmlessSpree};

/// "HarmlessSpree"; "Unknown" outside the enumeration.
std::string_view MissionIdName(MissionId id);
/// The mission named `name`, or nullopt.
std::optional<MissionId> ParseMissionId(std::string_view name);

/// Where one mission stands; the order matters (comparisons are by value).
enum class MissionStatus : int
{
    Unannounced = 0,
    ReadyToAnnounce = 1,
    Announced = 2,
    ReadyToUnlock = 3,
    Unlocked = 4,
    ReadyToAwardPrice = 5,
    PriceAwarded = 6,
};
inline constexpr int MISSION_STATUS_COUNT = 7;
std::string_view MissionStatusName(MissionStatus status);

/// How a notification controller treats an already unlocked mission.
enum class ShowMissionPopupMode : int
{
    ShowProgressOnce = 0,            ///< after a run: only the first time (ReadyToUnlock)
    ShowProgressUnconditionally = 1, ///< on the title: also while Unlocked
};

/// One stored status.
struct MissionEntry
{
    std::string missionId; // the MissionId name
    int missionStatus = 0; // the MissionStatus value
};
LOOPWAY_STORED_RECORD(MissionEntry, missionId, missionStatus)

/// Every mission's status; a mission without an entry is Unannounced.
struct MissionData
{
    std::vector<MissionEntry> entries;
};
LOOPWAY_STORED_RECORD(MissionData, entries)

class MissionState final : public engine::Cloneable<MissionState, engine::Behaviour>
{
  public:
    static constexpr int MISSION_DURATION_IN_MINUTES = 1080;
    static constexpr int MISSION_COOLDOWN_TIME_IN_MINUTES = 360;
    static constexpr std::string_view MISSION_STATE_KEY = PreferenceKeys::MISSION_STATE;
    static constexpr std::string_view ACTIVE_MISSION_KEY = PreferenceKeys::ACTIVE_MISSION_ID;
    static constexpr std::string_view END_OF_MISSION_KEY = PreferenceKeys::TIME_WHEN_MISSION_ENDS;
    static constexpr std::string_view MISSION_INDEX_KEY = PreferenceKeys::MISSION_INDEX;
    /// How often the expiry watch looks at the clock.
    static constexpr float EXPIRY_CHECK_INTERVAL = 1.0f;
    static constexpr int MAX_MISSION_INDEX = 1'000'000;

    MissionState() = default;
    /// A clone reloads the store when it awakes; no listeners are copied.
    MissionState(const MissionState& other) : Cloneable(other) {}
    ~MissionState() override;

    /// The live MissionState; asserts when there is none.
    static MissionState& Instance();
    /// The live MissionState, or null.
    static MissionState* TryInstance() { return smInstance; }

    /// The active mission was set or cleared. Raised in subscription order; listeners may unsubscribe.
    static inline engine::Event<> OnActiveMissionChanged;
    /// A status was written (also when it did not change).
    static inline engine::Event<MissionId, MissionStatus> OnMissionStatusChanged;

    /// Becomes Instance, loads the stored state and starts the expiry watch.
    void Awake() override;
    /// The start of the application counts as a resume.
    void Start() override;
    /// On resume a period that has run out is dropped at once; then, with no active mission and an
    /// expired cool-down, a pending mission starts.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    MissionStatus GetMissionStatus(MissionId id) const;
    /// Writes and stores the status and raises OnMissionStatusChanged, also when it is unchanged.
    void SetMissionStatus(MissionId id, MissionStatus status);

    std::optional<MissionId> ActiveMissionId() const { return mActiveMissionId; }
    /// The first mission whose four levels were won and whose chest was not opened yet: its prize
    /// stays claimable until it is granted, also after its period ended or the game restarted.
    std::optional<MissionId> UnclaimedPrizeMission() const;
    /// The mission the popups and the indicator are about: an unclaimed prize first, else the
    /// active mission; nullopt when neither.
    std::optional<MissionId> ShownMissionId() const;
    /// Stores the value and raises OnActiveMissionChanged, unless it equals the current one.
    void SetActiveMissionId(std::optional<MissionId> id);
    bool HasActiveMission() const { return mActiveMissionId.has_value(); }

    /// End of the current or last period; the earliest date-time (long past) when none is stored.
    engine::LocalDateTime TimeWhenMissionEnds();
    void SetTimeWhenMissionEnds(engine::LocalDateTime value);
    /// Seconds left in the period, never below 0.
    double RemainingTime();
    /// Now is at least 6 hours past the end of the last period.
    bool HasCooldownPeriodExpired();

    /// Mission periods started so far.
    int MissionIndex() const { return mMissionIndex; }
    void SetMissionIndex(int value);

    /// Starts a period of `id` (only while missions are switched on): active, ends in 18 hours, the
    /// mission's next level group.
    void ActivateMission(MissionId id);
    /// Unlocks and activates the mission FindMissionToActivate picks, if any.
    void ActivatePendingMission();
    /// The first mission ReadyToAnnounce, else the first ReadyToUnlock, else a random one above
    /// ReadyToUnlock that has more missions and no unclaimed prize; nullopt when none qualifies.
    std::optional<MissionId> FindMissionToActivate() const;

    // --- Transitions of the state machine -------------------------------------------------------
    /// Unannounced → ReadyToAnnounce (a regular level ≥ 3 cleared); may activate.
    void MarkMissionReadyForAnnouncement(MissionId id);
    /// ReadyToAnnounce → Announced (the announcement was shown).
    void MarkMissionAnnounced(MissionId id);
    /// Anything up to Announced → ReadyToUnlock (a regular level ≥ 7 cleared); may activate.
    void MarkMissionReadyToUnlock(MissionId id);
    void MarkMissionUnlocked(MissionId id) { SetMissionStatus(id, MissionStatus::Unlocked); }
    void MarkReadyToAwardPrice(MissionId id) { SetMissionStatus(id, MissionStatus::ReadyToAwardPrice); }
    /// PriceAwarded, and the period is over: the active mission is cleared.
    void MarkPriceAwarded(MissionId id);

    /// One look of the expiry watch: clears the active mission once no time remains.
    void CheckExpiry();

  private:
    void Load();
    void StoreMissionData();
    void ActivateIfIdle(MissionId id);
    bool IsIdle();
    engine::Sequence WatchExpiry();

    MissionData mMissionData;
    std::optional<MissionId> mActiveMissionId;
    std::optional<engine::LocalDateTime> mTimeWhenMissionEnds; // read from the store on first use
    int mMissionIndex = 0;
    static inline MissionState* smInstance = nullptr;
};
} // namespace loopway
