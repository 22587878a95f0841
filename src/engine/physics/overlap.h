#pragma once
// Exact overlap tests between convex shapes in world space. Closed sets: shapes that only touch
// (a shared edge, a corner on an edge, a circle grazing a side) overlap. Polygons may wind either way
// and may be degenerate (a zero scale flattens a box into a segment); every test stays defined.

#include "engine/core/math.h"

#include <array>
#include <span>

namespace loopway::engine
{
/// Most corners a convex polygon trigger may have.
inline constexpr int MAX_POLYGON_POINTS = 8;

/// Axis-aligned bounding box in world space.
struct Aabb
{
    Vec2 min{};
    Vec2 max{};

    /// True when the boxes share at least one point.
    constexpr bool Overlaps(const Aabb& o) const
    {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

/// One trigger shape placed in world space: a circle, or a convex polygon (boxes become polygons).
struct WorldShape
{
    enum class Kind
    {
        Circle,
        Polygon,
    };

    Kind kind = Kind::Circle;
    Vec2 centre{};                                 // circle only
    float radius = 0;                              // circle only
    std::array<Vec2, MAX_POLYGON_POINTS> points{}; // polygon only; the first count are used
    int count = 0;
    Aabb bounds{};

    /// The corners of a polygon shape.
    std::span<const Vec2> Points() const { return {points.data(), std::size_t(count)}; }
    /// Sets the bounds from the centre and radius, or from the corners.
    void ComputeBounds();
};

/// True when two discs overlap or touch.
bool CirclesOverlap(Vec2 centreA, float radiusA, Vec2 centreB, float radiusB);
/// True when two convex polygons overlap or touch (separating axis test over both sets of edges).
bool PolygonsOverlap(std::span<const Vec2> a, std::span<const Vec2> b);
/// True when a disc and a convex polygon overlap or touch: the centre is inside, or the closest
/// point of the outline is within the radius.
bool CirclePolygonOverlap(Vec2 centre, float radius, std::span<const Vec2> polygon);
/// The exact test for any two world shapes (the bounds are not consulted).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
} // namespace loopway::engine
