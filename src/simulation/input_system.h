#pragma once

#include "ecs/processor.h"

namespace loopway
{
class Scene;
class InputComponent;
class JumpComponent;

/// Turns the held touch into the runner's jump request (run order 6). Without an InputManager
/// there is no touch.
class InputSystem : public Processor
{
  public:
    explicit InputSystem(Scene& scene);
    void RunFrame() override;

  private:
    InputComponent& mInputs;
    JumpComponent& mJumps;
};
} // namespace loopway
