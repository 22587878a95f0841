#pragma once
// RenderDevice on OpenGL ES 2.0: GLES 2 calls only and GLSL ES 1.00 shaders, so the browser
// build (WebGL 1) runs the same code and the same shader sources. Needs a current context
// (SdlWindow makes one); it never creates or switches contexts itself.

#include "engine/render/render_device.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

namespace loopway::platform
{
class GlesRenderDevice final : public engine::RenderDevice
{
  public:
    /// The context must be current; the size is the window's drawable size in pixels.
    GlesRenderDevice(int drawableWidth, int drawableHeight);
    ~GlesRenderDevice() override;
    const char* Name() const override { return "gles2"; }

    /// GL_RENDERER and GL_VERSION, for the start-up log.
    std::string Description() const;
    int MaxTextureSize() const { return mMaxTextureSize; }
    /// What reached the driver: buffers made, storage given to them (made or grown), writes into
    /// them (a write of the bytes a buffer already holds is skipped).
    struct BufferCalls
    {
        std::uint64_t Creations = 0, Storage = 0, Writes = 0;
    };
    const BufferCalls& DriverBufferCalls() const { return mBufferCalls; }

  protected:
    void DoCreateTexture(std::uint32_t id, const engine::TextureDesc& desc,
                         std::span<const std::uint8_t> pixels) override;
    void DoUpdateTexture(std::uint32_t id, engine::RectInt region,
                         std::span<const std::uint8_t> pixels) override;
    void DoDestroyTexture(std::uint32_t id) override;
    void DoCreateRenderTarget(std::uint32_t id, std::uint32_t textureId, int width, int height,
                              bool depth) override;
    void DoDestroyRenderTarget(std::uint32_t id) override;
    void DoSetRenderTarget(std::uint32_t id) override;
    bool DoCreateShader(std::uint32_t id, std::string_view name, std::string_view vs,
                        std::string_view fs) override;
    void DoCreateShaders(std::span<const std::uint32_t> ids, std::span<const engine::ShaderSource> sources,
                         std::span<bool> ok) override;
    void DoDestroyShader(std::uint32_t id) override;
    void DoCreateBuffer(std::uint32_t id, engine::BufferKind kind) override;
    void DoWriteBuffer(std::uint32_t id, std::span<const std::byte> data) override;
    void DoDestroyBuffer(std::uint32_t id) override;
    void DoSetViewport(engine::RectInt viewport) override;
    void DoSetScissor(std::optional<engine::RectInt> scissor) override;
    void DoClear(engine::Color color) override;
    void DoDraw(const engine::DrawCommand& command) override;
    bool DoReadPixels(engine::RectInt region, std::span<std::uint8_t> out) override;

  private:
    struct Uniform
    {
        std::string Name;
        GLint Location = -1;
        GLenum Type = 0;
        int Unit = -1; // samplers only
    };
    struct Attribute
    {
        std::string Name;
        GLint Location = -1;
    };
    struct Shader
    {
        GLuint Program = 0;
        std::string Name;
        GLint ViewProjection = -1;
        GLint Dim = -1, DimPremultiplied = -1;
        std::vector<Uniform> Uniforms;
        std::vector<Attribute> Attributes;
    };
    struct Buffer
    {
        GLuint Id = 0;
        GLenum Target = GL_ARRAY_BUFFER;
        std::size_t Capacity = 0;
        /// What the buffer holds, kept to skip writing the same bytes again (the driver maps the
        /// buffer, an allocation of its own, for every write).
        std::vector<std::byte> Held;
    };
    struct Target
    {
        GLuint Framebuffer = 0, Depth = 0;
    };
    template <typename T> static T& At(std::vector<T>& v, std::uint32_t id)
    {
        if (v.size() <= id)
            v.resize(id + 1);
        return v[id];
    }
    void ApplyBlend(engine::BlendMode blend);
    static GLuint StartCompile(GLenum stage, std::string_view source);
    static bool CompiledOrLogged(GLuint shader, GLenum stage, std::string_view name);
    /// Checks the link and records the program's uniforms and attributes as shader id.
    bool AdoptIfLinked(std::uint32_t id, std::string_view name, GLuint program);

    std::vector<GLuint> mTextures;
    std::vector<engine::TextureFormat> mTextureFormats;
    std::vector<Target> mTargets;
    std::vector<Shader> mShaders;
    std::vector<Buffer> mBuffers;
    GLint mMaxTextureSize = 0;
    GLint mMaxAttributes = 8;
    std::uint32_t mEnabledAttributes = 0; // bit per attribute location
    GLuint mCurrentProgram = 0;
    BufferCalls mBufferCalls;
    int mCurrentBlend = -1;
    std::vector<std::uint8_t> mZeros;
};
} // namespace loopway::platform
