#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Painting of the track by the runner.
class LineFillerComponent : public ComponentManager<LineFillerComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_LINE_FILLER_COMPONENTS;

    explicit LineFillerComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// The runner's angle as of the previous frame (radians).
    Array<float, CAPACITY> mLastPositions;

  protected:
    void MoveComponent(Index source, Index target) override
    {
        mLastPositions[target] = mLastPositions[source];
    }
};
} // namespace loopway
