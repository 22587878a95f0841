#pragma once
// Outline geometry of UI images: the base outlines (rectangle, rounded rectangle, ellipse) and the
// part of an outline a fill amount leaves. Fixed-capacity polygons, so drawing allocates nothing.

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace loopway::engine
{
enum class FillMethod : std::uint8_t
{
    Horizontal, // a bar growing from the left or right edge
    Vertical,   // a bar growing from the bottom or top edge
    Radial360,  // a sweep around the centre, starting at the origin edge
};

/// Where a fill starts: Left/Right for horizontal, Bottom/Top for vertical, any for radial.
enum class FillOrigin : std::uint8_t
{
    Left,
    Right,
    Bottom,
    Top,
};

/// A polygon of at most CAPACITY points.
struct FillPolygon
{
    static constexpr std::size_t CAPACITY = 160;
    std::array<Vec2, CAPACITY> Points{};
    std::size_t Count = 0;
    void Add(Vec2 p)
    {
        if (Count < CAPACITY)
            Points[Count++] = p;
    }
};

/// Corner arcs of a rounded outline use this many segments each; ellipses use 4 × this.
constexpr int OUTLINE_ARC_SEGMENTS = 12;

/// The counter-clockwise outline of a rectangle.
void RectOutline(const Rect& rect, FillPolygon& out);
/// A rectangle with rounded corners (radius clamped to half the shorter side).
void RoundedRectOutline(const Rect& rect, float cornerRadius, FillPolygon& out);
/// The ellipse inscribed in the rectangle.
void EllipseOutline(const Rect& rect, FillPolygon& out);

/// The part of a convex outline, centred in rect, that a fill of amount (0..1) covers. Radial
/// fills sweep from the origin edge's middle, clockwise or not; the result then starts with the
/// centre and is star-shaped around it (a fan from point 0 covers it).
void ApplyFill(const FillPolygon& outline, const Rect& rect, FillMethod method, FillOrigin origin,
               bool clockwise, float amount, FillPolygon& out);

/// Area of a simple polygon (positive for counter-clockwise).
float PolygonArea(const FillPolygon& polygon);
} // namespace loopway::engine
