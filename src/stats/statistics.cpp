/*
 * Keeps the player's counters in one record, turning run, kill and rebound events into increments,
 * saves and change events. Awake must come first, since it loads the record that Init then works
 * on; Init subscribes the handlers and settles the day streak. Handlers mostly go through the
 * setters, which share one path of compare, store, save and raise. Rebounds take another route:
 * they gather in memory and are written under their own key when a run-end handler flushes them.
 * OnDestroy and the destructor both undo the subscriptions and the instance pointer.
 */
#include "stats/statistics.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "game/skin.h"
#include "progression/profile_state.h"
#include "progression/skin_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace loopway
{
Statistics::~Statistics()
{
    // Usually a repeat of OnDestroy, and harmless as one: Unsubscribe nulls its source pointers,
    // and Unregister acts only for the registered object. An object that never awoke passes
    // through both unchanged.
    Unsubscribe();
    Unregister();
}

Statistics& Statistics::Instance()
{
    LOOPWAY_ASSERT(smInstance != nullptr,
                   "Statistics::Instance() called before a Statistics awoke in the scene");
    return *smInstance;
}

void Statistics::Awake()
{
    Register();
    // With nothing stored, the default parses as an empty object, so a first start gets the fresh
    // record and logs no warning.
    const std::string text = engine::Preferences::GetString(STATISTICS_KEY, "{}");
    std::vector<std::string> faults;
    mData = StatisticsData::FromJson(text, &faults);
    if (!faults.empty())
    {
        std::string joined;
        for (const std::string& fault : faults)
            joined += (joined.empty() ? "" : "; ") + fault;
        // The fresh values stand in for what did not parse; the next save writes the record whole.
        engine::Log::Warning(
            "Statistics::Awake",
            engine::Format("stored \"{0}\" record: {1}; fresh values used there", STATISTICS_KEY, joined));
    }
}

void Statistics::OnDestroy()
{
    Unsubscribe();
    Unregister();
}

void Statistics::Init(engine::Event<LevelMode, ChallengeType>& onLevelStarted,
                      engine::Event<ChallengeType, int>& onLevelSuccessful, engine::Event<>& onGameCancelled,
                      engine::Event<PlayerDeathInfo>& onPlayerKilled, engine::Event<>& onRebound)
{
    // The first source pointer doubles as the mark that Init has run. Unsubscribe clears it, so
    // Init is possible again after that.
    LOOPWAY_ASSERT(mLevelStartedSource == nullptr,
                   "Statistics::Init called twice; start-up initialises it once");
    mLevelStartedSource = &onLevelStarted;
    mLevelSuccessfulSource = &onLevelSuccessful;
    mGameCancelledSource = &onGameCancelled;
    mPlayerKilledSource = &onPlayerKilled;
    mReboundSource = &onRebound;
    // The callbacks capture this, so they must be removed before the object goes. That is why each
    // source event is remembered beside its handle.
    mLevelStartedHandle =
        onLevelStarted.Add([this](LevelMode mode, ChallengeType type) { OnLevelStarted(mode, type); });
    mLevelSuccessfulHandle = onLevelSuccessful.Add([this](ChallengeType type, int levelIndex)
                                                   { OnLevelSuccessful(type, levelIndex); });
    mGameCancelledHandle = onGameCancelled.Add([this] { OnGameCancelled(); });
    mPlayerKilledHandle = onPlayerKilled.Add([this](PlayerDeathInfo info) { OnPlayerKilled(info); });
    mReboundHandle = onRebound.Add([this] { OnRebound(); });

    mTotalRebounds = engine::Preferences::GetInt(TOTAL_REBOUNDS_KEY, 0);
    // This can raise OnDaysPlayedInARowChanged, so a listener must have subscribed before Init to
    // hear the start-up change.
    UpdateSessionParameters();
}

int Statistics::GetDeathCountForLevel(int levelIndex) const
{
    // The negative test comes first because the cast would turn -1 into a huge index. The list
    // reaches only as far as the highest level died on: with deaths on 0 and 3 it has four
    // entries, and index 4 answers 0.
    if (levelIndex < 0 || std::size_t(levelIndex) >= mData.deathsByLevel.size())
        return 0;
    return mData.deathsByLevel[std::size_t(levelIndex)];
}

// The field must belong to mData, because Save writes that record and nothing else. Storing before
// raising lets a listener that reads the getter see the new value.
void Statistics::SetPersisted(int& field, int value, engine::Event<int>& changed)
{
    if (field == value)
        return;
    field = value;
    Save();
    changed.Raise(value);
}

void Statistics::SetDaysPlayedInARow(int value)
{
    SetPersisted(mData.daysPlayedInARow, value, OnDaysPlayedInARowChanged);
}

void Statistics::SetReviveCount(int value)
{
    SetPersisted(mData.reviveCount, value, OnReviveCountChanged);
}

void Statistics::SetTotalDeathCount(int value)
{
    SetPersisted(mData.totalDeathCount, value, OnTotalDeathCountChanged);
}

void Statistics::SetDeathsByProjectile(int value)
{
    SetPersisted(mData.deathsByProjectile, value, OnDeathsByProjectileChanged);
}

void Statistics::SetSkinsPlayedCount(int value)
{
    SetPersisted(mData.skinsPlayedCount, value, OnSkinPlayCountChanged);
}

void Statistics::SetDeathsByTriangleInCurrentSession(int value)
{
    // This count is not part of the record: it begins at 0 with each new object, and Save leaves
    // it out.
    if (mDeathsByTriangleInCurrentSession == value)
        return;
    mDeathsByTriangleInCurrentSession = value;
    OnDeathsByTriangleInCurrentSessionChanged.Raise(value);
}

void Statistics::Save()
{
    mData.WriteJson(mSaveBuffer);
    engine::Preferences::SetString(STATISTICS_KEY, mSaveBuffer);
}

void Statistics::UpdateSessionParameters()
{
    const engine::LocalDateTime now = engine::LocalClock::Now();
    // A missing or unreadable last date counts as now: the start is treated as the same day.
    const engine::LocalDateTime last = engine::LocalDateTime::Parse(mData.lastDatePlayed).value_or(now);
    // The previous date has already been parsed into last, so it can be overwritten here. This
    // save happens on a same-day start too, where the function returns further down.
    mData.lastDatePlayed = now.ToString();
    Save();

    // Whole calendar days, year included; a clock set back (a negative difference) changes nothing.
    const std::int64_t days = now.DayNumber() - last.DayNumber();
    // Only day numbers count, not hours: from 23:50 to 00:10 the next day is a difference of 1,
    // and a streak of 3 becomes 4. A gap of 3 days restarts it at 1. A difference of 0 or less
    // keeps both the streak and today's levels.
    if (days >= 2)
        SetDaysPlayedInARow(1);
    else if (days == 1)
        SetDaysPlayedInARow(mData.daysPlayedInARow + 1);
    else
        return;
    // The setter's save above, if any, still held the old list, so the cleared one needs its own.
    // No event is raised for the clearing; listeners next hear a count of 1, after the first new
    // level passed.
    mData.levelsPassedToday.clear();
    Save();
}

void Statistics::OnLevelStarted(LevelMode levelMode, ChallengeType /*challengeType*/)
{
    if (levelMode == LevelMode::Revive || levelMode == LevelMode::CoinsRevive)
        SetReviveCount(mData.reviveCount + 1);

    // Skins are remembered by name, and a name enters the list once. The list is saved first, then
    // the setter raises the count by one, saves again and tells the listeners.
    const std::string skin(SkinUtils::SkinNameFromSkin(SkinState::CurrentSkin()));
    if (std::find(mData.playedSkins.begin(), mData.playedSkins.end(), skin) == mData.playedSkins.end())
    {
        mData.playedSkins.push_back(skin);
        Save();
        SetSkinsPlayedCount(mData.skinsPlayedCount + 1);
    }
}

void Statistics::OnLevelSuccessful(ChallengeType challengeType, int levelIndex)
{
    if (challengeType != ChallengeType::Regular)
        return;
    auto& passed = mData.levelsPassedToday;
    // A level counts once a day: passing 4, 7 and 4 again raises 1, then 2, then nothing.
    if (std::find(passed.begin(), passed.end(), levelIndex) == passed.end())
    {
        passed.push_back(levelIndex);
        Save();
        OnLevelsPassedTodayChanged.Raise(LevelsPassedToday());
    }
    SavePostGameRunDataAndNotifyChanges();
}

void Statistics::OnPlayerKilled(PlayerDeathInfo info)
{
    // One death can save and notify several times, in this order: total, cause, level, rebounds.
    // Obstacles other than triangles and projectiles have no cause counter, so they show only in
    // the total and the level count.
    SetTotalDeathCount(mData.totalDeathCount + 1);
    if (info.obstacleType == EntityType::Triangle)
        SetDeathsByTriangleInCurrentSession(mDeathsByTriangleInCurrentSession + 1);
    else if (info.obstacleType == EntityType::Projectile)
        SetDeathsByProjectile(mData.deathsByProjectile + 1);
    // The player's current level, also during a mission run whose level may be another.
    IncreaseDeathCountForLevel(ProfileState::CurrentLevel());
    SavePostGameRunDataAndNotifyChanges();
}

void Statistics::IncreaseDeathCountForLevel(int levelIndex)
{
    if (levelIndex < 0)
    {
        // Only a tampered "currentLevel" gets here; a negative index has no entry to count in.
        engine::Log::Warning(
            "Statistics::IncreaseDeathCountForLevel",
            engine::Format("level index {0} is negative; the death is not counted per level", levelIndex));
        return;
    }
    auto& deaths = mData.deathsByLevel;
    // Levels skipped on the way get zeros: with three entries, a first death on index 6 grows the
    // list to seven, and 3 to 5 hold 0.
    if (deaths.size() < std::size_t(levelIndex) + 1)
        deaths.resize(std::size_t(levelIndex) + 1, 0);
    const int count = ++deaths[std::size_t(levelIndex)];
    // Stored as it is counted: it feeds skin unlocks, and a quit right after a death must not lose it.
    Save();
    OnDeathsByLevelChanged.Raise(count, levelIndex);
}

void Statistics::SavePostGameRunDataAndNotifyChanges()
{
    // The stored number serves as the mark of what was last announced. With 40 stored and 46 in
    // memory, one write and one event with 46 follow; with no new rebounds, neither happens.
    if (engine::Preferences::GetInt(TOTAL_REBOUNDS_KEY, 0) == mTotalRebounds)
        return;
    engine::Preferences::SetInt(TOTAL_REBOUNDS_KEY, mTotalRebounds);
    OnTotalReboundsChanged.Raise(mTotalRebounds);
}

void Statistics::Unsubscribe()
{
    // Each source is null until Init, so this also works on an object that was never initialised.
    // A non-null source must still be alive here, because its Remove is called.
    if (mLevelStartedSource != nullptr)
        mLevelStartedSource->Remove(mLevelStartedHandle);
    if (mLevelSuccessfulSource != nullptr)
        mLevelSuccessfulSource->Remove(mLevelSuccessfulHandle);
    if (mGameCancelledSource != nullptr)
        mGameCancelledSource->Remove(mGameCancelledHandle);
    if (mPlayerKilledSource != nullptr)
        mPlayerKilledSource->Remove(mPlayerKilledHandle);
    if (mReboundSource != nullptr)
        mReboundSource->Remove(mReboundHandle);
    // Forgetting the sources makes a second call do nothing, which the destructor relies on after
    // OnDestroy.
    mLevelStartedSource = nullptr;
    mLevelSuccessfulSource = nullptr;
    mGameCancelledSource = nullptr;
    mPlayerKilledSource = nullptr;
    mReboundSource = nullptr;
}

void Statistics::Register()
{
    LOOPWAY_ASSERT(smInstance == nullptr || smInstance == this,
                   "a second Statistics awoke while another is live; the game scene holds exactly one");
    smInstance = this;
}

void Statistics::Unregister()
{
    // Destroying a copy that never awoke must not clear the pointer to the live instance.
    if (smInstance == this)
        smInstance = nullptr;
}
} // namespace loopway
