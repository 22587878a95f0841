#pragma once
// Batched 2D drawing through a camera onto a RenderDevice: vector shapes with one-pixel
// anti-aliased edges, textured quads and polygons, meshes with their own material, and text.
//
// Use: Begin(camera) … draws … End(). Draws are kept until End, ordered by (layer, order, then
// submission), and consecutive draws with the same material, texture and blend mode go out as one
// draw call. Everything is placed by the current transform (local → world). Buffers keep their
// capacity, so a warmed-up frame allocates nothing (rich-text markup parsing excepted).
// Clipping: draws made while a clip rect is set are cut to it (a scissor rectangle per batch, so
// draws with different clips never share a draw call); the clip follows the draw through sorting.

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/tessellator.h"
#include "engine/render/text_layout.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace loopway::engine
{
class Renderer2D
{
  public:
    explicit Renderer2D(RenderDevice& device);
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    /// False when the built-in shaders failed to build (their errors were logged); draws then do nothing.
    bool IsReady() const
    {
        return mShapeMaterial.Shader().IsValid() && mMaskMaterial.Shader().IsValid() &&
               mColorMaterial.Shader().IsValid() && mDimmedShapeShader.IsValid();
    }
    RenderDevice& Device() { return mDevice; }

    /// Binds the camera's target, sets the viewport to all of it (the window: its game area, see
    /// SetWindowArea; clipped by scissor if given) and clears the whole target when the camera says so.
    void Begin(const Camera& camera, std::optional<RectInt> scissor = std::nullopt);
    /// The part of the window cameras drawing to the window use (a portrait column of a wide
    /// window); empty: the whole window.
    void SetWindowArea(RectInt area) { mWindowArea = area; }
    RectInt WindowArea() const { return mWindowArea; }
    /// The viewport Begin would set for this target (pixels of the target).
    RectInt ViewportOf(RenderTargetHandle target) const;
    /// The viewport Begin set (pixels of the target).
    RectInt Viewport() const { return mBounds; }
    /// Sorts, batches and submits everything drawn since Begin.
    void End();
    bool IsDrawing() const { return mDrawing; }

    void SetTransform(const Affine2D& transform) { mTessellator.SetTransform(transform); }
    const Affine2D& Transform() const { return mTessellator.Transform(); }
    /// Draws with a lower layer go under; within a layer, a lower order goes under.
    void SetSortOrder(int layer, int order = 0)
    {
        mLayer = layer;
        mOrder = order;
    }
    /// Draws that follow are cut to this axis-aligned world rectangle (within Begin's scissor);
    /// an empty rectangle hides them.
    void SetClipRect(Vec2 worldMin, Vec2 worldMax);
    /// Draws that follow are no longer clipped (beyond Begin's scissor).
    void ClearClipRect() { mClip = -1; }
    /// The pixel rectangle draws are cut to now, or nullopt when unclipped.
    std::optional<RectInt> ClipRect() const;
    /// Blend mode of the shapes that follow (Alpha by default).
    void SetBlendMode(BlendMode blend) { mBlend = blend; }
    void SetAntiAliasing(bool enabled);
    /// Draws that follow, and the clear of the next Begin, come out as if a layer of this colour and
    /// opacity (a) lay over them, without that layer being drawn (see DrawCommand::Dim); a = 0 ends
    /// it. Kept across Begin and End. Exact only for what CanDim accepts.
    void SetDimming(Color over) { mDim = over.a > 0 ? over : Color{}; }
    Color Dimming() const { return mDim; }
    /// True when draws with this material and blend mode can be dimmed that way: the built-in
    /// programs, and blending that puts the source "over" the target (not additive).
    bool CanDim(const Material& material, BlendMode blend) const;
    /// Pixels per world unit of the current camera's target.
    float PixelsPerUnit() const { return mTessellator.PixelsPerUnit(); }

    // --- Shapes (local units) ------------------------------------------------------------------
    void FillPolygon(std::span<const Vec2> points, Color color);
    void FillCircle(Vec2 center, float radius, Color color);
    void FillSector(Vec2 center, float radius, float startAngle, float endAngle, Color color);
    void FillRing(Vec2 center, float innerRadius, float outerRadius, Color color);
    void FillRoundedRect(Vec2 min, Vec2 max, float cornerRadius, Color color);
    void StrokePolyline(std::span<const Vec2> points, bool closed, const StrokeStyle& style, Color color);
    void StrokeArc(Vec2 center, float radius, float startAngle, float endAngle, const StrokeStyle& style,
                   Color color);
    void StrokeCircle(Vec2 center, float radius, const StrokeStyle& style, Color color);
    void StrokeRoundedRect(Vec2 min, Vec2 max, float cornerRadius, const StrokeStyle& style, Color color);

    // --- Textures, meshes, text ----------------------------------------------------------------
    /// A sprite or render texture on [min, max]. Show render textures with Premultiplied (what
    /// the Alpha mode leaves in an offscreen target); the tint is premultiplied to match.
    void DrawTexture(TextureHandle texture, Vec2 min, Vec2 max, Color tint = Color::White(),
                     Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}, BlendMode blend = BlendMode::Alpha);
    /// A textured convex polygon (a radially filled image): points and uvs pair up.
    void DrawTexturedPolygon(TextureHandle texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                             Color tint = Color::White(), BlendMode blend = BlendMode::Alpha);
    /// A mesh with its own material (shader and parameters), tinted by its vertex colours.
    void DrawMesh(const Mesh& mesh, const Material& material);
    /// Text inside [rectMin, rectMax]; skipped when font is null (its load already logged why).
    void DrawText(const Font* font, std::string_view text, const TextStyle& style, Vec2 rectMin,
                  Vec2 rectMax);
    /// A layout made earlier (UI labels keep theirs between frames).
    void DrawText(const Font* font, const TextLayout& layout);

    /// Built-in material of sprites and pictures (texture times vertex colour, white texture
    /// unless a draw gives one). Vector shapes draw with a colour-only material of their own.
    const Material& ShapeMaterial() const { return mShapeMaterial; }
    /// Built-in material of vector shapes: the vertex colour alone, no texture.
    const Material& ColorMaterial() const { return mColorMaterial; }
    GlyphCache& Glyphs() { return mGlyphs; }
    TextLayouter& Layouter() { return mLayouter; }
    /// Draw calls the last End submitted.
    int LastBatchCount() const { return mLastBatchCount; }

    /// GLSL ES 1.00 vertex shader of the built-in materials ("aPosition", "aTexCoord", "aColor",
    /// "uViewProjection"); custom materials may reuse it.
    static const char* DefaultVertexShader();
    /// The programs the constructor asks for (RenderDevice::PrepareShaders can build them ahead).
    static std::array<ShaderSource, 4> BuiltInShaders();

  private:
    struct Command
    {
        int Layer, Order;
        std::uint32_t Sequence;
        const Material* Mat;
        TextureHandle Texture;
        BlendMode Blend;
        int Clip; // index into mClips, -1: none
        Color Dim;
        std::uint32_t VertexBegin, VertexCount, IndexBegin, IndexCount;
        Vec2 Min, Max; // bounds of its vertices (world units)
    };
    void Record(const Material* material, TextureHandle texture, BlendMode blend, std::size_t vertexBegin,
                std::size_t indexBegin);
    void RecordPart(const Material* material, TextureHandle texture, BlendMode blend, std::size_t vertexBegin,
                    std::size_t vertexCount, std::size_t indexBegin, std::size_t indexCount);
    /// A shape just tessellated: one command, or a large opaque fill's inside and fringe apart.
    void RecordShape(std::size_t vertexBegin, std::size_t indexBegin);
    std::pair<Vec2, Vec2> Bounds(std::size_t vertexBegin, std::size_t vertexCount) const;
    /// Fills whose inside covers at least this many pixels (its bounds) draw that inside unblended.
    static constexpr float OPAQUE_FILL_PIXELS = 256 * 256;
    void Submit();
    void FlushStaged();

    RenderDevice& mDevice;
    RectInt mWindowArea{};
    Tessellator mTessellator;
    GlyphCache mGlyphs;
    TextLayouter mLayouter;
    TextLayout mTextScratch;
    Material mShapeMaterial, mMaskMaterial, mColorMaterial;
    ShaderHandle mDimmedShapeShader; // the shape program drawing dimmed (SetDimming)
    // Every flush writes the next pair of the ring: a buffer is written again only after the other
    // pairs were, about a frame later, when the draws that read it are done. Writing a buffer that a
    // pending draw still reads makes a driver copy or reallocate it (a software renderer does so on
    // every such write).
    static constexpr std::size_t BUFFER_RING = 16;
    std::array<BufferHandle, BUFFER_RING> mVertexBuffers{}, mIndexBuffers{};
    std::size_t mNextBuffer = 0;

    Geometry mGeometry;
    std::vector<Command> mCommands;
    std::vector<std::uint32_t> mSorted;
    std::vector<Vertex2D> mStagedVertices;
    std::vector<std::uint16_t> mStagedIndices;
    struct Batch
    {
        const Material* Mat;
        TextureHandle Texture;
        BlendMode Blend;
        int Clip;
        Color Dim;
        int FirstIndex, IndexCount, VertexCount;
    };
    std::vector<Batch> mBatches;
    // Submit's plan: which batch each command joins (see there). A command looks back over this
    // many batches at most.
    static constexpr std::size_t BATCH_LOOK_BACK = 16;
    struct PlannedBatch
    {
        const Material* Mat;
        TextureHandle Texture;
        BlendMode Blend;
        int Clip;
        Color Dim;
        Vec2 Min, Max;
        std::uint32_t VertexCount, Commands;
    };
    std::vector<PlannedBatch> mPlan;
    std::vector<std::uint32_t> mCommandPlan, mPlanCursor, mOrdered;

    Mat4 mViewProjection;
    Camera mCamera;
    RectInt mBounds;
    std::optional<RectInt> mScissor; // Begin's
    std::vector<RectInt> mClips;     // pixel rectangles of this Begin/End
    int mClip = -1;
    int mDeviceClip = -1; // what the device's scissor shows while submitting
    bool mDrawing = false;
    bool mAntiAlias = true;
    int mLayer = 0, mOrder = 0;
    BlendMode mBlend = BlendMode::Alpha;
    Color mDim{};
    int mLastBatchCount = 0;
    bool mOversizeReported = false;
    bool mUndimmableReported = false;
};
} // namespace loopway::engine
