#pragma once
// CoinParticleSystem: aims a coin burst at a target (the coin counter) on its first frame, so each
// coin reaches the target at the end of its life.

#include "engine/scene/behaviour.h"

namespace loopway::engine
{
class ParticleEmitter;
class Transform;
} // namespace loopway::engine

namespace loopway
{
class CoinParticleSystem : public engine::Cloneable<CoinParticleSystem, engine::Behaviour>
{
  public:
    /// Where the coins fly to.
    engine::Transform* mTarget = nullptr;
    /// The coin emitter (emits along its local +y, constant lifetime, no gravity).
    engine::ParticleEmitter* mParticleSystem = nullptr;

    /// Turns the object's up axis to the target and sets the start speed.
    void Start() override;
    void References(engine::ReferenceVisitor& refs);
};
} // namespace loopway
