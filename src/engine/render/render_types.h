#pragma once
// Value types of the drawing model: handles, formats, rectangles, vertex layouts and the counters
// every device keeps. Handles are small integers; 0 is never a live object.

#include "engine/core/math.h"

#include <cstdint>
#include <span>

namespace loopway::engine
{
/// A texture owned by a RenderDevice (also the colour texture of a render target).
struct TextureHandle
{
    std::uint32_t Id = 0;
    constexpr bool IsValid() const { return Id != 0; }
    constexpr bool operator==(const TextureHandle&) const = default;
};

/// An offscreen colour buffer (texture + framebuffer). The invalid handle means the window.
struct RenderTargetHandle
{
    std::uint32_t Id = 0;
    constexpr bool IsValid() const { return Id != 0; }
    constexpr bool operator==(const RenderTargetHandle&) const = default;
};

/// A linked vertex + fragment program.
struct ShaderHandle
{
    std::uint32_t Id = 0;
    constexpr bool IsValid() const { return Id != 0; }
    constexpr bool operator==(const ShaderHandle&) const = default;
};

/// A vertex or index buffer whose contents are rewritten freely.
struct BufferHandle
{
    std::uint32_t Id = 0;
    constexpr bool IsValid() const { return Id != 0; }
    constexpr bool operator==(const BufferHandle&) const = default;
};

/// Texel formats. The single-channel formats exist because GLES 2 has no R8: Alpha8 samples as
/// (0, 0, 0, a), Luminance8 as (l, l, l, 1).
enum class TextureFormat : std::uint8_t
{
    Rgba8,
    Alpha8,
    Luminance8,
};
constexpr int BytesPerPixel(TextureFormat format)
{
    return format == TextureFormat::Rgba8 ? 4 : 1;
}

enum class TextureFilter : std::uint8_t
{
    Point,
    Linear,
};

enum class TextureWrap : std::uint8_t
{
    Clamp,
    Repeat,
};

struct TextureDesc
{
    int Width = 0;
    int Height = 0;
    TextureFormat Format = TextureFormat::Rgba8;
    TextureFilter Filter = TextureFilter::Linear;
    TextureWrap Wrap = TextureWrap::Clamp;
};

/// Integer rectangle in pixels; origin at the bottom-left of the target, as GL counts.
struct RectInt
{
    int X = 0, Y = 0, Width = 0, Height = 0;
    constexpr bool operator==(const RectInt&) const = default;
    constexpr bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    constexpr bool Contains(const RectInt& o) const
    {
        return o.X >= X && o.Y >= Y && o.X + o.Width <= X + Width && o.Y + o.Height <= Y + Height;
    }
};

/// How a fragment is combined with what the target holds. Alpha writes premultiplied colour into
/// offscreen targets (colour · a, alpha accumulated), so show a render texture with Premultiplied.
enum class BlendMode : std::uint8_t
{
    Opaque,
    Alpha,
    Premultiplied,
    Additive,
};

enum class BufferKind : std::uint8_t
{
    Vertex,
    Index, // 16-bit indices: GLES 2 has no 32-bit indices without an extension
};

enum class AttributeType : std::uint8_t
{
    Float,
    UnsignedByteNormalized,
};

/// One named vertex attribute; names match the shader's `attribute` declarations.
struct VertexAttribute
{
    const char* Name = "";
    int Components = 0;
    AttributeType Type = AttributeType::Float;
    int Offset = 0;
};

/// Interleaved vertex layout. The attribute list must outlive every draw that uses it (static data).
struct VertexLayout
{
    int Stride = 0;
    std::span<const VertexAttribute> Attributes;
};

/// Column-major 4×4 matrix, as GLSL expects.
struct Mat4
{
    float M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Orthographic projection of the box [left, right] × [bottom, top] onto clip space.
    static Mat4 Orthographic(float left, float right, float bottom, float top)
    {
        Mat4 r;
        r.M[0] = 2.0f / (right - left);
        r.M[5] = 2.0f / (top - bottom);
        r.M[10] = -1;
        r.M[12] = -(right + left) / (right - left);
        r.M[13] = -(top + bottom) / (top - bottom);
        return r;
    }
    Vec2 TransformPoint(Vec2 p) const
    {
        return {M[0] * p.x + M[4] * p.y + M[12], M[1] * p.x + M[5] * p.y + M[13]};
    }
};

/// What a device has done. Tests check redraw contracts with these (uploads per progress step,
/// draw calls per batch) instead of timings.
struct RenderStats
{
    std::uint64_t TextureUploads = 0; // creations with data and sub-rectangle updates
    std::uint64_t UploadedBytes = 0;
    std::uint64_t RenderTargetSwitches = 0; // changes of the bound target (window included)
    std::uint64_t DrawCalls = 0;
    std::uint64_t Vertices = 0; // vertices referenced by draw calls
    std::uint64_t Indices = 0;
    std::uint64_t Clears = 0;
    std::uint64_t ShaderBuilds = 0; // programs compiled and linked
    /// Pixels covered by clears and triangles, overdraw included; counted only while the device
    /// measures fill (RenderDevice::SetMeasureFill).
    std::uint64_t FilledPixels = 0;
    constexpr bool operator==(const RenderStats&) const = default;
};
} // namespace loopway::engine
