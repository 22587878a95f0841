#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

#include <cstdint>

namespace loopway
{
/// Jump flags of one jump component, combined bitwise in a 32-bit integer. A new component has none
/// set, so an entity must land once before its first jump.
enum class JumpInfo : std::int32_t
{
    None = 0,
    IsRequested = 1,  ///< the jump button (or the timer) is held this frame
    IsAllowed = 2,    ///< landed since the last jump, so it may jump
    WasRequested = 4, ///< IsRequested as of the end of the previous frame (edge detection)
};

constexpr JumpInfo operator|(JumpInfo a, JumpInfo b)
{
    return JumpInfo(std::int32_t(a) | std::int32_t(b));
}
constexpr JumpInfo operator&(JumpInfo a, JumpInfo b)
{
    return JumpInfo(std::int32_t(a) & std::int32_t(b));
}
constexpr JumpInfo operator~(JumpInfo a)
{
    return JumpInfo(~std::int32_t(a));
}
constexpr JumpInfo& operator|=(JumpInfo& a, JumpInfo b)
{
    return a = a | b;
}
constexpr JumpInfo& operator&=(JumpInfo& a, JumpInfo b)
{
    return a = a & b;
}
/// True when every bit of flag is set in value.
constexpr bool HasFlag(JumpInfo value, JumpInfo flag)
{
    return (value & flag) == flag;
}
/// value with flag set or cleared.
constexpr JumpInfo WithFlag(JumpInfo value, JumpInfo flag, bool set)
{
    return set ? value | flag : value & ~flag;
}

/// Jump state and tuning of everything that jumps.
class JumpComponent : public ComponentManager<JumpComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_JUMP_COMPONENTS;

    explicit JumpComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// Request, permission and edge-detection flags.
    Array<JumpInfo, CAPACITY> mJumpInfo;
    /// Upward launch speed, plane units per second.
    Array<float, CAPACITY> mJumpVelocity;
    /// Upward speed a jump is cut to on early release.
    Array<float, CAPACITY> mJumpTerminationVelocity;
    /// Factor on the angular speed while airborne.
    Array<float, CAPACITY> mJumpSpeedIncreaseFactor;

  protected:
    void OnComponentCreated(Index index) override
    {
        mJumpInfo[index] = JumpInfo::None;
        mJumpVelocity[index] = 2.0f;
        mJumpTerminationVelocity[index] = 0.0f;
        mJumpSpeedIncreaseFactor[index] = 1.0f;
    }

    void MoveComponent(Index source, Index target) override
    {
        mJumpInfo[target] = mJumpInfo[source];
        mJumpVelocity[target] = mJumpVelocity[source];
        mJumpTerminationVelocity[target] = mJumpTerminationVelocity[source];
        mJumpSpeedIncreaseFactor[target] = mJumpSpeedIncreaseFactor[source];
    }
};
} // namespace loopway
