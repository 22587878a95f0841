#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Tag of the runner: every system that looks for the runner finds it here.
class PlayerComponent : public ComponentManager<PlayerComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_PLAYER_COMPONENTS;

    explicit PlayerComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}
};
} // namespace loopway
