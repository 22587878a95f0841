#include "engine/render/renderer_2d.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loopway::engine
{
namespace
{
const char* const VERTEX_SHADER = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform mat4 uViewProjection;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
    vTexCoord = aTexCoord;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// The built-in programs fold a dimming layer lying over them into their colour (see DrawCommand::Dim):
// c → mix(c, colour, a), the colour times the source alpha for premultiplied blending. The map is
// affine, so where the colour is the vertex colour alone it is applied per vertex: interpolation
// commutes with it and no pixel pays for it.
const char* const DIMMING_VERTEX_SHADER = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform mat4 uViewProjection;
uniform vec4 uDim;
uniform float uDimPremultiplied;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
    vTexCoord = aTexCoord;
    vColor = vec4(mix(aColor.rgb, uDim.rgb * mix(1.0, aColor.a, uDimPremultiplied), uDim.a), aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Untextured shapes: the vertex colour alone. Most of a frame's pixels are shapes, and a software
// renderer pays for a texture fetch per pixel even when the texture is white.
const char* const COLOR_FRAGMENT_SHADER = R"(
precision mediump float;
varying vec4 vColor;
void main()
{
    gl_FragColor = vColor;
}
)";

// Sprites and pictures: texture times vertex colour.
const char* const SHAPE_FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
    gl_FragColor = texture2D(_MainTex, vTexCoord) * vColor;
}
)";

// The same, dimmed per pixel (the texture varies); a program of its own, so that undimmed
// pictures, most of what is drawn, pay nothing for it.
const char* const DIMMED_SHAPE_FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 uDim;
uniform float uDimPremultiplied;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
    vec4 c = texture2D(_MainTex, vTexCoord) * vColor;
    gl_FragColor = vec4(mix(c.rgb, uDim.rgb * mix(1.0, c.a, uDimPremultiplied), uDim.a), c.a);
}
)";

// Glyphs and other single-channel masks: the texture's alpha shapes the vertex colour.
const char* const MASK_FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 vTexCoord;
varying vec4 vColor;
void main()
{
    gl_FragColor = vec4(vColor.rgb, vColor.a * texture2D(_MainTex, vTexCoord).a);
}
)";

constexpr std::size_t MAX_BATCH_VERTICES = 65535; // 16-bit indices

Color Premultiply(Color c)
{
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}
} // namespace

const char* Renderer2D::DefaultVertexShader()
{
    return VERTEX_SHADER;
}

std::array<ShaderSource, 4> Renderer2D::BuiltInShaders()
{
    return {{{"renderer2d.shape", VERTEX_SHADER, SHAPE_FRAGMENT_SHADER},
             {"renderer2d.mask", DIMMING_VERTEX_SHADER, MASK_FRAGMENT_SHADER},
             {"renderer2d.color", DIMMING_VERTEX_SHADER, COLOR_FRAGMENT_SHADER},
             {"renderer2d.shape.dimmed", VERTEX_SHADER, DIMMED_SHAPE_FRAGMENT_SHADER}}};
}

Renderer2D::Renderer2D(RenderDevice& device) : mDevice(device), mGlyphs(device)
{
    const std::array<ShaderSource, 4> shaders = BuiltInShaders();
    mShapeMaterial = Material(mDevice.CreateShader(shaders[0].Name, shaders[0].Vertex, shaders[0].Fragment));
    mShapeMaterial.SetMainTexture(mDevice.WhiteTexture());
    mMaskMaterial = Material(mDevice.CreateShader(shaders[1].Name, shaders[1].Vertex, shaders[1].Fragment));
    mColorMaterial = Material(mDevice.CreateShader(shaders[2].Name, shaders[2].Vertex, shaders[2].Fragment));
    mDimmedShapeShader = mDevice.CreateShader(shaders[3].Name, shaders[3].Vertex, shaders[3].Fragment);
    for (std::size_t i = 0; i < BUFFER_RING; ++i)
    {
        mVertexBuffers[i] = mDevice.CreateBuffer(BufferKind::Vertex);
        mIndexBuffers[i] = mDevice.CreateBuffer(BufferKind::Index);
    }
    mGeometry.Vertices.reserve(8192);
    mGeometry.Indices.reserve(16384);
    mCommands.reserve(512);
    mSorted.reserve(512);
    mStagedVertices.reserve(8192);
    mStagedIndices.reserve(16384);
    mBatches.reserve(64);
    mClips.reserve(64);
}

Renderer2D::~Renderer2D()
{
    for (std::size_t i = 0; i < BUFFER_RING; ++i)
    {
        mDevice.DestroyBuffer(mVertexBuffers[i]);
        mDevice.DestroyBuffer(mIndexBuffers[i]);
    }
    mDevice.DestroyShader(mShapeMaterial.Shader());
    mDevice.DestroyShader(mMaskMaterial.Shader());
    mDevice.DestroyShader(mColorMaterial.Shader());
    mDevice.DestroyShader(mDimmedShapeShader);
}

void Renderer2D::SetAntiAliasing(bool enabled)
{
    mAntiAlias = enabled;
    mTessellator.SetPixelsPerUnit(mTessellator.PixelsPerUnit(), enabled);
}

void Renderer2D::Begin(const Camera& camera, std::optional<RectInt> scissor)
{
    LOOPWAY_ASSERT(!mDrawing, "Renderer2D::Begin called twice; call End first");
    mDrawing = true;
    mDevice.SetRenderTarget(camera.Target);
    const RectInt bounds = ViewportOf(camera.Target);
    mDevice.SetViewport(bounds);
    mDevice.SetScissor(scissor);
    mCamera = camera;
    mBounds = bounds;
    mScissor = scissor;
    mClips.clear();
    mClip = -1;
    if (camera.ClearMode == CameraClearMode::SolidColor)
    {
        const Color c = camera.BackgroundColor;
        if (mDim.a > 0 && !(bounds == mDevice.TargetBounds(camera.Target)))
        {
            // The dimming lies over the viewport only: what the clear reaches beyond it (the
            // sides of a wide window) keeps the plain colour.
            mDevice.Clear(c);
            mDevice.SetScissor(scissor ? *scissor : bounds);
            mDevice.Clear(Lerp(c, mDim, mDim.a).WithAlpha(c.a));
            mDevice.SetScissor(scissor);
        }
        else
            mDevice.Clear(mDim.a > 0 ? Lerp(c, mDim, mDim.a).WithAlpha(c.a) : c);
    }
    mViewProjection = camera.ViewProjection(bounds.Width, bounds.Height);
    mTessellator.SetPixelsPerUnit(camera.PixelsPerUnit(bounds.Height), mAntiAlias);
    mTessellator.SetTransform({});
    mLayer = mOrder = 0;
    mBlend = BlendMode::Alpha;
    mGeometry.Clear();
    mCommands.clear();
}

RectInt Renderer2D::ViewportOf(RenderTargetHandle target) const
{
    RectInt bounds = mDevice.TargetBounds(target);
    if (!target.IsValid() && !mWindowArea.IsEmpty() && bounds.Contains(mWindowArea))
        bounds = mWindowArea;
    return bounds;
}

void Renderer2D::End()
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D::End called without Begin");
    Submit();
    mDevice.SetScissor(std::nullopt);
    mDrawing = false;
}

void Renderer2D::SetClipRect(Vec2 worldMin, Vec2 worldMax)
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D::SetClipRect must come between Begin and End");
    const Vec2 origin{float(mBounds.X), float(mBounds.Y)};
    const Vec2 a = origin + mCamera.WorldToPixel(worldMin, mBounds.Width, mBounds.Height);
    const Vec2 b = origin + mCamera.WorldToPixel(worldMax, mBounds.Width, mBounds.Height);
    // Pixel centres inside the rectangle are kept, as a rasteriser would.
    int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
    const RectInt outer = mScissor ? *mScissor : mBounds;
    x0 = std::max(x0, outer.X);
    y0 = std::max(y0, outer.Y);
    x1 = std::min(x1, outer.X + outer.Width);
    y1 = std::min(y1, outer.Y + outer.Height);
    const RectInt clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (mClip >= 0 && mClips[std::size_t(mClip)] == clip)
        return;
    for (std::size_t i = 0; i < mClips.size(); ++i)
        if (mClips[i] == clip)
        {
            mClip = int(i);
            return;
        }
    mClips.push_back(clip);
    mClip = int(mClips.size() - 1);
}

bool Renderer2D::CanDim(const Material& material, BlendMode blend) const
{
    const ShaderHandle shader = material.Shader();
    const bool builtIn = shader == mShapeMaterial.Shader() || shader == mMaskMaterial.Shader() ||
                         shader == mColorMaterial.Shader();
    return builtIn && blend != BlendMode::Additive;
}

std::optional<RectInt> Renderer2D::ClipRect() const
{
    if (mClip >= 0)
        return mClips[std::size_t(mClip)];
    return mScissor;
}

void Renderer2D::Record(const Material* material, TextureHandle texture, BlendMode blend,
                        std::size_t vertexBegin, std::size_t indexBegin)
{
    const std::size_t vertexCount = mGeometry.Vertices.size() - vertexBegin;
    const std::size_t indexCount = mGeometry.Indices.size() - indexBegin;
    if (indexCount == 0)
        return;
    if (mClip >= 0 && mClips[std::size_t(mClip)].IsEmpty())
    {
        // Clipped away entirely: nothing of it would reach the target.
        mGeometry.Vertices.resize(vertexBegin);
        mGeometry.Indices.resize(indexBegin);
        return;
    }
    if (vertexCount > MAX_BATCH_VERTICES)
    {
        // One shape this large is a caller's mistake; drop it rather than draw it wrongly.
        if (!mOversizeReported)
            Log::Error("Renderer2D", "a single draw needs more than 65535 vertices; it is skipped");
        mOversizeReported = true;
        mGeometry.Vertices.resize(vertexBegin);
        mGeometry.Indices.resize(indexBegin);
        return;
    }
    if (mDim.a > 0 && !CanDim(*material, blend) && !mUndimmableReported)
    {
        // The caller should have drawn the layer instead (SceneRenderer asks CanBeDimmed first).
        Log::Error("Renderer2D", "a draw under a dimming layer uses a program or blending it cannot be "
                                 "folded into; it is drawn undimmed");
        mUndimmableReported = true;
    }
    RecordPart(material, texture, blend, vertexBegin, vertexCount, indexBegin, indexCount);
}

void Renderer2D::RecordPart(const Material* material, TextureHandle texture, BlendMode blend,
                            std::size_t vertexBegin, std::size_t vertexCount, std::size_t indexBegin,
                            std::size_t indexCount)
{
    const auto [min, max] = Bounds(vertexBegin, vertexCount);
    mCommands.push_back({mLayer, mOrder, std::uint32_t(mCommands.size()), material, texture, blend, mClip,
                         mDim, std::uint32_t(vertexBegin), std::uint32_t(vertexCount),
                         std::uint32_t(indexBegin), std::uint32_t(indexCount), min, max});
}

std::pair<Vec2, Vec2> Renderer2D::Bounds(std::size_t vertexBegin, std::size_t vertexCount) const
{
    Vec2 min = mGeometry.Vertices[vertexBegin].Position, max = min;
    for (std::size_t i = vertexBegin + 1; i < vertexBegin + vertexCount; ++i)
    {
        const Vec2 p = mGeometry.Vertices[i].Position;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return {min, max};
}

// --- Shapes -----------------------------------------------------------------------------------

#define LOOPWAY_SHAPE(call)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        LOOPWAY_ASSERT(mDrawing, "Renderer2D draws must come between Begin and End");                        \
        const std::size_t v0 = mGeometry.Vertices.size(), i0 = mGeometry.Indices.size();                     \
        mTessellator.ForgetFill();                                                                           \
        if (mTessellator.call)                                                                               \
            RecordShape(v0, i0);                                                                             \
    } while (false)

void Renderer2D::RecordShape(std::size_t vertexBegin, std::size_t indexBegin)
{
    // A large opaque fill's inside is drawn without blending: a software renderer then neither reads
    // nor mixes the pixels beneath, which over a popup's card is most of a frame's fill. Its fringe
    // stays blended. Each part is a command of its own, so the batching keeps the drawing order
    // wherever they overlap something; small fills stay whole, as the extra call would cost more.
    const std::optional<Tessellator::FillParts> parts = mTessellator.LastFill(mGeometry);
    const std::size_t vertexCount = mGeometry.Vertices.size() - vertexBegin;
    const bool clippedAway = mClip >= 0 && mClips[std::size_t(mClip)].IsEmpty();
    bool split = mBlend == BlendMode::Alpha && parts && parts->VertexBegin == vertexBegin &&
                 parts->IndexBegin == indexBegin && parts->InteriorVertices > 0 &&
                 (mGeometry.Vertices[vertexBegin].Color >> 24) == 0xffu && !clippedAway &&
                 vertexCount <= MAX_BATCH_VERTICES;
    if (split)
    {
        const auto [min, max] = Bounds(vertexBegin, parts->InteriorVertices);
        const float ppu = mTessellator.PixelsPerUnit();
        split = (max.x - min.x) * (max.y - min.y) * ppu * ppu >= OPAQUE_FILL_PIXELS;
    }
    if (!split)
    {
        Record(&mColorMaterial, {}, mBlend, vertexBegin, indexBegin);
        return;
    }
    if (parts->InteriorIndexBegin > indexBegin)
        RecordPart(&mColorMaterial, {}, BlendMode::Alpha, vertexBegin, vertexCount, indexBegin,
                   parts->InteriorIndexBegin - indexBegin);
    RecordPart(&mColorMaterial, {}, BlendMode::Opaque, vertexBegin, parts->InteriorVertices,
               parts->InteriorIndexBegin, parts->IndexEnd - parts->InteriorIndexBegin);
}

void Renderer2D::FillPolygon(std::span<const Vec2> points, Color color)
{
    LOOPWAY_SHAPE(FillPolygon(mGeometry, points, color));
}
void Renderer2D::FillCircle(Vec2 center, float radius, Color color)
{
    LOOPWAY_SHAPE(FillCircle(mGeometry, center, radius, color));
}
void Renderer2D::FillSector(Vec2 center, float radius, float startAngle, float endAngle, Color color)
{
    LOOPWAY_SHAPE(FillSector(mGeometry, center, radius, startAngle, endAngle, color));
}
void Renderer2D::FillRing(Vec2 center, float innerRadius, float outerRadius, Color color)
{
    LOOPWAY_SHAPE(FillRing(mGeometry, center, innerRadius, outerRadius, color));
}
void Renderer2D::FillRoundedRect(Vec2 min, Vec2 max, float cornerRadius, Color color)
{
    LOOPWAY_SHAPE(FillRoundedRect(mGeometry, min, max, cornerRadius, color));
}
void Renderer2D::StrokePolyline(std::span<const Vec2> points, bool closed, const StrokeStyle& style,
                                Color color)
{
    LOOPWAY_SHAPE(StrokePolyline(mGeometry, points, closed, style, color));
}
void Renderer2D::StrokeArc(Vec2 center, float radius, float startAngle, float endAngle,
                           const StrokeStyle& style, Color color)
{
    LOOPWAY_SHAPE(StrokeArc(mGeometry, center, radius, startAngle, endAngle, style, color));
}
void Renderer2D::StrokeCircle(Vec2 center, float radius, const StrokeStyle& style, Color color)
{
    LOOPWAY_SHAPE(StrokeCircle(mGeometry, center, radius, style, color));
}
void Renderer2D::StrokeRoundedRect(Vec2 min, Vec2 max, float cornerRadius, const StrokeStyle& style,
                                   Color color)
{
    LOOPWAY_SHAPE(StrokeRoundedRect(mGeometry, min, max, cornerRadius, style, color));
}
#undef LOOPWAY_SHAPE

// --- Textures, meshes, text -------------------------------------------------------------------

void Renderer2D::DrawTexture(TextureHandle texture, Vec2 min, Vec2 max, Color tint, Vec2 uvMin, Vec2 uvMax,
                             BlendMode blend)
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D draws must come between Begin and End");
    if (!mDevice.IsLive(texture))
        return;
    const std::size_t v0 = mGeometry.Vertices.size(), i0 = mGeometry.Indices.size();
    mTessellator.Quad(mGeometry, min, max, uvMin, uvMax,
                      blend == BlendMode::Premultiplied ? Premultiply(tint) : tint);
    Record(&mShapeMaterial, texture, blend, v0, i0);
}

void Renderer2D::DrawTexturedPolygon(TextureHandle texture, std::span<const Vec2> points,
                                     std::span<const Vec2> uvs, Color tint, BlendMode blend)
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D draws must come between Begin and End");
    LOOPWAY_ASSERT(points.size() == uvs.size(), "DrawTexturedPolygon needs one uv per point");
    if (!mDevice.IsLive(texture) || points.size() < 3)
        return;
    const std::size_t v0 = mGeometry.Vertices.size(), i0 = mGeometry.Indices.size();
    const std::uint32_t packed = PackColor(blend == BlendMode::Premultiplied ? Premultiply(tint) : tint);
    const Affine2D& t = mTessellator.Transform();
    for (std::size_t i = 0; i < points.size(); ++i)
        mGeometry.Vertices.push_back({t.Apply(points[i]), uvs[i], packed});
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        mGeometry.Indices.push_back(std::uint32_t(v0));
        mGeometry.Indices.push_back(std::uint32_t(v0 + i));
        mGeometry.Indices.push_back(std::uint32_t(v0 + i + 1));
    }
    Record(&mShapeMaterial, texture, blend, v0, i0);
}

void Renderer2D::DrawMesh(const Mesh& mesh, const Material& material)
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D draws must come between Begin and End");
    auto vertices = mesh.Vertices();
    auto uvs = mesh.Uvs();
    auto colors = mesh.Colors();
    auto indices = mesh.Triangles();
    if (vertices.empty() || indices.empty())
        return;
    const std::size_t v0 = mGeometry.Vertices.size(), i0 = mGeometry.Indices.size();
    const Affine2D& t = mTessellator.Transform();
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        Vec2 uv = i < uvs.size() ? uvs[i] : Vec2{};
        std::uint32_t color = i < colors.size() ? PackColor(colors[i]) : 0xffffffffu;
        mGeometry.Vertices.push_back({t.Apply(vertices[i].XY()), uv, color});
    }
    for (std::uint16_t index : indices)
    {
        LOOPWAY_ASSERT(index < vertices.size(), "Mesh triangle index beyond its vertex count");
        mGeometry.Indices.push_back(std::uint32_t(v0 + index));
    }
    Record(&material, {}, material.Blend(), v0, i0);
}

void Renderer2D::DrawText(const Font* font, std::string_view text, const TextStyle& style, Vec2 rectMin,
                          Vec2 rectMax)
{
    if (!font || text.empty())
        return;
    mLayouter.Layout(mTextScratch, *font, text, style, rectMin, rectMax);
    DrawText(font, mTextScratch);
}

void Renderer2D::DrawText(const Font* font, const TextLayout& layout)
{
    LOOPWAY_ASSERT(mDrawing, "Renderer2D draws must come between Begin and End");
    if (!font || layout.Glyphs.empty() || !(layout.Size > 0))
        return;
    // Rasterise at the size the text covers on the target, so it is sharp at any density.
    const Affine2D& t = mTessellator.Transform();
    const float scale = std::sqrt(std::fabs(t.Determinant()));
    const int pixelSize = std::max(1, int(std::lround(layout.Size * scale * mTessellator.PixelsPerUnit())));
    for (const PlacedGlyph& g : layout.Glyphs)
    {
        const GlyphCache::Glyph& glyph = mGlyphs.Get(*font, g.Codepoint, pixelSize);
        if (!glyph.Page.IsValid())
            continue;
        const float k = layout.Size / float(glyph.PixelSize); // local units per raster pixel
        Vec2 min{g.Origin.x + glyph.Left * k, g.Origin.y + (glyph.Top - glyph.Height) * k};
        Vec2 max{g.Origin.x + (glyph.Left + glyph.Width) * k, g.Origin.y + glyph.Top * k};
        const std::size_t v0 = mGeometry.Vertices.size(), i0 = mGeometry.Indices.size();
        mTessellator.Quad(mGeometry, min, max, {glyph.UvTopLeft.x, glyph.UvBottomRight.y},
                          {glyph.UvBottomRight.x, glyph.UvTopLeft.y}, g.Tint);
        Record(&mMaskMaterial, glyph.Page, BlendMode::Alpha, v0, i0);
    }
}

// --- Submission -------------------------------------------------------------------------------

void Renderer2D::FlushStaged()
{
    if (mBatches.empty())
        return;
    const BufferHandle vertices = mVertexBuffers[mNextBuffer];
    const BufferHandle indices = mIndexBuffers[mNextBuffer];
    mNextBuffer = (mNextBuffer + 1) % BUFFER_RING;
    mDevice.WriteBuffer(vertices, std::as_bytes(std::span(mStagedVertices)));
    mDevice.WriteBuffer(indices, std::as_bytes(std::span(mStagedIndices)));
    for (const Batch& b : mBatches)
    {
        if (b.Clip != mDeviceClip)
        {
            mDevice.SetScissor(b.Clip >= 0 ? std::optional<RectInt>(mClips[std::size_t(b.Clip)]) : mScissor);
            mDeviceClip = b.Clip;
        }
        DrawCommand draw;
        draw.Mat = b.Mat;
        draw.MainTexture = b.Texture;
        draw.Blend = b.Blend;
        draw.Layout = &Vertex2DLayout();
        draw.Vertices = vertices;
        draw.Indices = indices;
        draw.FirstIndex = b.FirstIndex;
        draw.IndexCount = b.IndexCount;
        draw.VertexCount = b.VertexCount;
        draw.ViewProjection = mViewProjection;
        draw.Dim = b.Dim;
        if (b.Dim.a > 0 && b.Mat->Shader() == mShapeMaterial.Shader())
            draw.Shader = mDimmedShapeShader;
        mDevice.Draw(draw);
        ++mLastBatchCount;
    }
    mBatches.clear();
    mStagedVertices.clear();
    mStagedIndices.clear();
}

void Renderer2D::Submit()
{
    mLastBatchCount = 0;
    mDeviceClip = -1; // Begin set the device's scissor to its own
    mSorted.clear();
    for (std::uint32_t i = 0; i < mCommands.size(); ++i)
        mSorted.push_back(i);
    std::sort(mSorted.begin(), mSorted.end(),
              [&](std::uint32_t a, std::uint32_t b)
              {
                  const Command &x = mCommands[a], &y = mCommands[b];
                  if (x.Layer != y.Layer)
                      return x.Layer < y.Layer;
                  if (x.Order != y.Order)
                      return x.Order < y.Order;
                  return x.Sequence < y.Sequence;
              });

    // Each command joins the latest batch of its state that nothing drawn after that batch overlaps:
    // drawing it earlier then changes no pixel, and shapes and text that alternate (a button, its
    // label, the next button) come out in a call per kind instead of a call per item. A pixel of
    // margin covers the rasteriser's rounding at the bounds; without a known scale, nothing moves.
    const float ppu = mTessellator.PixelsPerUnit();
    const float margin = ppu > 0 ? 1.0f / ppu : std::numeric_limits<float>::infinity();
    auto overlaps = [margin](Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax)
    {
        return !(aMax.x + margin < bMin.x || bMax.x + margin < aMin.x || aMax.y + margin < bMin.y ||
                 bMax.y + margin < aMin.y);
    };
    mPlan.clear();
    mCommandPlan.resize(mCommands.size());
    for (std::uint32_t index : mSorted)
    {
        const Command& c = mCommands[index];
        std::size_t join = mPlan.size();
        for (std::size_t b = mPlan.size(), looked = 0; b-- > 0 && looked < BATCH_LOOK_BACK; ++looked)
        {
            const PlannedBatch& p = mPlan[b];
            if (p.Mat == c.Mat && p.Texture == c.Texture && p.Blend == c.Blend && p.Clip == c.Clip &&
                p.Dim == c.Dim && p.VertexCount + c.VertexCount <= MAX_BATCH_VERTICES)
            {
                join = b;
                break;
            }
            if (overlaps(p.Min, p.Max, c.Min, c.Max))
                break;
        }
        if (join == mPlan.size())
            mPlan.push_back({c.Mat, c.Texture, c.Blend, c.Clip, c.Dim, c.Min, c.Max, 0, 0});
        PlannedBatch& p = mPlan[join];
        p.Min = {std::min(p.Min.x, c.Min.x), std::min(p.Min.y, c.Min.y)};
        p.Max = {std::max(p.Max.x, c.Max.x), std::max(p.Max.y, c.Max.y)};
        p.VertexCount += c.VertexCount;
        ++p.Commands;
        mCommandPlan[index] = std::uint32_t(join);
    }

    // The commands by batch, each batch's in the sorted order (a counting sort: nothing allocated
    // once the vectors have grown).
    mPlanCursor.assign(mPlan.size() + 1, 0);
    for (std::size_t b = 0; b < mPlan.size(); ++b)
        mPlanCursor[b + 1] = mPlanCursor[b] + mPlan[b].Commands;
    mOrdered.resize(mSorted.size());
    for (std::uint32_t index : mSorted)
        mOrdered[mPlanCursor[mCommandPlan[index]]++] = index;

    std::size_t next = 0;
    for (const PlannedBatch& p : mPlan)
    {
        if (mStagedVertices.size() + p.VertexCount > MAX_BATCH_VERTICES)
            FlushStaged();
        mBatches.push_back({p.Mat, p.Texture, p.Blend, p.Clip, p.Dim, int(mStagedIndices.size()), 0, 0});
        for (std::uint32_t k = 0; k < p.Commands; ++k)
        {
            const Command& c = mCommands[mOrdered[next++]];
            const auto base = std::uint32_t(mStagedVertices.size());
            mStagedVertices.insert(mStagedVertices.end(), mGeometry.Vertices.begin() + c.VertexBegin,
                                   mGeometry.Vertices.begin() + c.VertexBegin + c.VertexCount);
            for (std::uint32_t i = 0; i < c.IndexCount; ++i)
                mStagedIndices.push_back(
                    std::uint16_t(mGeometry.Indices[c.IndexBegin + i] - c.VertexBegin + base));
            mBatches.back().IndexCount += int(c.IndexCount);
            mBatches.back().VertexCount += int(c.VertexCount);
        }
    }
    FlushStaged();
    mGeometry.Clear();
    mCommands.clear();
}
} // namespace loopway::engine
