#pragma once
// A RenderDevice that does no GPU work: headless runs and tests. It keeps every texture's bytes
// (so a test can check what was uploaded), the last frame's draws and the counters of the base.

#include "engine/render/render_device.h"

#include <unordered_map>
#include <vector>

namespace loopway::engine
{
/// What one draw did, as the null device saw it.
struct DrawRecord
{
    RenderTargetHandle Target;
    ShaderHandle Shader;
    TextureHandle MainTexture; // the override, else the material's "_MainTex"
    BlendMode Blend = BlendMode::Alpha;
    RectInt Viewport;
    std::optional<RectInt> Scissor;
    int IndexCount = 0;
    int VertexCount = 0;
};

class NullRenderDevice final : public RenderDevice
{
  public:
    NullRenderDevice(int windowWidth = 540, int windowHeight = 960);
    ~NullRenderDevice() override;
    const char* Name() const override { return "null"; }

    /// Bytes of a texture as uploaded (zeros where nothing was written); empty for render targets.
    std::span<const std::uint8_t> TexturePixels(TextureHandle texture) const;
    /// Draws since the last BeginFrame.
    std::span<const DrawRecord> Draws() const { return mDraws; }
    void ClearDrawRecords() { mDraws.clear(); }
    /// Shader names, in creation order of their handles.
    std::string_view ShaderName(ShaderHandle shader) const;
    std::size_t BufferBytes(BufferHandle buffer) const;

  protected:
    void DoCreateTexture(std::uint32_t id, const TextureDesc& desc,
                         std::span<const std::uint8_t> pixels) override;
    void DoUpdateTexture(std::uint32_t id, RectInt region, std::span<const std::uint8_t> pixels) override;
    void DoDestroyTexture(std::uint32_t id) override;
    void DoCreateRenderTarget(std::uint32_t, std::uint32_t textureId, int, int, bool) override;
    void DoDestroyRenderTarget(std::uint32_t) override {}
    void DoSetRenderTarget(std::uint32_t) override {}
    bool DoCreateShader(std::uint32_t id, std::string_view name, std::string_view vs,
                        std::string_view fs) override;
    void DoDestroyShader(std::uint32_t) override {}
    void DoCreateBuffer(std::uint32_t id, BufferKind) override;
    void DoWriteBuffer(std::uint32_t id, std::span<const std::byte> data) override;
    void DoDestroyBuffer(std::uint32_t id) override;
    void DoSetViewport(RectInt viewport) override { mViewport = viewport; }
    void DoSetScissor(std::optional<RectInt> scissor) override { mScissor = scissor; }
    void DoClear(Color) override {}
    void DoDraw(const DrawCommand& command) override;
    bool DoReadPixels(RectInt, std::span<std::uint8_t>) override { return false; }
    void OnBeginFrame() override { mDraws.clear(); }

  private:
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> mPixels;
    std::unordered_map<std::uint32_t, std::size_t> mBufferBytes;
    std::vector<std::string> mShaderNames{std::string()};
    std::vector<DrawRecord> mDraws;
    RectInt mViewport;
    std::optional<RectInt> mScissor;
};
} // namespace loopway::engine
