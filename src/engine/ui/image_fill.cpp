#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
void RectOutline(const Rect& r, FillPolygon& out)
{
    out.Count = 0;
    out.Add(r.Min);
    out.Add({r.Max.x, r.Min.y});
    out.Add(r.Max);
    out.Add({r.Min.x, r.Max.y});
}

void RoundedRectOutline(const Rect& r, float cornerRadius, FillPolygon& out)
{
    const Vec2 size = r.Size();
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
    if (radius <= 0)
    {
        RectOutline(r, out);
        return;
    }
    out.Count = 0;
    const Vec2 centres[4] = {{r.Max.x - radius, r.Min.y + radius},
                             {r.Max.x - radius, r.Max.y - radius},
                             {r.Min.x + radius, r.Max.y - radius},
                             {r.Min.x + radius, r.Min.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
    {
        const float start = -0.5f * PI + float(corner) * 0.5f * PI;
        for (int i = 0; i <= OUTLINE_ARC_SEGMENTS; ++i)
        {
            const float a = start + 0.5f * PI * float(i) / float(OUTLINE_ARC_SEGMENTS);
            out.Add(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
}

void EllipseOutline(const Rect& r, FillPolygon& out)
{
    out.Count = 0;
    const Vec2 c = r.Center(), half = r.Size() * 0.5f;
    const int n = OUTLINE_ARC_SEGMENTS * 4;
    for (int i = 0; i < n; ++i)
    {
        const float a = 2 * PI * float(i) / float(n);
        out.Add(c + Vec2{std::cos(a) * half.x, std::sin(a) * half.y});
    }
}

namespace
{
/// Keeps the part of a convex polygon where dot(p, normal) <= limit.
void ClipHalfPlane(const FillPolygon& in, Vec2 normal, float limit, FillPolygon& out)
{
    out.Count = 0;
    for (std::size_t i = 0; i < in.Count; ++i)
    {
        const Vec2 a = in.Points[i], b = in.Points[(i + 1) % in.Count];
        const float da = Dot(a, normal) - limit, db = Dot(b, normal) - limit;
        if (da <= 0)
            out.Add(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            out.Add(a + (b - a) * (da / (da - db)));
    }
}

/// Where a ray from an interior point leaves a convex polygon.
Vec2 RayExit(const FillPolygon& poly, Vec2 origin, Vec2 dir)
{
    float best = 0;
    for (std::size_t i = 0; i < poly.Count; ++i)
    {
        const Vec2 a = poly.Points[i], b = poly.Points[(i + 1) % poly.Count];
        const Vec2 e = b - a;
        const float denom = Cross(dir, e);
        if (std::fabs(denom) < 1e-12f)
            continue;
        const float t = Cross(a - origin, e) / denom;   // distance along dir
        const float u = Cross(a - origin, dir) / denom; // position along the edge
        if (t >= 0 && u >= -1e-5f && u <= 1 + 1e-5f)
            best = std::max(best, t);
    }
    return origin + dir * best;
}

float WrapAngle(float a)
{
    a = std::fmod(a, 2 * PI);
    return a < 0 ? a + 2 * PI : a;
}
} // namespace

void ApplyFill(const FillPolygon& outline, const Rect& rect, FillMethod method, FillOrigin origin,
               bool clockwise, float amount, FillPolygon& out)
{
    out.Count = 0;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || outline.Count < 3)
        return;
    if (amount >= 1)
    {
        out = outline;
        return;
    }
    const Vec2 size = rect.Size();
    switch (method)
    {
    case FillMethod::Horizontal:
        if (origin == FillOrigin::Right)
            ClipHalfPlane(outline, {-1, 0}, -(rect.Max.x - size.x * amount), out);
        else
            ClipHalfPlane(outline, {1, 0}, rect.Min.x + size.x * amount, out);
        return;
    case FillMethod::Vertical:
        if (origin == FillOrigin::Top)
            ClipHalfPlane(outline, {0, -1}, -(rect.Max.y - size.y * amount), out);
        else
            ClipHalfPlane(outline, {0, 1}, rect.Min.y + size.y * amount, out);
        return;
    case FillMethod::Radial360:
        break;
    }

    // Radial: angles measured from the origin direction in the sweep direction. The sweep is taken
    // in the rect's unit square (so a quarter fill of a wide rect covers a quarter of its area).
    const Vec2 centre = rect.Center();
    const Vec2 half{std::max(size.x * 0.5f, 1e-6f), std::max(size.y * 0.5f, 1e-6f)};
    float start = 0;
    switch (origin)
    {
    case FillOrigin::Right:
        start = 0;
        break;
    case FillOrigin::Top:
        start = 0.5f * PI;
        break;
    case FillOrigin::Left:
        start = PI;
        break;
    case FillOrigin::Bottom:
        start = 1.5f * PI;
        break;
    }
    const float direction = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2 * PI;
    auto relative = [&](Vec2 p)
    {
        const Vec2 q = p - centre;
        const float a = std::atan2(q.y / half.y, q.x / half.x);
        return WrapAngle(direction * (a - start));
    };
    auto rayAt = [&](float rel)
    {
        const float a = start + direction * rel;
        const Vec2 dir = Vec2{std::cos(a) * half.x, std::sin(a) * half.y}.Normalized();
        return RayExit(outline, centre, dir);
    };

    // Outline points inside the sweep, in sweep order (the outline is convex around the centre, so
    // walking it in the sweep direction visits them in order of their relative angle).
    std::array<float, FillPolygon::CAPACITY> rel{};
    std::array<Vec2, FillPolygon::CAPACITY> inside{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < outline.Count && n < FillPolygon::CAPACITY; ++i)
    {
        const float r = relative(outline.Points[i]);
        if (r > 1e-6f && r < sweep - 1e-6f)
        {
            rel[n] = r;
            inside[n++] = outline.Points[i];
        }
    }
    // Insertion sort by relative angle: n is small and this allocates nothing.
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && rel[j - 1] > rel[j]; --j)
        {
            std::swap(rel[j - 1], rel[j]);
            std::swap(inside[j - 1], inside[j]);
        }
    out.Add(centre);
    out.Add(rayAt(0));
    for (std::size_t i = 0; i < n && out.Count + 1 < FillPolygon::CAPACITY; ++i)
        out.Add(inside[i]);
    out.Add(rayAt(sweep));
}

float PolygonArea(const FillPolygon& polygon)
{
    float twice = 0;
    for (std::size_t i = 0; i < polygon.Count; ++i)
        twice += Cross(polygon.Points[i], polygon.Points[(i + 1) % polygon.Count]);
    return twice * 0.5f;
}
} // namespace loopway::engine
