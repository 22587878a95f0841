/*
 * Moves missions through their statuses and runs the clock that decides which one is active. Awake
 * loads the saved state and starts a one-second watch that ends periods. Start and every resume
 * share one path, which first drops a finished period and then may begin a new one. Level wins
 * enter through the Mark methods, which can also begin a period when the clock is idle. Setters
 * update memory and the store before they raise their event, so listeners read the new value.
 */
#include "progression/mission_state.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "game/stored.h"
#include "progression/mission_config.h"
#include "progression/mission_holder.h"
#include "progression/mission_storage.h"

#include <algorithm>
#include <climits>
#include <string>

namespace loopway
{
std::string_view MissionIdName(MissionId id)
{
    switch (id)
    {
    case MissionId::HarmlessSpree:
        return "HarmlessSpree";
    }
    return "Unknown";
}

// Searches by comparing names, so a new mission needs both a case in MissionIdName and an entry in
// ALL_MISSION_IDS. "Unknown" gives nullopt.
std::optional<MissionId> ParseMissionId(std::string_view name)
{
    for (MissionId id : ALL_MISSION_IDS)
        if (MissionIdName(id) == name)
            return id;
    return std::nullopt;
}

std::string_view MissionStatusName(MissionStatus status)
{
    // Indexed by the enum value, so the order must match MissionStatus.
    constexpr std::string_view NAMES[MISSION_STATUS_COUNT] = {
        "Unannounced", "ReadyToAnnounce",   "Announced",   "ReadyToUnlock",
        "Unlocked",    "ReadyToAwardPrice", "PriceAwarded"};
    const int value = static_cast<int>(status);
    return value >= 0 && value < MISSION_STATUS_COUNT ? NAMES[value] : std::string_view("Unknown");
}

MissionState::~MissionState()
{
    if (smInstance == this)
        smInstance = nullptr;
}

MissionState& MissionState::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr, "MissionState::Instance() called before a MissionState awoke");
    return *smInstance;
}

void MissionState::Awake()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second MissionState awoke while another is live; the game scene holds exactly one");
    smInstance = this;
    // Loaded before the watch starts, because CheckExpiry works on the loaded active mission and
    // end time.
    Load();
    StartSequence(WatchExpiry());
}

void MissionState::Start()
{
    OnApplicationPause(false);
}

void MissionState::OnDestroy()
{
    if (smInstance == this)
        smInstance = nullptr;
}

void MissionState::Load()
{
    mMissionData = Stored::GetRecord(MISSION_STATE_KEY, MissionData{});
    // A status outside the enumeration reads as Unannounced (with one warning) until it is written.
    for (MissionEntry& entry : mMissionData.entries)
        if (entry.missionStatus < 0 || entry.missionStatus >= MISSION_STATUS_COUNT)
        {
            Stored::ReportUnreadable(MISSION_STATE_KEY, std::to_string(entry.missionStatus),
                                     "a mission status from 0 to 6");
            // GetMissionStatus casts this number unchecked, so the range is restored here: a
            // stored 7 or -1 becomes 0 in memory.
            entry.missionStatus = static_cast<int>(MissionStatus::Unannounced);
        }
    mActiveMissionId = Stored::GetEnum(ACTIVE_MISSION_KEY, std::optional<MissionId>{},
                                       [](std::string_view name) -> std::optional<std::optional<MissionId>>
                                       {
                                           if (std::optional<MissionId> id = ParseMissionId(name))
                                               return std::optional<MissionId>(*id);
                                           // The outer optional tells whether the name could be
                                           // read, the inner one is the value. Returning
                                           // ParseMissionId's result directly would turn a failed
                                           // parse into a valid "no active mission".
                                           return std::nullopt;
                                       });
    // Empties the cache so that the next TimeWhenMissionEnds() reads the store and checks the date
    // again.
    mTimeWhenMissionEnds.reset();
    // Far beyond a lifetime of missions (one per day); the cap keeps the +1 below from overflowing.
    mMissionIndex = ReadMissionInt(MISSION_INDEX_KEY, 0, 0, MAX_MISSION_INDEX);
}

// --- Statuses --------------------------------------------------------------------------------------

MissionStatus MissionState::GetMissionStatus(MissionId id) const
{
    const std::string_view name = MissionIdName(id);
    for (const MissionEntry& entry : mMissionData.entries)
        if (entry.missionId == name)
            return static_cast<MissionStatus>(entry.missionStatus);
    return MissionStatus::Unannounced;
}

void MissionState::SetMissionStatus(MissionId id, MissionStatus status)
{
    const std::string_view name = MissionIdName(id);
    auto entry = std::find_if(mMissionData.entries.begin(), mMissionData.entries.end(),
                              [name](const MissionEntry& e) { return e.missionId == name; });
    // The iterator is taken anew from insert, since growing the vector invalidates the old one.
    // The 0 is only a placeholder for the status written below.
    if (entry == mMissionData.entries.end())
        entry = mMissionData.entries.insert(mMissionData.entries.end(), MissionEntry{std::string(name), 0});
    entry->missionStatus = static_cast<int>(status);
    StoreMissionData();
    OnMissionStatusChanged.Raise(id, status);
}

void MissionState::StoreMissionData()
{
    Stored::SetRecord(MISSION_STATE_KEY, mMissionData);
}

void MissionState::MarkMissionReadyForAnnouncement(MissionId id)
{
    // Later wins call this again, so any status past Unannounced is left alone and cannot fall
    // back.
    if (GetMissionStatus(id) != MissionStatus::Unannounced)
        return;
    SetMissionStatus(id, MissionStatus::ReadyToAnnounce);
    ActivateIfIdle(id);
}

void MissionState::MarkMissionAnnounced(MissionId id)
{
    if (GetMissionStatus(id) != MissionStatus::ReadyToAnnounce)
        return;
    SetMissionStatus(id, MissionStatus::Announced);
}

void MissionState::MarkMissionReadyToUnlock(MissionId id)
{
    // Compares by order, so a mission whose announcement was never shown also moves on:
    // Unannounced (0), ReadyToAnnounce (1) and Announced (2) all go to ReadyToUnlock (3).
    if (GetMissionStatus(id) > MissionStatus::Announced)
        return;
    SetMissionStatus(id, MissionStatus::ReadyToUnlock);
    ActivateIfIdle(id);
}

void MissionState::MarkPriceAwarded(MissionId id)
{
    SetMissionStatus(id, MissionStatus::PriceAwarded);
    // The end time stays as it was, so winning early does not bring the next period forward. A
    // prize taken 2 hours into a period still leaves 16 hours to its end plus the 6-hour
    // cool-down.
    SetActiveMissionId(std::nullopt);
}

// --- Active mission and clock ------------------------------------------------------------------------

void MissionState::SetActiveMissionId(std::optional<MissionId> id)
{
    if (id == mActiveMissionId)
        return;
    mActiveMissionId = id;
    Stored::SetEnum(ACTIVE_MISSION_KEY, id ? MissionIdName(*id) : std::string_view());
    OnActiveMissionChanged.Raise();
}

engine::LocalDateTime MissionState::TimeWhenMissionEnds()
{
    if (!mTimeWhenMissionEnds)
    {
        // With nothing stored the end lies in the distant past, so no time remains, the cool-down
        // counts as over and a first mission can start at once.
        engine::LocalDateTime end = Stored::GetDate(END_OF_MISSION_KEY, engine::LocalDateTime::MinValue());
        // No period lasts longer than one: an end further ahead (a hand-edited save, a clock set
        // back) is clamped to a period from now, with one warning, and the clamp is stored.
        const engine::LocalDateTime latest = engine::LocalClock::Now().AddSeconds(
            MISSION_DURATION_IN_MINUTES * engine::LocalDateTime::SECONDS_PER_MINUTE);
        if (end > latest)
        {
            // The trip through text drops what the stored form does not keep, so the cached end
            // equals the one read after a restart. An end 30 hours ahead becomes one 18 hours
            // ahead.
            const engine::LocalDateTime clamped =
                engine::LocalDateTime::Parse(latest.ToString()).value_or(latest);
            engine::Log::Warning(
                "MissionState", engine::Format("stored \"{0}\" {1} is more than one period ahead; the period "
                                               "ends at {2} instead",
                                               END_OF_MISSION_KEY, end.ToString(), clamped.ToString()));
            end = clamped;
            Stored::SetDate(END_OF_MISSION_KEY, end);
        }
        mTimeWhenMissionEnds = end;
    }
    return *mTimeWhenMissionEnds;
}

void MissionState::SetTimeWhenMissionEnds(engine::LocalDateTime value)
{
    // An empty cache equals no date, so the first call after Load always writes.
    if (mTimeWhenMissionEnds == value)
        return;
    mTimeWhenMissionEnds = value;
    Stored::SetDate(END_OF_MISSION_KEY, value);
}

double MissionState::RemainingTime()
{
    return std::max(0.0, TimeWhenMissionEnds().SecondsSince(engine::LocalClock::Now()));
}

bool MissionState::HasCooldownPeriodExpired()
{
    // The cool-down counts from the end of the period: one that ends at 20:00 allows the next from
    // 02:00.
    const engine::LocalDateTime cooldownEnd = TimeWhenMissionEnds().AddSeconds(
        MISSION_COOLDOWN_TIME_IN_MINUTES * engine::LocalDateTime::SECONDS_PER_MINUTE);
    return engine::LocalClock::Now() >= cooldownEnd;
}

void MissionState::SetMissionIndex(int value)
{
    // Not clamped here: a value outside 0 to MAX_MISSION_INDEX would be read back as 0 by the next
    // Load.
    mMissionIndex = value;
    engine::Preferences::SetInt(MISSION_INDEX_KEY, value);
}

bool MissionState::IsIdle()
{
    return !HasActiveMission() && HasCooldownPeriodExpired();
}

void MissionState::ActivateIfIdle(MissionId id)
{
    if (IsIdle())
        ActivateMission(id);
}

void MissionState::ActivateMission(MissionId id)
{
    if (!MissionConfig::Instance().IsEnabled())
        return;
    SetActiveMissionId(id);
    // Stored dates keep whole seconds: the cached end is the one a restart reads back.
    const engine::LocalDateTime end = engine::LocalClock::Now().AddSeconds(
        MISSION_DURATION_IN_MINUTES * engine::LocalDateTime::SECONDS_PER_MINUTE);
    SetTimeWhenMissionEnds(engine::LocalDateTime::Parse(end.ToString()).value_or(end));
    // At the cap of 1,000,000 the index stays there, which keeps it in the range that Load
    // accepts.
    SetMissionIndex(std::min(mMissionIndex + 1, MAX_MISSION_INDEX));
    // Told last, so the mission finds its end time and index already set. Without a live holder
    // the period still starts, but no mission is told.
    if (MissionHolder* holder = MissionHolder::TryInstance())
        holder->GetMission(id).OnMissionActivated();
}

std::optional<MissionId> MissionState::FindMissionToActivate() const
{
    // The status is the outer loop, so a mission ready to be announced beats one ready to unlock,
    // whatever their order in the list.
    for (MissionStatus wanted : {MissionStatus::ReadyToAnnounce, MissionStatus::ReadyToUnlock})
        for (MissionId id : ALL_MISSION_IDS)
            if (GetMissionStatus(id) == wanted)
                return id;
    std::array<MissionId, ALL_MISSION_IDS.size()> candidates{};
    int count = 0;
    const MissionHolder* holder = MissionHolder::TryInstance();
    // Leaves Unlocked (4) and PriceAwarded (6) as candidates. Without a holder none qualifies, as
    // there is no mission to ask for more levels.
    for (MissionId id : ALL_MISSION_IDS)
        // A won chest not opened yet is not reset by a new period: it waits for its tap.
        if (GetMissionStatus(id) > MissionStatus::ReadyToUnlock &&
            GetMissionStatus(id) != MissionStatus::ReadyToAwardPrice && holder &&
            holder->GetMission(id).HasMoreMissions())
            candidates[std::size_t(count++)] = id;
    if (count == 0)
        return std::nullopt;
    // A single candidate is taken without drawing a random number.
    return candidates[std::size_t(count == 1 ? 0 : engine::Random::Range(0, count))];
}

std::optional<MissionId> MissionState::UnclaimedPrizeMission() const
{
    for (MissionId id : ALL_MISSION_IDS)
        if (GetMissionStatus(id) == MissionStatus::ReadyToAwardPrice)
            return id;
    return std::nullopt;
}

std::optional<MissionId> MissionState::ShownMissionId() const
{
    if (std::optional<MissionId> id = UnclaimedPrizeMission())
        return id;
    return mActiveMissionId;
}

void MissionState::ActivatePendingMission()
{
    // With missions switched off nothing is ever active, so there is nothing to unlock either.
    if (!MissionConfig::Instance().IsEnabled())
        return;
    if (std::optional<MissionId> id = FindMissionToActivate())
    {
        // Set before activation, so the mission is already Unlocked when it is told. A replayed
        // mission goes back from PriceAwarded (6) to Unlocked (4) here.
        MarkMissionUnlocked(*id);
        ActivateMission(*id);
    }
}

void MissionState::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    // A period that ended while the game was away is over now, not a second from now: otherwise a
    // start long after it would find it still set and begin no new one until the next resume.
    CheckExpiry();
    // A period that ended 2 hours ago was cleared just above, but nothing new starts until 6 hours
    // have passed.
    if (IsIdle())
        ActivatePendingMission();
}

void MissionState::CheckExpiry()
{
    // Keeps the end time, which the cool-down still needs. With no active mission the call changes
    // nothing and raises no event.
    if (RemainingTime() <= 0)
        SetActiveMissionId(std::nullopt);
}

// Only ends periods. When the cool-down runs out during play, a new one waits for a resume, a
// start or a Mark call that finds the clock idle.
engine::Sequence MissionState::WatchExpiry()
{
    for (;;)
    {
        co_await engine::WaitSeconds{EXPIRY_CHECK_INTERVAL};
        CheckExpiry();
    }
}
} // namespace loopway
