#pragma once
// A step of the frame that another module supplies (trigger physics, input sampling, rendering).

namespace loopway::engine
{
class World;

/// One hook of World::RunFrame; installed with World::SetStage. The World does not own it.
class FrameStage
{
  public:
    virtual ~FrameStage() = default;
    /// Runs once per frame at the stage's place in the frame order.
    virtual void Run(World& world) = 0;
};

/// Where in the frame an installed stage runs.
enum class StageSlot
{
    Physics, // first: overlap begin/end of last frame's positions
    Input,   // then: this tick's input state
    Render,  // after LateUpdate
};
} // namespace loopway::engine
