/*
 * Records shapes in a list and replays them through a renderer, growing a bounding box as they are
 * added. Each builder call extends the box through Grow, stores its arguments in a Shape and
 * returns the sprite for chaining. Draw then reads the fields back by kind, so a builder and its
 * case in Draw must agree on what points, radius, radius2 and the angles hold.
 */
#include "engine/render/vector_sprite.h"

#include "engine/render/renderer_2d.h"

namespace loopway::engine
{
// Extends the box to hold a square reaching pad to each side of p. The box starts inverted at
// ±3.4e38, so the first call sets both corners; a sprite with no points keeps the inverted box.
void VectorSprite::Grow(Vec2 p, float pad)
{
    mMin = Min(mMin, p - Vec2{pad, pad});
    mMax = Max(mMax, p + Vec2{pad, pad});
}

VectorSprite& VectorSprite::FillPolygon(std::vector<Vec2> points, Color color)
{
    // Must run before the move below, which takes the points away.
    for (Vec2 p : points)
        Grow(p);
    mShapes.push_back({Kind::FillPolygon, color, std::move(points)});
    return *this;
}

VectorSprite& VectorSprite::StrokePolyline(std::vector<Vec2> points, bool closed, StrokeStyle style,
                                           Color color)
{
    for (Vec2 p : points)
        Grow(p, style.Width * 0.5f);
    Shape s{Kind::StrokePolyline, color, std::move(points)};
    s.closed = closed;
    s.stroke = style;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::FillCircle(Vec2 center, float radius, Color color)
{
    Grow(center, radius);
    Shape s{Kind::FillCircle, color, {center}};
    s.radius = radius;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::StrokeCircle(Vec2 center, float radius, StrokeStyle style, Color color)
{
    Grow(center, radius + style.Width * 0.5f);
    Shape s{Kind::StrokeCircle, color, {center}};
    s.radius = radius;
    s.stroke = style;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::FillRing(Vec2 center, float innerRadius, float outerRadius, Color color)
{
    Grow(center, outerRadius);
    Shape s{Kind::FillRing, color, {center}};
    // radius holds the inner edge and radius2 the outer, the order in which Draw passes them.
    s.radius = innerRadius;
    s.radius2 = outerRadius;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::FillRoundedRect(Vec2 min, Vec2 max, float cornerRadius, Color color)
{
    Grow(min);
    Grow(max);
    Shape s{Kind::FillRoundedRect, color, {min, max}};
    s.radius = cornerRadius;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::StrokeRoundedRect(Vec2 min, Vec2 max, float cornerRadius, StrokeStyle style,
                                              Color color)
{
    Grow(min, style.Width * 0.5f);
    Grow(max, style.Width * 0.5f);
    Shape s{Kind::StrokeRoundedRect, color, {min, max}};
    s.radius = cornerRadius;
    s.stroke = style;
    mShapes.push_back(std::move(s));
    return *this;
}

VectorSprite& VectorSprite::StrokeArc(Vec2 center, float radius, float startAngle, float endAngle,
                                      StrokeStyle style, Color color)
{
    // Counts the whole circle whatever the angles: radius 1 and width 0.2 extend the box 1.1 from
    // the centre even for a quarter arc.
    Grow(center, radius + style.Width * 0.5f);
    Shape s{Kind::StrokeArc, color, {center}};
    s.radius = radius;
    s.angle0 = startAngle;
    s.angle1 = endAngle;
    s.stroke = style;
    mShapes.push_back(std::move(s));
    return *this;
}

void VectorSprite::Draw(Renderer2D& r, Color tint) const
{
    for (const Shape& s : mShapes)
    {
        Color c = s.color * tint;
        // Tested on the tinted colour, so a shape faded out by the tint costs no renderer call.
        if (c.a <= 0)
            continue;
        // A new Kind needs a case here, or its shapes are silently not drawn.
        switch (s.kind)
        {
        case Kind::FillPolygon:
            r.FillPolygon(s.points, c);
            break;
        case Kind::StrokePolyline:
            r.StrokePolyline(s.points, s.closed, s.stroke, c);
            break;
        case Kind::FillCircle:
            r.FillCircle(s.points[0], s.radius, c);
            break;
        case Kind::StrokeCircle:
            r.StrokeCircle(s.points[0], s.radius, s.stroke, c);
            break;
        case Kind::FillRing:
            r.FillRing(s.points[0], s.radius, s.radius2, c);
            break;
        case Kind::FillRoundedRect:
            r.FillRoundedRect(s.points[0], s.points[1], s.radius, c);
            break;
        case Kind::StrokeRoundedRect:
            r.StrokeRoundedRect(s.points[0], s.points[1], s.radius, s.stroke, c);
            break;
        case Kind::StrokeArc:
            r.StrokeArc(s.points[0], s.radius, s.angle0, s.angle1, s.stroke, c);
            break;
        }
    }
}
} // namespace loopway::engine
