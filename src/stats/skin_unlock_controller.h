#pragma once
// SkinUnlockController: turns the player's statistics and level progress into skin unlocks.
//
// Every rule has a statistic and thresholds, lowest first; when the statistic changes, each skin whose
// threshold the new value meets is unlocked (SkinState ignores skins already unlocked), so a value that
// jumps past several thresholds unlocks them all at once. The days-in-a-row rules are the exception:
// they unlock at exactly 2 and exactly 3 days, never for longer streaks. The level rule counts the
// one-based number of the level the player has got to: checked at every start of the game (so an
// installation catches up) and after each regular level success. The mission prize (Astronaut) is
// the mission's own business.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/run_outcome_handler.h"
#include "game/skin.h"

#include <span>

namespace loopway
{
class Scene;
class Statistics;

/// One unlock rule entry: at `threshold` (or exactly at it, for the "exactly" rules) → `skin`.
struct SkinThreshold
{
    int threshold;
    Skin skin;
};

class SkinUnlockController final : public engine::Cloneable<SkinUnlockController, engine::Behaviour>
{
  public:
    // The unlock table, each list by rising threshold.
    static constexpr SkinThreshold LEVEL_REACHED[] = {{17, Skin::PotusStick},
                                                      {42, Skin::RobinHood},
                                                      {69, Skin::StickyVorla},
                                                      {82, Skin::TurtleNinja},
                                                      {100, Skin::Merlin}};
    /// Exact matches: a streak of 2 days, of 3 days.
    static constexpr SkinThreshold DAYS_PLAYED_IN_A_ROW[] = {{2, Skin::Unicorn}, {3, Skin::Lucifer}};
    static constexpr SkinThreshold REVIVE_COUNT[] = {
        {3, Skin::Pirate}, {10, Skin::Angel}, {25, Skin::AngelNinja}, {50, Skin::AngelKing}};
    static constexpr SkinThreshold TOTAL_DEATH_COUNT[] = {
        {25, Skin::Scream}, {250, Skin::ScreamNinja}, {2500, Skin::KingScreamNinja}};
    static constexpr SkinThreshold DEATHS_BY_PROJECTILE[] = {{20, Skin::Cowboy}};
    static constexpr SkinThreshold DEATHS_BY_TRIANGLE_IN_SESSION[] = {{15, Skin::Unicorn}};
    static constexpr SkinThreshold DEATHS_BY_LEVEL[] = {
        {5, Skin::SkeletMan}, {20, Skin::SkeletNinja}, {50, Skin::SkeltKing}};
    static constexpr SkinThreshold SKIN_PLAY_COUNT[] = {{4, Skin::Fashionista}, {10, Skin::FashionNinja}};
    static constexpr SkinThreshold LEVELS_PASSED_TODAY[] = {
        {10, Skin::Ninja}, {20, Skin::BlueNinja}, {35, Skin::YellowNinja}};
    static constexpr SkinThreshold TOTAL_REBOUNDS[] = {{50, Skin::DizzyDude}};

    SkinUnlockController() = default;
    /// A clone has no subscriptions; it subscribes to the statistics when it awakes.
    SkinUnlockController(const SkinUnlockController& other) : Cloneable(other) {}
    ~SkinUnlockController() override;

    /// Subscribes to the statistics events; the Statistics instance must exist already (asserts).
    void Awake() override;
    void OnDestroy() override;

    /// Start-up (after Statistics.Init): listens to the run controller's level successes, then
    /// catches up with the level rule (BestLevel + 1).
    void Init(Scene& scene);
    /// Init from the level-success event alone (a run controller or a stand-in). The event must
    /// outlive this behaviour or its destruction. Calling Init twice asserts.
    void Init(engine::Event<ChallengeType, int>& onLevelSuccessful);

    /// Regular runs only: clearing level index i means level number i + 2 has been reached.
    void OnLevelSuccessful(ChallengeType challengeType, int levelIndex);
    /// Unlocks every level skin whose level number (one-based) is at most levelNumberReached.
    void UnlockSkinsByLevelReached(int levelNumberReached);

    /// Unlocks every skin of `rules` whose threshold `value` meets (value ≥ threshold).
    static void UnlockAtLeast(std::span<const SkinThreshold> rules, int value);
    /// Unlocks the skin of `rules` whose threshold equals `value`.
    static void UnlockExactly(std::span<const SkinThreshold> rules, int value);

    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();

    Statistics* mStatistics = nullptr;
    engine::EventHandle mDaysHandle, mReviveHandle, mDeathsHandle, mProjectileHandle, mTriangleHandle,
        mLevelDeathsHandle, mSkinPlayHandle, mPassedTodayHandle, mReboundsHandle;
    engine::Event<ChallengeType, int>* mLevelSuccessfulSource = nullptr;
    engine::EventHandle mLevelSuccessfulHandle;
};
} // namespace loopway
