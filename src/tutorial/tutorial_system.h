#pragma once

#include "ecs/entity.h"
#include "ecs/processor.h"
#include "engine/core/event.h"
#include "engine/core/sequence.h"

namespace loopway
{
namespace engine
{
class Behaviour;
}
class Scene;
class LevelProgress;
class LineFillerSystem;
class TutorialInputComponent;
class TutorialRevolutionComponent;
class PositionComponent;
class MovementComponent;
class JumpComponent;
struct JumpRange;

/// Scripted demonstrations (the title's runner, the tutorial popup's miniatures): holds the jump
/// request while the runner crosses one of its jump ranges, and after each full lap stops the runner on
/// its start angle, waits a second, empties the track and sets off again.
class TutorialSystem : public Processor
{
  public:
    /// How long a finished lap stays on screen before the replay.
    static constexpr float REPLAY_DELAY_SECONDS = 1.0f;

    /// Needs the scene's sequence host (registered as its engine::Behaviour object).
    explicit TutorialSystem(Scene& scene);
    void RunFrame() override;
    void Teardown() override;

    /// Both ends inclusive; a range whose initiation is above its termination wraps through 0.
    static bool IsPositionInJumpRange(float position, const JumpRange& range);

  private:
    void ProcessJump();
    void ProcessRevolutionCompleted();
    void HandleRevolutionComplete(Entity entity, float startingPosition);
    engine::Sequence DelayAndReplay(Entity entity);

    engine::Behaviour& mSequenceHost;
    LevelProgress& mLevelProgress;
    LineFillerSystem& mLineFiller;
    TutorialInputComponent& mInputs;
    TutorialRevolutionComponent& mRevolutions;
    PositionComponent& mPositions;
    MovementComponent& mMovements;
    JumpComponent& mJumps;
    engine::EventConnection mStateConnection;
};
} // namespace loopway
