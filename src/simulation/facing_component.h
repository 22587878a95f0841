#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

#include <cstdint>

namespace loopway
{
/// Orientation of an entity on the track: INWARDS gives rotation θ − π (upright at the bottom of the
/// circle), OUTWARDS gives rotation θ.
enum class Facing : std::int32_t
{
    INWARDS = 0,
    OUTWARDS = 1,
};

/// Which way each positioned entity's local up points.
class FacingComponent : public ComponentManager<FacingComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_FACING_COMPONENTS;

    explicit FacingComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// INWARDS (up toward the centre) or OUTWARDS.
    Array<Facing, CAPACITY> mFacings;

  protected:
    void OnComponentCreated(Index index) override { mFacings[index] = Facing::INWARDS; }

    void MoveComponent(Index source, Index target) override { mFacings[target] = mFacings[source]; }
};
} // namespace loopway
