#pragma once

#include <cstdint>

namespace loopway
{
/// The kinds of level element; the values index EntityUtils::ENTITY_TYPES and the factory's recipes.
enum class EntityType : std::int32_t
{
    Triangle = 0,
    Circle = 1,
    Rectangle = 2,
    Cannon = 3,
    Projectile = 4,
    PerimeterCannon = 5,
    Rebound = 6,
};

/// Number of EntityType values.
inline constexpr int ENTITY_TYPE_COUNT = 7;
} // namespace loopway
