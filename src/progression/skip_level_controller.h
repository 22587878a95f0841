#pragma once
// SkipLevelController: counts the deaths on the newest level reached that came too early for a
// revive, decides when the skip offer is due (the third such death, once per best level, never on
// the last level) and performs the skip for coins. The counters live in memory only: a restart
// counts from 0 again.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/game_run.h"

namespace loopway
{
class KillSystem;
class LevelProgress;
class Scene;
struct PlayerDeathInfo;

class SkipLevelController final : public engine::Cloneable<SkipLevelController, engine::Behaviour>
{
  public:
    static constexpr int REQUIRED_DEATH_COUNT = 3;
    static constexpr int REQUIRED_COIN_COUNT = 25;

    SkipLevelController();
    /// A clone starts uncounted and unsubscribed; it does not become the instance.
    SkipLevelController(const SkipLevelController& other);
    ~SkipLevelController() override;

    /// The live controller; asserts when there is none.
    static SkipLevelController& Instance();
    static SkipLevelController* TryInstance() { return smInstance; }

    /// Raised after a skip with the skipped level's index.
    engine::Event<int> OnLevelSkipped;

    /// Takes the run controller, progress and kill system from the scene and follows them.
    void Init(Scene& scene);

    bool ShouldOfferSkip() const;
    bool CanSkip() const;
    void MarkSkipOffered() { mWasSkipOffered = true; }
    /// Pays the price and moves the current level on by one (at most to the last level); refuses
    /// (false, nothing spent) when the coins are short.
    bool SkipLevel();

    int DeathsAtBestLevel() const { return mDeathsAtBestLevel; }
    bool WasSkipOffered() const { return mWasSkipOffered; }

    void OnDestroy() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    void OnPlayerKilled(const PlayerDeathInfo& info);
    void OnBestLevelChanged();
    void Unsubscribe();
    static int LevelCount();

    static inline SkipLevelController* smInstance = nullptr;

    int mDeathsAtBestLevel = 0;
    bool mWasSkipOffered = false;
    ChallengeType mCurrentChallengeType = ChallengeType::Regular;
    GameRun* mGameRunController = nullptr;
    LevelProgress* mLevelProgress = nullptr;
    KillSystem* mKillSystem = nullptr;
    engine::EventHandle mStartedHandle, mKilledHandle, mBestLevelHandle;
};
} // namespace loopway
