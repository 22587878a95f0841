#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Lap tracking of the tutorial popup's runner.
class TutorialRevolutionComponent : public ComponentManager<TutorialRevolutionComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_TUTORIAL_REVOLUTION_COMPONENTS;

    explicit TutorialRevolutionComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// The runner's angle in the previous frame.
    Array<float, CAPACITY> mLastPositions;
    /// The angle at which a lap is complete (the start angle).
    Array<float, CAPACITY> mEndingPositions;
};
} // namespace loopway
