#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Tag of the entity the touch input drives (the runner).
class InputComponent : public ComponentManager<InputComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_INPUT_COMPONENTS;

    explicit InputComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}
};
} // namespace loopway
