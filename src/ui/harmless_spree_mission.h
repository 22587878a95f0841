#pragma once
// HarmlessSpreeMission: clear four given levels in a row without losing. Each period plays the next
// of 14 groups of four levels (after the last group the first comes again). The mission is the
// outcome handler of its own runs: a win moves on to the group's next level (the fourth makes the
// chest ready), a death offers the mission revive while the period lasts and otherwise starts the
// group over; every mission run ends on the title screen with the progress popup.

#include "engine/core/event.h"
#include "engine/core/sequence.h"
#include "engine/scene/component.h"
#include "game/preference_keys.h"
#include "game/run_outcome_handler.h"
#include "progression/mission.h"

#include <array>

namespace loopway
{
class GameRun;

class HarmlessSpreeMission final : public engine::Cloneable<HarmlessSpreeMission, Mission>,
                                   public RunOutcomeHandler
{
  public:
    static constexpr int LEVEL_COUNT_PER_MISSION = 4;
    static constexpr int GROUP_COUNT = 14;
    /// One-based level numbers of each period's group, played in order.
    static constexpr std::array<std::array<int, LEVEL_COUNT_PER_MISSION>, GROUP_COUNT> LEVEL_NUMBERS{{
        {19, 29, 38, 48},
        {6, 22, 31, 44},
        {5, 56, 41, 71},
        {9, 33, 25, 14},
        {24, 11, 45, 52},
        {80, 39, 55, 74},
        {35, 4, 21, 17},
        {47, 79, 100, 34},
        {77, 16, 57, 97},
        {101, 36, 53, 96},
        {88, 68, 98, 108},
        {90, 61, 42, 7},
        {51, 112, 105, 40},
        {67, 78, 54, 28},
    }};
    static constexpr std::string_view CURRENT_PROGRESS_KEY = PreferenceKeys::HARMLESS_SPREE_PROGRESS;
    static constexpr std::string_view CURRENT_MISSION_INDEX_KEY =
        PreferenceKeys::HARMLESS_SPREE_MISSION_INDEX;
    static constexpr const char* MISSION_DESCRIPTION_TEXT =
        "COMPLETE THE 4 GIVEN LEVELS IN A ROW WITHOUT LOSING TO UNLOCK THIS CHEST";
    static constexpr const char* MISSION_SUCCESS_TEXT = "AMAZING!\nYOU'VE GOT SKILLS!";
    /// Seconds between the won circle's callback and the next step, as the regular flow waits.
    static constexpr float SUCCESS_DELAY = 1.0f;
    /// How far below the regular minimum the mission's revive threshold lies.
    static constexpr float REVIVE_SCORE_DISCOUNT = 0.1f;

    HarmlessSpreeMission() = default;
    /// A clone reads the store when it awakes; no run, no listeners.
    HarmlessSpreeMission(const HarmlessSpreeMission& other) : Cloneable(other) {}
    ~HarmlessSpreeMission() override;

    /// Loads the stored progress and group.
    void Awake() override;
    void OnDestroy() override;

    // --- Mission --------------------------------------------------------------------------------
    /// Takes the run controller from the scene.
    void Init(Scene& scene) override;
    /// Always: the groups repeat.
    bool HasMoreMissions() const override { return true; }
    /// Starts the current level as a new mission run with this mission as its outcome handler.
    void Run() override;
    /// The next group, from its first level.
    void OnMissionActivated() override;
    int GetCurrentProgress() const override { return mCurrentProgress; }

    /// Zero-based index of the level to play next (of the group at MissionIndex, slot CurrentProgress).
    int GetCurrentLevelIndex() const;
    /// Levels of the current group cleared in a row (0 to 4).
    int CurrentProgress() const { return mCurrentProgress; }
    void SetCurrentProgress(int value);
    /// The group of the current period; -1 before the first.
    int MissionIndex() const { return mMissionIndex; }
    void SetMissionIndex(int value);

    // --- RunOutcomeHandler ------------------------------------------------------------------------
    void OnRunSuccessful(int levelIndex, SuccessfulRunCallback successfulRunCallback) override;
    void OnRunFailed(int levelIndex, FailedRunCallback failedRunCallback) override;
    void OnRunCancelled(int levelIndex) override;

    /// The revive threshold of the current level: 0.1 below the regular one, not below 0.
    float MinimumReviveScore() const;

    void References(engine::ReferenceVisitor& refs);

  private:
    void OnReviveResult(ReviveResult result);
    void NotifyFailedRunCompletion(ReviveResult result);
    void ResetProgressAndEndRun();
    void GoToTitleScreen();
    void UnsubscribeRevive();
    engine::Sequence HandleSuccess(SuccessfulRunCallback callback);
    engine::Sequence ShowTitleWithProgress();

    GameRun* mGameRunController = nullptr;
    FailedRunCallback mFailedRunCallback;
    int mCurrentProgress = 0;
    int mMissionIndex = -1;
    engine::EventHandle mReviveResultHandle;
    bool mIsReviveSubscribed = false;
};
} // namespace loopway
