#pragma once
// Statistics: the player's own play on this device (days in a row, levels passed today, deaths in
// total, by projectile, by triangle and by level, revives, skins played, rebounds). The record is
// kept under "statistics" and written whole after each persistent change; the rebound count lives in
// memory and reaches "totalRebounds" only when a run ends. One per game scene, reachable as Instance().
//
// Every event fires after its value changed and, where the value is persisted, after the save.
// Listeners run in subscription order and may unsubscribe during the raise. Days in a row and the
// levels passed today change only at start-up (Init): a game left running over midnight keeps the
// old day.
//
// Days are told apart by calendar day, year included: the last start on 31 December and the next
// on 1 January are consecutive days, and a return after exactly a year is not "the same day".

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/preference_keys.h"
#include "game/run_outcome_handler.h"
#include "simulation/kill_system.h"
#include "simulation/player_death_info.h"
#include "simulation/rebound_system.h"
#include "stats/statistics_data.h"

#include <string_view>

namespace loopway
{
class Statistics final : public engine::Cloneable<Statistics, engine::Behaviour>
{
  public:
    static constexpr std::string_view STATISTICS_KEY = PreferenceKeys::STATISTICS;
    static constexpr std::string_view TOTAL_REBOUNDS_KEY = PreferenceKeys::TOTAL_REBOUNDS;

    Statistics() = default;
    /// A clone has no subscriptions and no listeners; it reloads the record when it awakes.
    Statistics(const Statistics& other) : Cloneable(other) {}
    ~Statistics() override;

    /// The live Statistics; asserts when there is none.
    static Statistics& Instance();
    /// The live Statistics, or null.
    static Statistics* TryInstance() { return smInstance; }

    /// Becomes Instance and reads the stored record (default "{}"); what does not parse stays fresh.
    void Awake() override;
    /// Removes every subscription made by Init.
    void OnDestroy() override;

    /// Start-up: subscribes to the run controller's three events, the kill system's and the rebound
    /// system's, reads "totalRebounds", then counts this start of the game (UpdateSessionParameters).
    /// The events must outlive this behaviour or its destruction. Calling Init twice asserts.
    void Init(engine::Event<LevelMode, ChallengeType>& onLevelStarted,
              engine::Event<ChallengeType, int>& onLevelSuccessful, engine::Event<>& onGameCancelled,
              engine::Event<PlayerDeathInfo>& onPlayerKilled, engine::Event<>& onRebound);
    /// Init from the run controller (GameRun, or a stand-in with its three events) and the
    /// two systems.
    void Init(auto& gameRunController, KillSystem& killSystem, ReboundSystem& reboundSystem)
    {
        Init(gameRunController.OnLevelStarted, gameRunController.OnLevelSuccessful,
             gameRunController.OnGameCancelled, killSystem.OnPlayerKilled, reboundSystem.OnRebound);
    }

    // --- Counters --------------------------------------------------------------------------------
    int DaysPlayedInARow() const { return mData.daysPlayedInARow; }
    int ReviveCount() const { return mData.reviveCount; }
    int TotalDeathCount() const { return mData.totalDeathCount; }
    int DeathsByProjectile() const { return mData.deathsByProjectile; }
    int DeathsByTriangleInCurrentSession() const { return mDeathsByTriangleInCurrentSession; }
    /// Number of distinct levels completed in regular runs today.
    int LevelsPassedToday() const { return int(mData.levelsPassedToday.size()); }
    int SkinsPlayedCount() const { return mData.skinsPlayedCount; }
    /// Rebounds all time, including those of the run still going (not yet stored).
    int TotalRebounds() const { return mTotalRebounds; }
    /// Deaths on the level index; 0 for a level never died on.
    int GetDeathCountForLevel(int levelIndex) const;
    /// The whole record as held in memory.
    const StatisticsData& Data() const { return mData; }

    // Setters: the same value does nothing; otherwise change, save, raise. The triangle count is
    // not persisted and raises without saving.
    void SetDaysPlayedInARow(int value);
    void SetReviveCount(int value);
    void SetTotalDeathCount(int value);
    void SetDeathsByProjectile(int value);
    void SetSkinsPlayedCount(int value);
    void SetDeathsByTriangleInCurrentSession(int value);

    /// Writes the whole record to "statistics".
    void Save();

    // --- Handlers (subscribed by Init; public so the wiring can be driven directly) ---------------
    void OnLevelStarted(LevelMode levelMode, ChallengeType challengeType);
    void OnLevelSuccessful(ChallengeType challengeType, int levelIndex);
    void OnGameCancelled() { SavePostGameRunDataAndNotifyChanges(); }
    void OnPlayerKilled(PlayerDeathInfo info);
    void OnRebound() { ++mTotalRebounds; }

    // --- Events ------------------------------------------------------------------------------------
    engine::Event<int> OnDaysPlayedInARowChanged;
    engine::Event<int> OnSkinPlayCountChanged;
    engine::Event<int> OnReviveCountChanged;
    engine::Event<int> OnTotalDeathCountChanged;
    engine::Event<int> OnDeathsByProjectileChanged;
    engine::Event<int> OnDeathsByTriangleInCurrentSessionChanged;
    /// The number of levels passed today.
    engine::Event<int> OnLevelsPassedTodayChanged;
    /// (deaths on the level, level index); the new count is in memory, saved with the next save.
    engine::Event<int, int> OnDeathsByLevelChanged;
    engine::Event<int> OnTotalReboundsChanged;

  private:
    void UpdateSessionParameters();
    void IncreaseDeathCountForLevel(int levelIndex);
    void SavePostGameRunDataAndNotifyChanges();
    /// The shared body of the persisted setters.
    void SetPersisted(int& field, int value, engine::Event<int>& changed);
    void Unsubscribe();
    void Register();
    void Unregister();

    StatisticsData mData;
    std::string mSaveBuffer; // the text of the last save, kept for its capacity
    int mTotalRebounds = 0;
    int mDeathsByTriangleInCurrentSession = 0;

    engine::Event<LevelMode, ChallengeType>* mLevelStartedSource = nullptr;
    engine::Event<ChallengeType, int>* mLevelSuccessfulSource = nullptr;
    engine::Event<>* mGameCancelledSource = nullptr;
    engine::Event<PlayerDeathInfo>* mPlayerKilledSource = nullptr;
    engine::Event<>* mReboundSource = nullptr;
    engine::EventHandle mLevelStartedHandle, mLevelSuccessfulHandle, mGameCancelledHandle,
        mPlayerKilledHandle, mReboundHandle;

    static inline Statistics* smInstance = nullptr;
};
} // namespace loopway
