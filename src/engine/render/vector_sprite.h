#pragma once
// A sprite drawn from vector shapes in sprite units, so it stays crisp at any pixel density.
// Shared between a template and its clones (it is immutable once built).

#include "engine/core/math.h"
#include "engine/render/tessellator.h"

#include <memory>
#include <vector>

namespace loopway::engine
{
class Renderer2D;

class VectorSprite
{
  public:
    enum class Kind : std::uint8_t
    {
        FillPolygon,
        StrokePolyline,
        FillCircle,
        StrokeCircle,
        FillRing,
        FillRoundedRect,
        StrokeRoundedRect,
        StrokeArc,
    };
    struct Shape
    {
        Kind kind;
        Color color;
        std::vector<Vec2> points; // polygon / polyline points; [0] = centre, [1] = min/max for others
        float radius = 0, radius2 = 0, angle0 = 0, angle1 = 0;
        bool closed = false;
        StrokeStyle stroke;
    };

    VectorSprite& FillPolygon(std::vector<Vec2> points, Color color);
    VectorSprite& StrokePolyline(std::vector<Vec2> points, bool closed, StrokeStyle style, Color color);
    VectorSprite& FillCircle(Vec2 center, float radius, Color color);
    VectorSprite& StrokeCircle(Vec2 center, float radius, StrokeStyle style, Color color);
    VectorSprite& FillRing(Vec2 center, float innerRadius, float outerRadius, Color color);
    VectorSprite& FillRoundedRect(Vec2 min, Vec2 max, float cornerRadius, Color color);
    VectorSprite& StrokeRoundedRect(Vec2 min, Vec2 max, float cornerRadius, StrokeStyle style, Color color);
    VectorSprite& StrokeArc(Vec2 center, float radius, float startAngle, float endAngle, StrokeStyle style,
                            Color color);

    /// Draws every shape with the renderer's current transform, each colour multiplied by tint.
    void Draw(Renderer2D& renderer, Color tint) const;
    /// Smallest box around every shape (strokes included), in sprite units.
    Vec2 BoundsMin() const { return mMin; }
    Vec2 BoundsMax() const { return mMax; }
    const std::vector<Shape>& Shapes() const { return mShapes; }

  private:
    void Grow(Vec2 p, float pad = 0);
    std::vector<Shape> mShapes;
    Vec2 mMin{3.4e38f, 3.4e38f}, mMax{-3.4e38f, -3.4e38f};
};

using VectorSpritePtr = std::shared_ptr<const VectorSprite>;
} // namespace loopway::engine
