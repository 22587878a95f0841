#pragma once

#include "ecs/processor.h"
#include "engine/core/event.h"

namespace loopway
{
class PhysicsComponent;
class PositionComponent;
class Scene;
class StepsSoundComponent;

/// Loops the footsteps on the audio player's auxiliary source while the runner moves on the ground
/// (run order 19). The run controller also runs it alone while a run is frozen: the angle stands
/// still then, so the footsteps stop.
class StepsSoundSystem : public Processor
{
  public:
    /// onGameCancelled is the run controller's OnGameCancelled (raised when a run is abandoned),
    /// heard until Teardown or until either goes. Null subscribes to nothing.
    explicit StepsSoundSystem(Scene& scene, engine::Event<>* onGameCancelled = nullptr);

    /// Stops the footsteps every frame the runner did not move or is airborne; starts them when it
    /// runs on the ground and they are off.
    void RunFrame() override;
    /// Unsubscribes from the run controller.
    void Teardown() override;

    /// Loops AudioClips.Steps on the auxiliary source and sets the flag.
    void PlayStepsSound();
    /// Stops the auxiliary source and clears the flag.
    void StopStepsSound();
    /// The run was abandoned: the footsteps stop.
    void OnGameCancelled() { StopStepsSound(); }

    /// Whether the footsteps loop is on.
    bool IsPlayingStepsSound() const { return mIsPlayingStepsSound; }

  private:
    StepsSoundComponent& mStepsSoundComponent;
    PositionComponent& mPositionComponent;
    PhysicsComponent& mPhysicsComponent;
    engine::EventConnection mGameCancelledConnection;
    bool mIsPlayingStepsSound = false;
};
} // namespace loopway
