#pragma once

#include "engine/core/math.h"

namespace loopway
{
/// Axis-aligned box grown point by point.
struct BoundingBox
{
    engine::Vec2 min;
    engine::Vec2 max;

    /// An inverted box (min at +largest float, max at −largest float): the first Encapsulate sets both
    /// corners.
    static constexpr BoundingBox Create()
    {
        constexpr float LARGEST = 3.4028235e38f;
        return {{LARGEST, LARGEST}, {-LARGEST, -LARGEST}};
    }
    /// Grows the box to contain the point.
    constexpr void Encapsulate(engine::Vec2 point)
    {
        min = engine::Min(min, point);
        max = engine::Max(max, point);
    }
    /// Middle of the box.
    constexpr engine::Vec2 Center() const { return (min + max) * 0.5f; }
    /// Half the size of the box along each axis.
    constexpr engine::Vec2 Extents() const { return (max - min) * 0.5f; }
};
} // namespace loopway
