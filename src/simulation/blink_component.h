#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

#include <array>
#include <cstdint>

namespace loopway
{
namespace engine
{
class Renderer;
}

/// One blink period: seconds shown, then seconds hidden.
struct BlinkInterval
{
    float on = 0.5f;
    float off = 0.5f;
    constexpr bool operator==(const BlinkInterval&) const = default;
};

/// Blinking of warning signs.
class BlinkComponent : public ComponentManager<BlinkComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_BLINK_COMPONENTS;

    explicit BlinkComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Seconds since blinking started.
    Array<float, CAPACITY> mTime;
    /// How long each blink is on and off.
    Array<BlinkInterval, CAPACITY> mBlinkIntervals;

    /// Most renderers of one sign that BlinkSystem keeps; a bigger tree is walked every frame.
    static constexpr int MAX_CACHED_RENDERERS = 4;
    /// The renderers of the owner's object tree, found once by BlinkSystem on its first pass.
    Array<std::array<engine::Renderer*, MAX_CACHED_RENDERERS>, CAPACITY> mRenderers;
    /// How many of mRenderers are set; NOT_CACHED before the first pass, TOO_MANY for a big tree.
    Array<std::int8_t, CAPACITY> mRendererCount;
    static constexpr std::int8_t NOT_CACHED = -1;
    static constexpr std::int8_t TOO_MANY = -2;

  protected:
    void OnComponentCreated(Index index) override
    {
        mTime[index] = 0.0f;
        mBlinkIntervals[index] = BlinkInterval{};
        mRendererCount[index] = NOT_CACHED;
    }

    void MoveComponent(Index source, Index target) override
    {
        mTime[target] = mTime[source];
        mBlinkIntervals[target] = mBlinkIntervals[source];
        mRenderers[target] = mRenderers[source];
        mRendererCount[target] = mRendererCount[source];
    }
};
} // namespace loopway
