/*
 * Tests circles and convex polygons against each other for overlap. ShapesOverlap picks the test
 * by the two kinds: squared distances for circles, separating axes for polygons, and for a mixed
 * pair an inside test followed by the distance to each edge. The functions keep no state.
 * PhysicsWorld compares bounds first and calls ShapesOverlap only for pairs whose boxes meet.
 */
#include "engine/physics/overlap.h"

#include <algorithm>

namespace loopway::engine
{
namespace
{
struct Interval
{
    float min;
    float max;
};

// Needs at least one point. The axis may have any length: it scales both intervals alike, and only
// their order is compared.
Interval Project(std::span<const Vec2> points, Vec2 axis)
{
    Interval result{Dot(points[0], axis), Dot(points[0], axis)};
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const float d = Dot(points[i], axis);
        result.min = std::min(result.min, d);
        result.max = std::max(result.max, d);
    }
    return result;
}

// True when some edge normal of `edges` separates the two point sets.
bool HasSeparatingEdge(std::span<const Vec2> edges, std::span<const Vec2> a, std::span<const Vec2> b)
{
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        const Vec2 edge = edges[(i + 1) % edges.size()] - edges[i];
        const Vec2 axis = Perp(edge); // a zero edge gives a zero axis, which never separates
        const Interval pa = Project(a, axis);
        const Interval pb = Project(b, axis);
        // Strict, so touching counts as overlap: [0, 1] and [1, 2] are not separated, as 1 < 1 is
        // false.
        if (pa.max < pb.min || pb.max < pa.min)
            return true;
    }
    return false;
}

float DistanceSquaredToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const float lengthSquared = ab.LengthSquared();
    // For p (5, 1) and the segment (0, 0) to (4, 0), t is 20 / 16 = 1.25, clamped to 1; the
    // nearest point is (4, 0) and the result 2. A zero-length segment keeps t at 0 and measures to
    // a.
    float t = lengthSquared > 0 ? Dot(p - a, ab) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).LengthSquared();
}

// Inside or on the outline, for either winding.
bool ContainsPoint(std::span<const Vec2> polygon, Vec2 p)
{
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        // The sign tells the side of the edge p lies on. Inside, the signs agree; a point on an
        // edge gives zero and sets neither flag.
        const float side = Cross(b - a, p - a);
        anyPositive |= side > 0;
        anyNegative |= side < 0;
    }
    // All zero: the polygon is flat (a zero scale); the outline distance decides instead.
    return (anyPositive || anyNegative) && !(anyPositive && anyNegative);
}
} // namespace

void WorldShape::ComputeBounds()
{
    if (kind == Kind::Circle)
    {
        bounds = {centre - Vec2{radius, radius}, centre + Vec2{radius, radius}};
        return;
    }
    // Starts from a real corner, as a zero box would stretch the bounds to the origin.
    bounds = {points[0], points[0]};
    for (int i = 1; i < count; ++i)
    {
        bounds.min = Min(bounds.min, points[std::size_t(i)]);
        bounds.max = Max(bounds.max, points[std::size_t(i)]);
    }
}

bool CirclesOverlap(Vec2 centreA, float radiusA, Vec2 centreB, float radiusB)
{
    const float reach = radiusA + radiusB;
    // Comparing squares avoids the root; radii 1 and 2 at distance 3 give 9 <= 9 and touch.
    return (centreB - centreA).LengthSquared() <= reach * reach;
}

bool PolygonsOverlap(std::span<const Vec2> a, std::span<const Vec2> b)
{
    if (a.empty() || b.empty())
        return false;
    // The separating edge may belong to either polygon, so both sets are tried.
    return !HasSeparatingEdge(a, a, b) && !HasSeparatingEdge(b, a, b);
}

bool CirclePolygonOverlap(Vec2 centre, float radius, std::span<const Vec2> polygon)
{
    if (polygon.empty())
        return false;
    // The edge distances alone would miss a small circle deep inside: radius 1 in the middle of a
    // 10 by 10 square is 5 from each side.
    if (ContainsPoint(polygon, centre))
        return true;
    const float radiusSquared = radius * radius;
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        if (DistanceSquaredToSegment(centre, polygon[i], polygon[(i + 1) % polygon.size()]) <= radiusSquared)
            return true;
    }
    return false;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b)
{
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::Circle && b.kind == Kind::Circle)
        return CirclesOverlap(a.centre, a.radius, b.centre, b.radius);
    if (a.kind == Kind::Circle)
        return CirclePolygonOverlap(a.centre, a.radius, b.Points());
    // Overlap is symmetric, so the arguments can swap to put the circle first.
    if (b.kind == Kind::Circle)
        return CirclePolygonOverlap(b.centre, b.radius, a.Points());
    return PolygonsOverlap(a.Points(), b.Points());
}
} // namespace loopway::engine
