/*
 * Keeps recent positions in a ring and paints them as a strip of quads. Each Draw passes the
 * object's world position to Sample, which drops expired points and then either moves the newest
 * point or adds one. Draw then walks from newest to oldest through At, which hides the ring's
 * wrap-around.
 */
#include "engine/anim/trail_renderer.h"

#include "engine/core/time.h"
#include "engine/render/renderer_2d.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
TrailRenderer::TrailRenderer(const TrailSettings& settings)
{
    SetSettings(settings);
}

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Cloneable(other), mSettings(other.mSettings), mPoints(other.mPoints.size())
{
}

void TrailRenderer::SetSettings(const TrailSettings& settings)
{
    mSettings = settings;
    // A segment needs two points, and the ring arithmetic needs a size above zero.
    mSettings.MaxPoints = std::max(2, settings.MaxPoints);
    mPoints.assign(std::size_t(mSettings.MaxPoints), Point{});
    Clear();
}

const TrailRenderer::Point& TrailRenderer::At(int index) const
{
    int n = int(mPoints.size());
    // C++ remainders keep the sign, hence the added n: with 48 slots, head 2 and index 5, -3
    // becomes slot 45.
    return mPoints[std::size_t(((mHead - index) % n + n) % n)];
}

Vec2 TrailRenderer::PointAt(int index) const
{
    return At(index).Position;
}

void TrailRenderer::DropOld(double now)
{
    // Times do not increase from newest to oldest, so the loop can stop at the first point still
    // young enough.
    while (mCount > 0 && now - At(mCount - 1).Time > mSettings.Lifetime)
        --mCount;
}

void TrailRenderer::Sample(Vec2 worldPosition, double now)
{
    DropOld(now);
    if (mCount > 0)
    {
        Point& newest = mPoints[std::size_t(mHead)];
        if ((worldPosition - newest.Position).LengthSquared() <
            mSettings.MinVertexDistance * mSettings.MinVertexDistance)
        {
            // Too close for a new point: the head follows the object (keeping its stamp, so a
            // resting trail shrinks away).
            if (mCount > 1)
                newest.Position = worldPosition;
            return;
        }
    }
    // In a full ring the next slot holds the oldest point, which is overwritten while the count
    // stays the same.
    mHead = (mHead + 1) % int(mPoints.size());
    mPoints[std::size_t(mHead)] = {worldPosition, now};
    mCount = std::min(mCount + 1, int(mPoints.size()));
}

void TrailRenderer::Draw(Renderer2D& renderer, const Affine2D& world)
{
    const double now = Time::TimeSinceStartup();
    Sample({world.tx, world.ty}, now);
    if (mCount < 2)
        return;
    // Scale the width with the object, so a trail on a scaled runner keeps its proportion.
    const float scale = std::sqrt(std::abs(world.Determinant()));
    const Color tint = GetColor();
    renderer.SetTransform({});
    auto widthAt = [&](int i)
    {
        // The early return for fewer than two points keeps this divisor above zero.
        float t = float(i) / float(mCount - 1);
        return (mSettings.StartWidth + (mSettings.EndWidth - mSettings.StartWidth) * t) * scale * 0.5f;
    };
    auto normalAt = [&](int i)
    {
        // Neighbours are clamped at the ends. Adjoining quads use the same normal and width at
        // their shared point, so their edges meet.
        Vec2 a = At(std::max(0, i - 1)).Position, b = At(std::min(mCount - 1, i + 1)).Position;
        return Perp((b - a).Normalized());
    };
    for (int i = 0; i + 1 < mCount; ++i)
    {
        Vec2 p0 = At(i).Position, p1 = At(i + 1).Position;
        Vec2 n0 = normalAt(i) * widthAt(i), n1 = normalAt(i + 1) * widthAt(i + 1);
        // Alpha is taken at the segment's middle: three points give t 0.25 and 0.75.
        float t = (float(i) + 0.5f) / float(mCount - 1);
        float alpha = mSettings.StartAlpha + (mSettings.EndAlpha - mSettings.StartAlpha) * t;
        Vec2 quad[4] = {p0 + n0, p1 + n1, p1 - n1, p0 - n0};
        renderer.FillPolygon(quad, tint.WithAlpha(tint.a * alpha));
    }
    renderer.SetTransform(world);
}
} // namespace loopway::engine
