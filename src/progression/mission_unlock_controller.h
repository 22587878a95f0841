#pragma once
// MissionUnlockController: feeds regular level successes to MissionState. Clearing level 3 makes
// the mission ready to be announced, clearing level 7 makes it ready to unlock; mission levels
// count for neither.

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "game/run_outcome_handler.h"

namespace loopway
{
class Scene;
class GameRun;

class MissionUnlockController final : public engine::Cloneable<MissionUnlockController, engine::Behaviour>
{
  public:
    /// One-based level numbers whose clearing announces and unlocks the mission.
    static constexpr int ANNOUNCEMENT_LEVEL_NUMBER = 3;
    static constexpr int UNLOCK_LEVEL_NUMBER = 7;

    MissionUnlockController() = default;
    /// A clone is not subscribed.
    MissionUnlockController(const MissionUnlockController& other) : Cloneable(other) {}
    ~MissionUnlockController() override;

    /// Subscribes to GameRun.OnLevelSuccessful (start-up, after CoinsIndicator.Init).
    void Init(Scene& scene);
    void OnDestroy() override;

    /// A level was won.
    void OnLevelSuccessful(ChallengeType challengeType, int levelIndex);

    void References(engine::ReferenceVisitor& refs);

  private:
    void Unsubscribe();
    GameRun* mGameRunController = nullptr;
    engine::EventHandle mSuccessHandle;
};
} // namespace loopway
