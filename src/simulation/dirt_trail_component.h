#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
namespace engine
{
class ParticleEmitter;
}

/// The runner's dust emitter, owned by its scene object like the animator.
class DirtTrailComponent : public ComponentManager<DirtTrailComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_DIRT_TRAIL_COMPONENTS;

    explicit DirtTrailComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// May be null when the runner template has no emitter.
    Array<engine::ParticleEmitter*, CAPACITY> mParticleSystems;

  protected:
    void OnComponentCreated(Index index) override { mParticleSystems[index] = nullptr; }
    void MoveComponent(Index source, Index target) override
    {
        mParticleSystems[target] = mParticleSystems[source];
    }
};
} // namespace loopway
