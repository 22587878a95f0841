#include "engine/render/tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace loopway::engine
{
namespace
{
constexpr VertexAttribute VERTEX_2D_ATTRIBUTES[] = {
    {"aPosition", 2, AttributeType::Float, int(offsetof(Vertex2D, Position))},
    {"aTexCoord", 2, AttributeType::Float, int(offsetof(Vertex2D, TexCoord))},
    {"aColor", 4, AttributeType::UnsignedByteNormalized, int(offsetof(Vertex2D, Color))},
};
constexpr VertexLayout VERTEX_2D_LAYOUT{int(sizeof(Vertex2D)), VERTEX_2D_ATTRIBUTES};

std::uint32_t ToByte(float v)
{
    return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

float SignedArea(std::span<const Vec2> p)
{
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += Cross(p[j], p[i]);
    return a * 0.5f;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    // Inclusive of edges, so a reflex vertex on an ear's edge blocks that ear.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

void AddTriangle(Geometry& out, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    out.Indices.push_back(a);
    out.Indices.push_back(b);
    out.Indices.push_back(c);
}

void AddQuadIndices(Geometry& out, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    AddTriangle(out, a, b, c);
    AddTriangle(out, a, c, d);
}

Vec2 Rotate(Vec2 v, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace

std::uint32_t PackColor(Color c)
{
    return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24);
}

Color UnpackColor(std::uint32_t p)
{
    return {float(p & 0xff) / 255.0f, float((p >> 8) & 0xff) / 255.0f, float((p >> 16) & 0xff) / 255.0f,
            float(p >> 24) / 255.0f};
}

const VertexLayout& Vertex2DLayout()
{
    return VERTEX_2D_LAYOUT;
}

Tessellator::Tessellator()
{
    mLocal.reserve(256);
    mWorld.reserve(256);
    mClean.reserve(256);
    mNormals.reserve(256);
    mRing.reserve(256);
    mSections.reserve(512);
    SetPixelsPerUnit(100);
}

void Tessellator::SetPixelsPerUnit(float pixelsPerUnit, bool antiAlias)
{
    mPixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    mAntiAlias = antiAlias ? 1.0f / mPixelsPerUnit : 0.0f;
    mTolerance = 0.25f / mPixelsPerUnit; // a quarter pixel of chord error is invisible
}

int Tessellator::CircleSegments(float worldRadius) const
{
    if (worldRadius <= mTolerance)
        return 8;
    float step = 2 * std::acos(std::max(-1.0f, 1 - mTolerance / worldRadius));
    int n = int(std::ceil(2 * PI / std::max(step, 1e-4f)));
    return std::clamp(n, 8, 1024);
}

float Tessellator::TransformScale() const
{
    return std::sqrt(std::fabs(mTransform.Determinant()));
}

void Tessellator::TransformLocal()
{
    mWorld.clear();
    for (Vec2 p : mLocal)
        mWorld.push_back(mTransform.Apply(p));
}

void Tessellator::AppendArcPoints(std::vector<Vec2>& points, Vec2 center, float radius, float start,
                                  float end, bool closed) const
{
    float sweep = end - start;
    float worldRadius = radius * TransformScale();
    int n = std::max(1, int(std::ceil(float(CircleSegments(worldRadius)) * std::fabs(sweep) / (2 * PI))));
    int count = closed ? n : n + 1; // a closed ring does not repeat its first point
    for (int i = 0; i < count; ++i)
    {
        float a = start + sweep * float(i) / float(n);
        points.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
}

// --- Fills ------------------------------------------------------------------------------------

bool Tessellator::FillPolygon(Geometry& out, std::span<const Vec2> points, Color color)
{
    mLocal.assign(points.begin(), points.end());
    TransformLocal();
    return FillWorldPath(out, mWorld, color);
}

bool Tessellator::FillCircle(Geometry& out, Vec2 center, float radius, Color color)
{
    if (!(radius > 0))
        return false;
    mLocal.clear();
    AppendArcPoints(mLocal, center, radius, 0, 2 * PI, true);
    TransformLocal();
    return FillWorldPath(out, mWorld, color);
}

bool Tessellator::FillSector(Geometry& out, Vec2 center, float radius, float startAngle, float endAngle,
                             Color color)
{
    if (!(radius > 0) || endAngle == startAngle)
        return false;
    if (std::fabs(endAngle - startAngle) >= 2 * PI)
        return FillCircle(out, center, radius, color);
    mLocal.clear();
    mLocal.push_back(center);
    AppendArcPoints(mLocal, center, radius, startAngle, endAngle, false);
    TransformLocal();
    return FillWorldPath(out, mWorld, color);
}

bool Tessellator::FillRing(Geometry& out, Vec2 center, float innerRadius, float outerRadius, Color color)
{
    if (!(outerRadius > innerRadius) || innerRadius < 0)
        return false;
    if (innerRadius == 0)
        return FillCircle(out, center, outerRadius, color);
    StrokeStyle style;
    style.Width = outerRadius - innerRadius;
    return StrokeArc(out, center, (innerRadius + outerRadius) * 0.5f, 0, 2 * PI, style, color);
}

bool Tessellator::FillRoundedRect(Geometry& out, Vec2 min, Vec2 max, float cornerRadius, Color color)
{
    Vec2 size = max - min;
    if (!(size.x > 0 && size.y > 0))
        return false;
    float r = std::clamp(cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
    mLocal.clear();
    if (r <= 0)
    {
        mLocal.insert(mLocal.end(), {min, {max.x, min.y}, max, {min.x, max.y}});
    }
    else
    {
        AppendArcPoints(mLocal, {max.x - r, min.y + r}, r, -0.5f * PI, 0, false);
        AppendArcPoints(mLocal, {max.x - r, max.y - r}, r, 0, 0.5f * PI, false);
        AppendArcPoints(mLocal, {min.x + r, max.y - r}, r, 0.5f * PI, PI, false);
        AppendArcPoints(mLocal, {min.x + r, min.y + r}, r, PI, 1.5f * PI, false);
    }
    TransformLocal();
    return FillWorldPath(out, mWorld, color);
}

bool Tessellator::FillWorldPath(Geometry& out, std::span<const Vec2> world, Color color)
{
    // Drop repeated points (also a closing point equal to the first): they have no edge normal.
    mClean.clear();
    const float eps2 = 1e-12f;
    for (Vec2 p : world)
        if (mClean.empty() || (p - mClean.back()).LengthSquared() > eps2)
            mClean.push_back(p);
    while (mClean.size() > 1 && (mClean.front() - mClean.back()).LengthSquared() <= eps2)
        mClean.pop_back();
    const size_t n = mClean.size();
    if (n < 3)
        return false;
    float area = SignedArea(mClean);
    if (std::fabs(area) < 1e-12f)
        return false;
    if (area < 0)
        std::reverse(mClean.begin(), mClean.end()); // work counter-clockwise from here on

    const auto base = std::uint32_t(out.Vertices.size());
    const std::uint32_t packed = PackColor(color);
    const bool aa = mAntiAlias > 0;
    const size_t indicesBefore = out.Indices.size();
    size_t interiorTriangles = 0;

    // Interior vertices (inset by half a pixel when anti-aliasing), then the transparent rim.
    if (aa)
    {
        mNormals.clear();
        for (size_t i = 0; i < n; ++i)
        {
            Vec2 prev = mClean[(i + n - 1) % n], cur = mClean[i], next = mClean[(i + 1) % n];
            Vec2 n0 = Perp(cur - prev).Normalized() * -1.0f; // outward for counter-clockwise
            Vec2 n1 = Perp(next - cur).Normalized() * -1.0f;
            Vec2 m = (n0 + n1) * 0.5f;
            float len2 = m.LengthSquared();
            // Miter: 1/cos of half the angle, capped so a spike does not shoot the fringe far away.
            m = len2 > 1e-6f ? m * std::min(1.0f / len2, 4.0f) : n0;
            mNormals.push_back(m);
        }
        const float half = mAntiAlias * 0.5f;
        for (size_t i = 0; i < n; ++i)
            out.Vertices.push_back({mClean[i] - mNormals[i] * half, {}, packed});
        const std::uint32_t clear = packed & 0x00ffffffu;
        for (size_t i = 0; i < n; ++i)
            out.Vertices.push_back({mClean[i] + mNormals[i] * half, {}, clear});
        for (size_t i = 0; i < n; ++i)
        {
            auto a = std::uint32_t(i), b = std::uint32_t((i + 1) % n);
            AddQuadIndices(out, base + a, base + b, base + std::uint32_t(n) + b, base + std::uint32_t(n) + a);
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            out.Vertices.push_back({mClean[i], {}, packed});
    }

    // Convex outlines (circles, rounded rectangles, most obstacles) are a fan; the rest are ear
    // clipped over the un-inset outline. Either way the indices address the interior vertices.
    bool convex = true;
    for (size_t k = 0; k < n && convex; ++k)
        convex = Cross(mClean[(k + 1) % n] - mClean[k], mClean[(k + 2) % n] - mClean[(k + 1) % n]) >= 0;
    const size_t interiorBegin = out.Indices.size();
    if (convex)
    {
        for (size_t k = 1; k + 1 < n; ++k)
            AddTriangle(out, base, base + std::uint32_t(k), base + std::uint32_t(k + 1));
        mLastFill = {base, n, indicesBefore, interiorBegin, out.Indices.size()};
        return true;
    }
    mRing.clear();
    for (size_t i = 0; i < n; ++i)
        mRing.push_back(std::uint32_t(i));
    size_t guard = 0;
    size_t i = 0;
    while (mRing.size() > 3 && guard < n * n + 16)
    {
        ++guard;
        const size_t m = mRing.size();
        const size_t ip = (i + m - 1) % m, in = (i + 1) % m;
        Vec2 a = mClean[mRing[ip]], b = mClean[mRing[i]], c = mClean[mRing[in]];
        float cross = Cross(b - a, c - b);
        bool ear = cross > 0;
        if (ear)
        {
            for (size_t k = 0; k < m && ear; ++k)
            {
                if (k == ip || k == i || k == in)
                    continue;
                Vec2 p = mClean[mRing[k]];
                if (p == a || p == b || p == c)
                    continue;
                if (InTriangle(p, a, b, c))
                    ear = false;
            }
        }
        // A straight vertex adds nothing and can be dropped; after a full fruitless pass the outline
        // is not simple, and the current vertex is cut anyway so the loop always ends.
        if (ear || std::fabs(cross) < 1e-12f || guard > n * n)
        {
            if (std::fabs(cross) >= 1e-12f)
            {
                AddTriangle(out, base + mRing[ip], base + mRing[i], base + mRing[in]);
                ++interiorTriangles;
            }
            mRing.erase(mRing.begin() + std::ptrdiff_t(i));
            if (i >= mRing.size())
                i = 0;
            continue;
        }
        i = (i + 1) % m;
    }
    if (mRing.size() == 3)
    {
        Vec2 a = mClean[mRing[0]], b = mClean[mRing[1]], c = mClean[mRing[2]];
        if (std::fabs(Cross(b - a, c - b)) >= 1e-12f)
        {
            AddTriangle(out, base + mRing[0], base + mRing[1], base + mRing[2]);
            ++interiorTriangles;
        }
    }
    if (interiorTriangles == 0)
    {
        out.Vertices.resize(base);
        out.Indices.resize(indicesBefore);
        return false;
    }
    mLastFill = {base, n, indicesBefore, interiorBegin, out.Indices.size()};
    return true;
}

// --- Strokes ----------------------------------------------------------------------------------

bool Tessellator::StrokePolyline(Geometry& out, std::span<const Vec2> points, bool closed,
                                 const StrokeStyle& style, Color color)
{
    mLocal.assign(points.begin(), points.end());
    TransformLocal();
    return StrokeWorldPath(out, mWorld, closed, style.Width * TransformScale(), style, color);
}

bool Tessellator::StrokeArc(Geometry& out, Vec2 center, float radius, float startAngle, float endAngle,
                            const StrokeStyle& style, Color color)
{
    if (!(radius > 0) || startAngle == endAngle)
        return false;
    bool closed = std::fabs(endAngle - startAngle) >= 2 * PI - 1e-6f;
    mLocal.clear();
    AppendArcPoints(mLocal, center, radius, startAngle, closed ? startAngle + 2 * PI : endAngle, closed);
    TransformLocal();
    return StrokeWorldPath(out, mWorld, closed, style.Width * TransformScale(), style, color);
}

bool Tessellator::StrokeRoundedRect(Geometry& out, Vec2 min, Vec2 max, float cornerRadius,
                                    const StrokeStyle& style, Color color)
{
    Vec2 size = max - min;
    if (!(size.x > 0 && size.y > 0))
        return false;
    float r = std::clamp(cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
    mLocal.clear();
    if (r <= 0)
    {
        mLocal.insert(mLocal.end(), {min, {max.x, min.y}, max, {min.x, max.y}});
    }
    else
    {
        AppendArcPoints(mLocal, {max.x - r, min.y + r}, r, -0.5f * PI, 0, false);
        AppendArcPoints(mLocal, {max.x - r, max.y - r}, r, 0, 0.5f * PI, false);
        AppendArcPoints(mLocal, {min.x + r, max.y - r}, r, 0.5f * PI, PI, false);
        AppendArcPoints(mLocal, {min.x + r, min.y + r}, r, PI, 1.5f * PI, false);
    }
    TransformLocal();
    return StrokeWorldPath(out, mWorld, true, style.Width * TransformScale(), style, color);
}

void Tessellator::AddCap(Vec2 p, Vec2 d, bool atStart, float outerHalf, float halfWidth, LineCap cap)
{
    // d points out of the line, away from its body.
    Vec2 n = Perp(atStart ? -d : d); // left of travel
    const float aaHalf = mAntiAlias * 0.5f;
    if (cap == LineCap::Round)
    {
        // Chords across the half disc, from the diameter to the tip (reversed at the start), so
        // the band between consecutive chords covers the cap once.
        int steps = std::max(2, CircleSegments(outerHalf) / 4);
        for (int k = 0; k <= steps; ++k)
        {
            int kk = atStart ? steps - k : k;
            float a = 0.5f * PI * float(kk) / float(steps);
            Vec2 l = n * std::cos(a) + d * std::sin(a);
            Vec2 r = n * -std::cos(a) + d * std::sin(a);
            mSections.push_back({p, l, r, 1});
        }
        return;
    }
    Vec2 end = cap == LineCap::Square ? p + d * halfWidth : p;
    if (mAntiAlias > 0)
    {
        // The solid edge half a pixel inside the end, a transparent section half a pixel outside.
        Section solid{end - d * aaHalf, n, -n, 1};
        Section fade{end + d * aaHalf, n, -n, 0};
        if (atStart)
        {
            mSections.push_back(fade);
            mSections.push_back(solid);
        }
        else
        {
            mSections.push_back(solid);
            mSections.push_back(fade);
        }
        return;
    }
    mSections.push_back({end, n, -n, 1});
}

void Tessellator::AddJoin(Vec2 p, Vec2 d0, Vec2 d1, float len0, float len1, float outerHalf,
                          const StrokeStyle& style)
{
    Vec2 n0 = Perp(d0), n1 = Perp(d1);
    float cosTurn = Dot(n0, n1);
    float cross = Cross(d0, d1);
    Vec2 m = 1 + cosTurn > 1e-4f ? (n0 + n1) / (1 + cosTurn) : n0; // miter, length 1/cos(turn/2)
    if (std::fabs(cross) < 1e-5f && cosTurn > 0)
    {
        mSections.push_back({p, m, -m, 1});
        return;
    }
    float mLen = m.Length();
    if (style.Join == LineJoin::Miter && mLen <= style.MiterLimit)
    {
        mSections.push_back({p, m, -m, 1});
        return;
    }
    // The inner side meets at the miter point, kept within the shorter neighbouring segment.
    float innerMax = std::max(1.0f, std::min(len0, len1) / std::max(outerHalf, 1e-6f));
    Vec2 inner = mLen > innerMax ? m * (innerMax / mLen) : m;
    const bool leftTurn = cross > 0; // the outer side is then on the right
    if (style.Join == LineJoin::Round)
    {
        float turn = std::acos(std::clamp(cosTurn, -1.0f, 1.0f));
        int steps = std::max(1, int(std::ceil(float(CircleSegments(outerHalf)) * turn / (2 * PI))));
        for (int k = 0; k <= steps; ++k)
        {
            float a = turn * float(k) / float(steps);
            if (leftTurn)
                mSections.push_back({p, inner, Rotate(-n0, a), 1});
            else
                mSections.push_back({p, Rotate(n0, -a), -inner, 1});
        }
        return;
    }
    if (leftTurn)
    {
        mSections.push_back({p, inner, -n0, 1});
        mSections.push_back({p, inner, -n1, 1});
    }
    else
    {
        mSections.push_back({p, n0, -inner, 1});
        mSections.push_back({p, n1, -inner, 1});
    }
}

bool Tessellator::StrokeWorldPath(Geometry& out, std::span<const Vec2> world, bool closed, float width,
                                  const StrokeStyle& style, Color color)
{
    if (!(width > 0))
        return false;
    mClean.clear();
    const float eps2 = 1e-12f;
    for (Vec2 p : world)
        if (mClean.empty() || (p - mClean.back()).LengthSquared() > eps2)
            mClean.push_back(p);
    if (closed)
        while (mClean.size() > 1 && (mClean.front() - mClean.back()).LengthSquared() <= eps2)
            mClean.pop_back();
    const size_t n = mClean.size();
    if (n < 2 || (closed && n < 3))
        return false;

    const bool aa = mAntiAlias > 0;
    const float halfWidth = width * 0.5f;
    // A line thinner than the fringe keeps a one-pixel profile and fades by its width instead.
    const float coreHalf = aa ? std::max(0.0f, halfWidth - mAntiAlias * 0.5f) : halfWidth;
    const float outerHalf = aa ? coreHalf + mAntiAlias : halfWidth;
    const float alphaScale = aa ? std::min(1.0f, width / mAntiAlias) : 1.0f;

    mSections.clear();
    auto dir = [&](size_t a, size_t b, float& len)
    {
        Vec2 d = mClean[b] - mClean[a];
        len = d.Length();
        return d / len;
    };
    if (closed)
    {
        for (size_t i = 0; i < n; ++i)
        {
            float l0, l1;
            Vec2 d0 = dir((i + n - 1) % n, i, l0), d1 = dir(i, (i + 1) % n, l1);
            AddJoin(mClean[i], d0, d1, l0, l1, outerHalf, style);
        }
    }
    else
    {
        float l0, l1;
        Vec2 first = dir(0, 1, l0);
        AddCap(mClean[0], -first, true, outerHalf, halfWidth, style.Cap);
        for (size_t i = 1; i + 1 < n; ++i)
        {
            Vec2 d0 = dir(i - 1, i, l0), d1 = dir(i, i + 1, l1);
            AddJoin(mClean[i], d0, d1, l0, l1, outerHalf, style);
        }
        Vec2 last = dir(n - 2, n - 1, l1);
        AddCap(mClean[n - 1], last, false, outerHalf, halfWidth, style.Cap);
    }

    // Each section is [outer left, left, right, outer right] with anti-aliasing, else [left, right].
    const auto base = std::uint32_t(out.Vertices.size());
    const Color faded = color.WithAlpha(color.a * alphaScale);
    const std::uint32_t clear = PackColor(color) & 0x00ffffffu;
    const std::uint32_t perSection = aa ? 4 : 2;
    for (const Section& s : mSections)
    {
        std::uint32_t solid = PackColor(faded.WithAlpha(faded.a * s.Alpha));
        if (aa)
        {
            out.Vertices.push_back({s.C + s.L * outerHalf, {}, clear});
            out.Vertices.push_back({s.C + s.L * coreHalf, {}, solid});
            out.Vertices.push_back({s.C + s.R * coreHalf, {}, solid});
            out.Vertices.push_back({s.C + s.R * outerHalf, {}, clear});
        }
        else
        {
            out.Vertices.push_back({s.C + s.L * coreHalf, {}, solid});
            out.Vertices.push_back({s.C + s.R * coreHalf, {}, solid});
        }
    }
    const auto count = std::uint32_t(mSections.size());
    const std::uint32_t bands = closed ? count : count - 1;
    for (std::uint32_t k = 0; k < bands; ++k)
    {
        std::uint32_t a = base + k * perSection, b = base + ((k + 1) % count) * perSection;
        for (std::uint32_t j = 0; j + 1 < perSection; ++j)
            AddQuadIndices(out, a + j, a + j + 1, b + j + 1, b + j);
    }
    return true;
}

void Tessellator::Quad(Geometry& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color)
{
    const auto base = std::uint32_t(out.Vertices.size());
    const std::uint32_t packed = PackColor(color);
    out.Vertices.push_back({mTransform.Apply(min), uvMin, packed});
    out.Vertices.push_back({mTransform.Apply({max.x, min.y}), {uvMax.x, uvMin.y}, packed});
    out.Vertices.push_back({mTransform.Apply(max), uvMax, packed});
    out.Vertices.push_back({mTransform.Apply({min.x, max.y}), {uvMin.x, uvMax.y}, packed});
    AddQuadIndices(out, base, base + 1, base + 2, base + 3);
}
} // namespace loopway::engine
