/*
 * Turns circles, boxes and polygons kept in an object's local space into world-space outlines, and
 * adds or removes them from the PhysicsWorld as they are enabled and disabled. Setters assert the
 * geometry when it is stored; ComputeWorldShape later maps it through the owner's current matrix
 * into the caller's WorldShape and calls ComputeBounds last, once the other fields are filled.
 * ShapesOverlap runs that step for two shapes and compares the results.
 */
#include "engine/physics/trigger_shape.h"

#include "engine/core/assert.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <cmath>

namespace loopway::engine
{
// [SECTION] Registration

void TriggerShape::OnEnable()
{
    // Without a physics world the shape simply stays unregistered, which OnDisable and the
    // destructor allow for by testing mPhysics.
    if (PhysicsWorld* physics = PhysicsWorld::Find(GetWorld()))
        physics->Register(*this);
}

void TriggerShape::OnDisable()
{
    if (mPhysics)
        mPhysics->Unregister(*this);
}

TriggerShape::~TriggerShape()
{
    // The life cycle disables a shape before freeing it; this only guards against a dangling entry.
    if (mPhysics)
        mPhysics->Detach(*this);
}

// [SECTION] Shapes

CircleShape::CircleShape(float radius, Vec2 offset) : mRadius(0), mOffset(offset)
{
    SetRadius(radius);
}

void CircleShape::SetRadius(float radius)
{
    LOOPWAY_ASSERT(radius >= 0, "CircleShape: the radius must not be negative");
    mRadius = radius;
}

void CircleShape::ComputeWorldShape(WorldShape& out) const
{
    const Affine2D& m = GetTransform().LocalToWorld();
    out.kind = WorldShape::Kind::Circle;
    out.centre = m.Apply(mOffset);
    // With scale (2, 3) a radius of 0.5 becomes 1.5. A mirroring scale cannot make it negative,
    // since MaxStretch returns a square root.
    out.radius = mRadius * MaxStretch(m);
    // A reused WorldShape may still carry a polygon's corner count.
    out.count = 0;
    out.ComputeBounds();
}

BoxShape::BoxShape(Vec2 size, Vec2 offset) : mOffset(offset)
{
    SetSize(size);
}

void BoxShape::SetSize(Vec2 size)
{
    LOOPWAY_ASSERT(size.x >= 0 && size.y >= 0, "BoxShape: the size must not be negative");
    mSize = size;
}

void BoxShape::ComputeWorldShape(WorldShape& out) const
{
    const Affine2D& m = GetTransform().LocalToWorld();
    const Vec2 h = mSize * 0.5f;
    out.kind = WorldShape::Kind::Polygon;
    out.count = 4;
    // Each corner is mapped on its own, so rotation and uneven scale are kept; the order runs
    // round the outline.
    out.points[0] = m.Apply(mOffset + Vec2{-h.x, -h.y});
    out.points[1] = m.Apply(mOffset + Vec2{h.x, -h.y});
    out.points[2] = m.Apply(mOffset + Vec2{h.x, h.y});
    out.points[3] = m.Apply(mOffset + Vec2{-h.x, h.y});
    out.ComputeBounds();
}

PolygonShape::PolygonShape()
{
    const Vec2 triangle[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};
    SetPoints(triangle);
}

PolygonShape::PolygonShape(std::span<const Vec2> points)
{
    SetPoints(points);
}

void PolygonShape::SetPoints(std::span<const Vec2> points)
{
    LOOPWAY_ASSERT(points.size() >= 3 && points.size() <= std::size_t(MAX_POLYGON_POINTS),
                   "PolygonShape::SetPoints: a polygon needs 3 to MAX_POLYGON_POINTS corners");
    // Convex with area: every turn goes the same way and none is a straight line.
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        // Indices wrap so the corners at the seam are checked too: with 3 points, i = 2 reads
        // points 2, 0 and 1.
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % points.size()];
        const Vec2 c = points[(i + 2) % points.size()];
        const float turn = Cross(b - a, c - b);
        LOOPWAY_ASSERT(turn != 0, "PolygonShape::SetPoints: repeated or collinear corners");
        anyPositive |= turn > 0;
        anyNegative |= turn < 0;
    }
    LOOPWAY_ASSERT(!(anyPositive && anyNegative), "PolygonShape::SetPoints: the polygon is not convex");
    // Slots past mCount may keep corners of an earlier, larger polygon, so readers must stop at
    // mCount.
    mCount = int(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        mPoints[i] = points[i];
}

void PolygonShape::ComputeWorldShape(WorldShape& out) const
{
    const Affine2D& m = GetTransform().LocalToWorld();
    out.kind = WorldShape::Kind::Polygon;
    out.count = mCount;
    for (int i = 0; i < mCount; ++i)
        out.points[std::size_t(i)] = m.Apply(mPoints[std::size_t(i)]);
    out.ComputeBounds();
}

// [SECTION] Helpers

float MaxStretch(const Affine2D& m)
{
    // Singular values of the 2x2 part: s^2 = (t +- sqrt(t^2 - 4 d^2)) / 2, t = sum of squares, d = det.
    const float t = m.m00 * m.m00 + m.m01 * m.m01 + m.m10 * m.m10 + m.m11 * m.m11;
    const float d = m.Determinant();
    // Under uniform scale the two terms are equal, and rounding could leave a tiny negative whose
    // root is NaN.
    const float root = std::sqrt(std::max(0.0f, t * t - 4.0f * d * d));
    // Scale (2, 3) gives t = 13, d = 6, root = 5, and so sqrt(9) = 3.
    return std::sqrt((t + root) * 0.5f);
}

bool ShapesOverlap(const TriggerShape& a, const TriggerShape& b)
{
    WorldShape wa;
    WorldShape wb;
    a.ComputeWorldShape(wa);
    b.ComputeWorldShape(wb);
    return ShapesOverlap(wa, wb);
}
} // namespace loopway::engine
