#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Tag of rebounders: touching one reverses the runner.
class ReboundComponent : public ComponentManager<ReboundComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_REBOUND_COMPONENTS;

    explicit ReboundComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}
};
} // namespace loopway
