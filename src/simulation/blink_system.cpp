/*
 * Drives each blink from its own running clock and writes the result to the sign's renderers.
 * RunFrame advances the clock, derives shown or hidden from it, then goes from the blink's owner
 * through PositionComponent to the scene object. The first pass that reaches the object caches its
 * renderers in BlinkComponent, so later frames skip the tree walk; trees too big for the cache go
 * through SetRenderersEnabled each frame.
 */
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
        // Advances before the owner checks below, so a blink whose object is absent still keeps
        // time.
        mBlinkComponent.mTime[i] += dt;
        const BlinkInterval interval = mBlinkComponent.mBlinkIntervals[i];
        // With on + off = 0 the remainder is NaN, every comparison is false: the sprites stay hidden.
        const float phase = std::fmod(mBlinkComponent.mTime[i], interval.on + interval.off);
        // With 0.5 on and 0.5 off, time 1.25 gives phase 0.25, shown; 1.75 gives 0.75, hidden. A
        // phase equal to `on` is already hidden.
        const bool visible = phase < interval.on;

        const Entity owner = mBlinkComponent.GetOwner(i);
        const PositionComponent::Index p = mPositionComponent.GetComponentIndexOptional(owner);
        if (!p.IsValid())
            continue;
        engine::SceneObject* object = mPositionComponent.mTransforms[p].Get();
        if (!object)
            continue;
        // A reference, so the result of the walk is kept for later frames, even a count of 0.
        std::int8_t& count = mBlinkComponent.mRendererCount[i];
        if (count == BlinkComponent::NOT_CACHED)
            count = CacheRenderers(*object, mBlinkComponent.mRenderers[i]);
        // Must come before the loop below: TOO_MANY is negative, so the loop would run zero times
        // and leave the renderers unchanged.
        if (count == BlinkComponent::TOO_MANY)
        {
            SetRenderersEnabled(*object, visible);
            continue;
        }
        // A sign's object tree keeps its renderers for as long as the sign lives.
        const auto& renderers = mBlinkComponent.mRenderers[i];
        for (int k = 0; k < count; ++k)
            renderers[std::size_t(k)]->SetEnabled(visible);
    }
}

std::int8_t
BlinkSystem::CacheRenderers(engine::SceneObject& object,
                            std::array<engine::Renderer*, BlinkComponent::MAX_CACHED_RENDERERS>& out)
{
    int count = 0;
    bool tooMany = false;
    auto walk = [&](auto& self, engine::SceneObject& node) -> void
    {
        for (std::size_t c = 0; c < node.ComponentCount() && !tooMany; ++c)
            if (auto* renderer = engine::ComponentAs<engine::Renderer>(&node.ComponentAt(c)))
            {
                // Four renderers still fit; the fifth ends the walk, and the four already stored
                // go unused.
                if (count == BlinkComponent::MAX_CACHED_RENDERERS)
                    tooMany = true;
                else
                    out[std::size_t(count++)] = renderer;
            }
        for (std::size_t k = 0; k < node.ChildCount() && !tooMany; ++k)
            self(self, node.Child(k));
    };
    walk(walk, object);
    return tooMany ? BlinkComponent::TOO_MANY : std::int8_t(count);
}

void BlinkSystem::SetRenderersEnabled(engine::SceneObject& object, bool enabled)
{
    for (std::size_t c = 0; c < object.ComponentCount(); ++c)
        if (auto* renderer = engine::ComponentAs<engine::Renderer>(&object.ComponentAt(c)))
            renderer->SetEnabled(enabled);
    for (std::size_t k = 0; k < object.ChildCount(); ++k)
        SetRenderersEnabled(object.Child(k), enabled);
}
} // namespace loopway
