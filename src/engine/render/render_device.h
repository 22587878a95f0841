#pragma once
// The drawing interface that backends implement (GLES 2 in platform/gl, the null device for
// headless runs and tests). The base class does the bookkeeping every backend shares — handle
// tables, texture sizes, argument checks and the counters — and calls the backend's Do* hooks, so
// both devices count exactly alike.
//
// Coordinates: viewports, scissors and read-backs are in pixels with the origin at the
// bottom-left of the bound target; texture rows go bottom-up too (row 0 is at v = 0).

#include "engine/render/material.h"
#include "engine/render/render_types.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
/// One indexed triangle-list draw.
struct DrawCommand
{
    const Material* Mat = nullptr; // shader and named parameters
    ShaderHandle Shader;           // when valid, draws with this program instead of the material's
    TextureHandle MainTexture;     // when valid, overrides the material's "_MainTex"
    BlendMode Blend = BlendMode::Alpha;
    const VertexLayout* Layout = nullptr;
    BufferHandle Vertices;
    BufferHandle Indices;
    int FirstIndex = 0;
    int IndexCount = 0;
    int VertexCount = 0; // vertices the indices reach, for the counters
    Mat4 ViewProjection; // bound to the uniform "uViewProjection" when declared
    /// A layer of this colour and opacity (a) that lies over the draw and is not drawn itself: the
    /// source colour c becomes c·(1−a) + colour·a (times the source alpha for premultiplied
    /// blending), which blended "over" gives the same picture as the layer drawn on top. Bound to
    /// "uDim" (and "uDimPremultiplied": 1 for premultiplied blending) when declared; a = 0: none.
    Color Dim{0, 0, 0, 0};
};

/// A program's GLSL ES 1.00 sources.
struct ShaderSource
{
    std::string_view Name, Vertex, Fragment;
};

class RenderDevice
{
  public:
    virtual ~RenderDevice() = default;
    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// "gles2" or "null", for logs.
    virtual const char* Name() const = 0;

    // --- Textures ------------------------------------------------------------------------------
    /// pixels: empty (contents zero) or exactly Width × Height × BytesPerPixel bytes, rows bottom-up.
    TextureHandle CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels = {});
    /// Replaces a sub-rectangle; pixels holds region.Width × region.Height texels, tightly packed.
    void UpdateTexture(TextureHandle texture, RectInt region, std::span<const std::uint8_t> pixels);
    void DestroyTexture(TextureHandle texture);
    bool IsLive(TextureHandle texture) const;
    /// Size and format of a live texture.
    const TextureDesc& GetTextureDesc(TextureHandle texture) const;

    // --- Render targets ------------------------------------------------------------------------
    /// An RGBA8 colour texture with a framebuffer (and a depth buffer when asked); contents cleared.
    RenderTargetHandle CreateRenderTarget(int width, int height, TextureFilter filter = TextureFilter::Linear,
                                          bool depth = false);
    void DestroyRenderTarget(RenderTargetHandle target);
    bool IsLive(RenderTargetHandle target) const;
    /// The colour texture of a render target, to sample from.
    TextureHandle GetRenderTargetTexture(RenderTargetHandle target) const;
    /// Binds a target; the invalid handle binds the window. Counts a switch only when it changes.
    void SetRenderTarget(RenderTargetHandle target);
    RenderTargetHandle CurrentRenderTarget() const { return mCurrentTarget; }
    /// Pixel size of a target (the invalid handle: the window's drawable size).
    RectInt TargetBounds(RenderTargetHandle target) const;
    /// The window's drawable size, told by the window backend (and on resize).
    void SetDefaultFramebufferSize(int width, int height);

    // --- Shaders and buffers -------------------------------------------------------------------
    /// GLSL ES 1.00 sources. Compile or link failure logs the errors with the shader's name and
    /// returns the invalid handle.
    ShaderHandle CreateShader(std::string_view name, std::string_view vertexSource,
                              std::string_view fragmentSource);
    void DestroyShader(ShaderHandle shader);
    /// Builds the programs the game will ask for in one batch, right after the context exists
    /// (every compile, then every link, then the checks, so a driver can overlap the work instead of
    /// building each at the moment it is first wanted). CreateShader with the same name and sources
    /// then hands a prepared program out, once per preparation. A failure is logged as by CreateShader.
    void PrepareShaders(std::span<const ShaderSource> sources);
    BufferHandle CreateBuffer(BufferKind kind);
    /// Replaces the buffer's contents (it grows as needed).
    void WriteBuffer(BufferHandle buffer, std::span<const std::byte> data);
    void DestroyBuffer(BufferHandle buffer);

    // --- State and drawing ---------------------------------------------------------------------
    void SetViewport(RectInt viewport);
    /// nullopt disables the scissor test.
    void SetScissor(std::optional<RectInt> scissor);
    void Clear(Color color);
    void Draw(const DrawCommand& command);
    /// Reads RGBA8 pixels of the bound target into out (Width × Height × 4 bytes, rows bottom-up).
    /// False when the device keeps no pixels (null device) or the read failed.
    bool ReadPixels(RectInt region, std::span<std::uint8_t> out);

    // --- Counters ------------------------------------------------------------------------------
    /// Starts a new frame of counters.
    void BeginFrame()
    {
        mFrameStats = {};
        OnBeginFrame();
    }
    const RenderStats& FrameStats() const { return mFrameStats; }
    const RenderStats& TotalStats() const { return mTotalStats; }
    void ResetStats() { mFrameStats = mTotalStats = {}; }
    /// Counts RenderStats::FilledPixels from CPU copies of every buffer written from now on (a
    /// benchmark's measure of fill on a software renderer; it costs a copy of each write).
    void SetMeasureFill(bool measure) { mMeasureFill = measure; }

    /// A 1×1 white RGBA texture, bound to samplers nobody set.
    TextureHandle WhiteTexture();

  protected:
    virtual void DoCreateTexture(std::uint32_t id, const TextureDesc& desc,
                                 std::span<const std::uint8_t> pixels) = 0;
    virtual void DoUpdateTexture(std::uint32_t id, RectInt region, std::span<const std::uint8_t> pixels) = 0;
    virtual void DoDestroyTexture(std::uint32_t id) = 0;
    virtual void DoCreateRenderTarget(std::uint32_t id, std::uint32_t textureId, int width, int height,
                                      bool depth) = 0;
    virtual void DoDestroyRenderTarget(std::uint32_t id) = 0;
    virtual void DoSetRenderTarget(std::uint32_t id) = 0; // 0: the window
    virtual bool DoCreateShader(std::uint32_t id, std::string_view name, std::string_view vs,
                                std::string_view fs) = 0;
    virtual void DoDestroyShader(std::uint32_t id) = 0;
    /// Builds sources[i] as program ids[i]; ok[i] says whether it built. By default one after another.
    virtual void DoCreateShaders(std::span<const std::uint32_t> ids, std::span<const ShaderSource> sources,
                                 std::span<bool> ok);
    virtual void DoCreateBuffer(std::uint32_t id, BufferKind kind) = 0;
    virtual void DoWriteBuffer(std::uint32_t id, std::span<const std::byte> data) = 0;
    virtual void DoDestroyBuffer(std::uint32_t id) = 0;
    virtual void DoSetViewport(RectInt viewport) = 0;
    virtual void DoSetScissor(std::optional<RectInt> scissor) = 0;
    virtual void DoClear(Color color) = 0;
    virtual void DoDraw(const DrawCommand& command) = 0;
    virtual bool DoReadPixels(RectInt region, std::span<std::uint8_t> out) = 0;
    virtual void OnBeginFrame() {}

    /// Backends call this from their destructor so textures etc. are released while they still can.
    void ReleaseAll();
    /// True for the colour texture of a render target (DoCreateRenderTarget clears it right after).
    bool IsRenderTargetTexture(std::uint32_t id) const
    {
        return id < mTextures.size() && mTextures[id].OwnedByTarget;
    }

  private:
    struct TextureSlot
    {
        TextureDesc Desc;
        bool Live = false;
        bool OwnedByTarget = false;
    };
    struct TargetSlot
    {
        std::uint32_t Texture = 0;
        int Width = 0, Height = 0;
        bool Live = false;
    };
    void CountUpload(std::uint64_t bytes);

    std::vector<TextureSlot> mTextures{1}; // slot 0 is the invalid handle
    std::vector<TargetSlot> mTargets{1};
    std::vector<bool> mShaders{false};
    struct PreparedShader
    {
        std::string Name, Vertex, Fragment;
        ShaderHandle Handle;
    };
    std::vector<PreparedShader> mPrepared; // built by PrepareShaders, not handed out yet
    void CountShaderBuilds(std::uint64_t count);
    std::vector<bool> mBuffers{false};
    RenderTargetHandle mCurrentTarget;
    int mDefaultWidth = 0, mDefaultHeight = 0;
    TextureHandle mWhite;
    RenderStats mFrameStats, mTotalStats;

    std::uint64_t CoveredPixels(const DrawCommand& command) const;
    bool mMeasureFill = false;
    std::vector<std::vector<std::byte>> mBufferCopies; // by buffer id, while measuring fill
    RectInt mViewport{};
};
} // namespace loopway::engine
