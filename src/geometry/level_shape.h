#pragma once

#include "engine/core/event.h"

namespace loopway
{
/// The track circle of one scene: its radius R, the ground of every runner and obstacle.
class LevelShape
{
  public:
    /// Starts with the given radius (levels set their own before building).
    explicit LevelShape(float radius = 1.0f) : mRadius(radius) {}

    /// The circle's radius R in plane units.
    float Radius() const { return mRadius; }
    /// Stores the radius and raises OnShapeChanged, also when the value did not change.
    void SetRadius(float radius)
    {
        mRadius = radius;
        OnShapeChanged.Raise();
    }

    /// Raised by SetRadius after the new radius is stored, in subscription order; listeners may
    /// unsubscribe during the raise. Subscriber: the level view while it tracks shape changes.
    engine::Event<> OnShapeChanged;

  private:
    float mRadius;
};
} // namespace loopway
