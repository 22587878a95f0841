#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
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

  protected:
    void OnComponentCreated(Index index) override
    {
        mTime[index] = 0.0f;
        mBlinkIntervals[index] = BlinkInterval{};
    }

    void MoveComponent(Index source, Index target) override
    {
        mTime[target] = mTime[source];
        mBlinkIntervals[target] = mBlinkIntervals[source];
    }
};
} // namespace loopway
