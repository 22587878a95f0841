#pragma once
// Rotator: spins its object at a constant rate (coin shines, loading marks).

#include "engine/scene/behaviour.h"

namespace loopway
{
class Rotator : public engine::Cloneable<Rotator, engine::Behaviour>
{
  public:
    /// Degrees per second, counter-clockwise.
    float mAngularVelocity = 0;

    void Update() override;
};
} // namespace loopway
