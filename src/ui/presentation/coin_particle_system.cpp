/*
 * Aims a particle emitter at its target and sets the start speed once, in Start, so a target that
 * moves later is not followed.
 */
#include "ui/presentation/coin_particle_system.h"

#include "engine/anim/particle_emitter.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

#include <cmath>

namespace loopway
{
void CoinParticleSystem::References(engine::ReferenceVisitor& refs)
{
    refs(mTarget, mParticleSystem);
}

void CoinParticleSystem::Start()
{
    if (!mTarget || !mParticleSystem)
    {
        engine::Log::Error(
            "CoinParticleSystem::Start",
            engine::Format("object '{0}' has no target or no particle emitter", Owner().Name()));
        return;
    }
    engine::Transform& self = GetTransform();
    engine::Vec2 d = mTarget->WorldPosition().XY() - self.WorldPosition().XY();
    // Coins leave along +y, not +x, hence the 90 less: a target straight above gives 90 - 90 = 0.
    self.SetWorldRotation(std::atan2(d.y, d.x) * engine::RAD_TO_DEG - 90.0f);

    const engine::ParticleSettings& s = mParticleSystem->Settings();
    LOOPWAY_ASSERT(s.LifetimeMin == s.LifetimeMax && s.LifetimeMin > 0,
                   "a coin emitter needs a constant, positive start lifetime to reach its target");
    // World distance in emitter units: 6 at scale 2 is 3, which over a 1.5 s lifetime gives speed
    // 2; zero scale gives speed 0.
    const float scaleX = mParticleSystem->GetTransform().LossyScale().x;
    const float local = scaleX != 0 ? d.Length() / std::abs(scaleX) : 0.0f;
    mParticleSystem->SetStartSpeed(local / s.LifetimeMin);
}
} // namespace loopway
