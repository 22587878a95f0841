#include "simulation/blink_system.h"

#include "ecs/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "simulation/blink_component.h"
#include "simulation/position_component.h"

#include <cmath>

namespace loopway
{
BlinkSystem::BlinkSystem(Scene& scene)
    : mBlinkComponent(scene.GetComponent<BlinkComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>())
{
}

void BlinkSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (BlinkComponent::Index i{0}; i < mBlinkComponent.GetComponentCount(); ++i)
    {
        mBlinkComponent.mTime[i] += dt;
        const BlinkInterval interval = mBlinkComponent.mBlinkIntervals[i];
        // With on + off = 0 the remainder is NaN, every comparison is false: the sprites stay hidden.
        const float phase = std::fmod(mBlinkComponent.mTime[i], interval.on + interval.off);
        const bool visible = phase < interval.on;

        const Entity owner = mBlinkComponent.GetOwner(i);
        const PositionComponent::Index p = mPositionComponent.GetComponentIndexOptional(owner);
        if (!p.IsValid())
            continue;
        if (engine::SceneObject* object = mPositionComponent.mTransforms[p].Get())
            SetRenderersEnabled(*object, visible);
    }
}

void BlinkSystem::SetRenderersEnabled(engine::SceneObject& object, bool enabled)
{
    for (std::size_t c = 0; c < object.ComponentCount(); ++c)
        if (auto* renderer = dynamic_cast<engine::Renderer*>(&object.ComponentAt(c)))
            renderer->SetEnabled(enabled);
    for (std::size_t k = 0; k < object.ChildCount(); ++k)
        SetRenderersEnabled(object.Child(k), enabled);
}
} // namespace loopway
