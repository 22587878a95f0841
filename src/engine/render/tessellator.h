#pragma once
// Turns vector shapes into triangles: filled simple polygons (convex or concave, by ear clipping),
// circles, sectors, arcs and rings, stroked polylines with miter/bevel/round joins and
// butt/square/round caps, rounded rectangles and quads.
//
// Anti-aliasing is geometric, as vector UIs do it: every outline gets a fringe one pixel wide whose
// outer vertices are transparent, inset by half a pixel inside the shape and outset by half a pixel
// outside it. The pixel size comes from SetPixelsPerUnit, so edges stay one pixel soft at any
// density. Shapes are given in local units and placed by the current transform; the fringe and the
// curve subdivision are worked out after the transform, in world units.
//
// Output is appended to a Geometry; the tessellator's scratch buffers keep their capacity, so a
// warmed-up frame allocates nothing.

#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace loopway::engine
{
/// The vertex of every 2D draw: position, texture coordinate and an RGBA8 colour (straight alpha).
struct Vertex2D
{
    Vec2 Position;
    Vec2 TexCoord;
    std::uint32_t Color = 0xffffffffu; // r in the lowest byte
};

/// Packs a 0..1 colour into RGBA8 (r in the lowest byte), clamping.
std::uint32_t PackColor(Color color);
Color UnpackColor(std::uint32_t packed);
/// Layout of Vertex2D: "aPosition" (vec2), "aTexCoord" (vec2), "aColor" (normalised bytes).
const VertexLayout& Vertex2DLayout();

/// Triangles in 32-bit indices (the batcher rebases them into 16-bit draws).
struct Geometry
{
    std::vector<Vertex2D> Vertices;
    std::vector<std::uint32_t> Indices;
    void Clear()
    {
        Vertices.clear();
        Indices.clear();
    }
};

enum class LineJoin : std::uint8_t
{
    Miter, // falls back to Bevel beyond the miter limit
    Bevel,
    Round,
};

enum class LineCap : std::uint8_t
{
    Butt,
    Square,
    Round,
};

struct StrokeStyle
{
    float Width = 0.05f; // local units (scaled by the transform)
    LineJoin Join = LineJoin::Round;
    LineCap Cap = LineCap::Round;
    float MiterLimit = 4; // longest miter, in half widths
};

class Tessellator
{
  public:
    Tessellator();

    /// Sets the pixel size: fringe width (when anti-aliasing) and curve tolerance follow from it.
    void SetPixelsPerUnit(float pixelsPerUnit, bool antiAlias = true);
    float PixelsPerUnit() const { return mPixelsPerUnit; }
    /// Fringe width in world units; 0 when anti-aliasing is off.
    float AntiAliasWidth() const { return mAntiAlias; }
    void SetTransform(const Affine2D& transform) { mTransform = transform; }
    const Affine2D& Transform() const { return mTransform; }

    // Each returns false (and appends nothing) for degenerate input: fewer than 3 distinct points,
    // zero area, non-positive radius or width.

    /// A simple polygon, either winding, convex or concave (self-intersecting outlines are filled
    /// as well as ear clipping manages, without crashing).
    bool FillPolygon(Geometry& out, std::span<const Vec2> points, Color color);
    bool FillCircle(Geometry& out, Vec2 center, float radius, Color color);
    /// A pie slice from startAngle to endAngle (radians, counter-clockwise).
    bool FillSector(Geometry& out, Vec2 center, float radius, float startAngle, float endAngle, Color color);
    /// The full band between two radii (use StrokeArc for part of one).
    bool FillRing(Geometry& out, Vec2 center, float innerRadius, float outerRadius, Color color);
    bool FillRoundedRect(Geometry& out, Vec2 min, Vec2 max, float cornerRadius, Color color);

    /// Where the last fill put its parts, when the latest appended triangles are a fill's: its
    /// interior (full colour, the outline's first InteriorVertices vertices) follows its fringe.
    struct FillParts
    {
        std::size_t VertexBegin = 0, InteriorVertices = 0;
        std::size_t IndexBegin = 0, InteriorIndexBegin = 0, IndexEnd = 0;
    };
    /// The last fill's parts, or nullopt when the geometry's end is not a fill's.
    std::optional<FillParts> LastFill(const Geometry& out) const
    {
        if (mLastFill.IndexEnd == 0 || mLastFill.IndexEnd != out.Indices.size())
            return std::nullopt;
        return mLastFill;
    }
    /// Forgets the last fill: called before each shape, so a later one cannot pass for it.
    void ForgetFill() { mLastFill = {}; }

    bool StrokePolyline(Geometry& out, std::span<const Vec2> points, bool closed, const StrokeStyle& style,
                        Color color);
    /// An arc of a circle; a sweep of 2π or more is a closed ring.
    bool StrokeArc(Geometry& out, Vec2 center, float radius, float startAngle, float endAngle,
                   const StrokeStyle& style, Color color);
    bool StrokeCircle(Geometry& out, Vec2 center, float radius, const StrokeStyle& style, Color color)
    {
        return StrokeArc(out, center, radius, 0, 2 * PI, style, color);
    }
    bool StrokeRoundedRect(Geometry& out, Vec2 min, Vec2 max, float cornerRadius, const StrokeStyle& style,
                           Color color);

    /// A textured rectangle (no fringe: textures carry their own edges). uv per corner:
    /// (uvMin.x, uvMin.y) at min, (uvMax.x, uvMax.y) at max.
    void Quad(Geometry& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color);

    /// Segments for a full circle of this world radius at the current pixel size.
    int CircleSegments(float worldRadius) const;

  private:
    struct Section
    {
        Vec2 C, L, R; // centre and offset directions of the left and right edges
        float Alpha;
    };
    bool FillWorldPath(Geometry& out, std::span<const Vec2> world, Color color);
    FillParts mLastFill;
    bool StrokeWorldPath(Geometry& out, std::span<const Vec2> world, bool closed, float width,
                         const StrokeStyle& style, Color color);
    void AddJoin(Vec2 p, Vec2 d0, Vec2 d1, float len0, float len1, float outerHalf, const StrokeStyle& style);
    void AddCap(Vec2 p, Vec2 d, bool atStart, float outerHalf, float halfWidth, LineCap cap);
    void AppendArcPoints(std::vector<Vec2>& points, Vec2 center, float radius, float start, float end,
                         bool closed) const;
    void TransformLocal(); // mLocal -> mWorld
    float TransformScale() const;

    float mPixelsPerUnit = 100;
    float mAntiAlias = 0.01f;
    float mTolerance = 0.0025f;
    Affine2D mTransform;
    std::vector<Vec2> mLocal, mWorld, mClean, mNormals;
    std::vector<std::uint32_t> mRing;
    std::vector<Section> mSections;
};
} // namespace loopway::engine
