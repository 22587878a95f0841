#include "platform/gl/gles_render_device.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cstring>

namespace loopway::platform
{
using namespace loopway::engine;

namespace
{
constexpr const char* LOG_SOURCE = "GlesRenderDevice";

GLenum GlFormat(TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Rgba8:
        return GL_RGBA;
    case TextureFormat::Alpha8:
        return GL_ALPHA;
    case TextureFormat::Luminance8:
        return GL_LUMINANCE;
    }
    return GL_RGBA;
}

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

const MaterialParameter* FindParameter(const Material& m, std::string_view name)
{
    for (const MaterialParameter& p : m.Parameters())
        if (p.Name == name)
            return &p;
    return nullptr;
}
} // namespace

GlesRenderDevice::GlesRenderDevice(int drawableWidth, int drawableHeight)
{
    SetDefaultFramebufferSize(drawableWidth, drawableHeight);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &mMaxAttributes);
    mMaxAttributes = std::min(mMaxAttributes, 32);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, drawableWidth, drawableHeight);
}

GlesRenderDevice::~GlesRenderDevice()
{
    ReleaseAll();
}

std::string GlesRenderDevice::Description() const
{
    auto str = [](GLenum e)
    {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " | " + str(GL_VERSION);
}

// --- Textures and targets ---------------------------------------------------------------------

void GlesRenderDevice::DoCreateTexture(std::uint32_t id, const TextureDesc& desc,
                                       std::span<const std::uint8_t> pixels)
{
    if (desc.Width > mMaxTextureSize || desc.Height > mMaxTextureSize)
    {
        Log::Error(LOG_SOURCE, Format("texture {0}x{1} is larger than this GPU allows ({2}); it stays empty",
                                      desc.Width, desc.Height, mMaxTextureSize));
        At(mTextures, id) = 0;
        return;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = desc.Filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // GLES 2 samples a non-power-of-two texture only with clamped addressing.
    const bool repeat =
        desc.Wrap == TextureWrap::Repeat && IsPowerOfTwo(desc.Width) && IsPowerOfTwo(desc.Height);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLenum format = GlFormat(desc.Format);
    const void* data = pixels.data();
    // A render target's texture is cleared through its framebuffer at once: no zeros to upload.
    if (pixels.empty() && !IsRenderTargetTexture(id))
    {
        // GLES leaves a texture created without data undefined; start it at zero.
        mZeros.assign(size_t(desc.Width) * size_t(desc.Height) * size_t(BytesPerPixel(desc.Format)), 0);
        data = mZeros.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), desc.Width, desc.Height, 0, format, GL_UNSIGNED_BYTE, data);
    At(mTextures, id) = texture;
    At(mTextureFormats, id) = desc.Format;
    if (!mZeros.empty())
    {
        mZeros.clear();
        mZeros.shrink_to_fit();
    }
}

void GlesRenderDevice::DoUpdateTexture(std::uint32_t id, RectInt region, std::span<const std::uint8_t> pixels)
{
    if (id >= mTextures.size() || mTextures[id] == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, mTextures[id]);
    const GLenum format = GlFormat(mTextureFormats[id]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.X, region.Y, region.Width, region.Height, format,
                    GL_UNSIGNED_BYTE, pixels.data());
}

void GlesRenderDevice::DoDestroyTexture(std::uint32_t id)
{
    if (id < mTextures.size() && mTextures[id] != 0)
    {
        glDeleteTextures(1, &mTextures[id]);
        mTextures[id] = 0;
    }
}

void GlesRenderDevice::DoCreateRenderTarget(std::uint32_t id, std::uint32_t textureId, int width, int height,
                                            bool depth)
{
    Target& target = At(mTargets, id);
    if (textureId >= mTextures.size() || mTextures[textureId] == 0)
        return; // the texture failed (too large) and said so
    glGenFramebuffers(1, &target.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextures[textureId], 0);
    if (depth)
    {
        glGenRenderbuffers(1, &target.Depth);
        glBindRenderbuffer(GL_RENDERBUFFER, target.Depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.Depth);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(LOG_SOURCE,
                   Format("render target {0}x{1} is incomplete (status 0x{2}); drawing into it does nothing",
                          width, height, unsigned(status)));
    // Start transparent, whatever the driver left in the memory.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
    // Restore the binding the base class believes in.
    RenderTargetHandle current = CurrentRenderTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, current.IsValid() && current.Id < mTargets.size()
                                          ? mTargets[current.Id].Framebuffer
                                          : 0);
}

void GlesRenderDevice::DoDestroyRenderTarget(std::uint32_t id)
{
    if (id >= mTargets.size())
        return;
    Target& t = mTargets[id];
    if (t.Framebuffer)
        glDeleteFramebuffers(1, &t.Framebuffer);
    if (t.Depth)
        glDeleteRenderbuffers(1, &t.Depth);
    t = {};
}

void GlesRenderDevice::DoSetRenderTarget(std::uint32_t id)
{
    glBindFramebuffer(GL_FRAMEBUFFER, id != 0 && id < mTargets.size() ? mTargets[id].Framebuffer : 0);
}

// --- Shaders and buffers ----------------------------------------------------------------------

GLuint GlesRenderDevice::StartCompile(GLenum stage, std::string_view source)
{
    GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const GLint length = GLint(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    return shader;
}

bool GlesRenderDevice::CompiledOrLogged(GLuint shader, GLenum stage, std::string_view name)
{
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return true;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::string log(size_t(std::max(logLength, 1)), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    Log::Error(LOG_SOURCE, Format("shader '{0}': the {1} stage does not compile: {2}", name,
                                  stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    return false;
}

bool GlesRenderDevice::DoCreateShader(std::uint32_t id, std::string_view name, std::string_view vs,
                                      std::string_view fs)
{
    const engine::ShaderSource source{name, vs, fs};
    bool ok = false;
    DoCreateShaders({&id, 1}, {&source, 1}, {&ok, 1});
    return ok;
}

void GlesRenderDevice::DoCreateShaders(std::span<const std::uint32_t> ids,
                                       std::span<const engine::ShaderSource> sources, std::span<bool> ok)
{
    // Every compile, then every link, then the status queries: a query makes the driver finish that
    // piece of work at once, so asking after each step would build the programs one by one.
    struct Build
    {
        GLuint Vertex = 0, Fragment = 0, Program = 0;
    };
    std::vector<Build> builds(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        builds[i].Vertex = StartCompile(GL_VERTEX_SHADER, sources[i].Vertex);
        builds[i].Fragment = StartCompile(GL_FRAGMENT_SHADER, sources[i].Fragment);
    }
    for (Build& b : builds)
    {
        b.Program = glCreateProgram();
        glAttachShader(b.Program, b.Vertex);
        glAttachShader(b.Program, b.Fragment);
        glLinkProgram(b.Program);
    }
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        const Build& b = builds[i];
        const std::string_view name = sources[i].Name;
        const bool compiled = CompiledOrLogged(b.Vertex, GL_VERTEX_SHADER, name) &&
                              CompiledOrLogged(b.Fragment, GL_FRAGMENT_SHADER, name);
        glDeleteShader(b.Vertex);
        glDeleteShader(b.Fragment);
        ok[i] = compiled && AdoptIfLinked(ids[i], name, b.Program);
        if (!ok[i])
            glDeleteProgram(b.Program);
    }
}

bool GlesRenderDevice::AdoptIfLinked(std::uint32_t id, std::string_view name, GLuint program)
{
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::string log(size_t(std::max(logLength, 1)), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        Log::Error(LOG_SOURCE, Format("shader '{0}' does not link: {1}", name, log));
        return false;
    }

    Shader& shader = At(mShaders, id);
    shader = {};
    shader.Program = program;
    shader.Name = std::string(name);
    char buffer[256];
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uniformName(buffer, size_t(length));
        if (uniformName.ends_with("[0]"))
            uniformName.resize(uniformName.size() - 3);
        GLint location = glGetUniformLocation(program, uniformName.c_str());
        if (uniformName == "uViewProjection")
        {
            shader.ViewProjection = location;
            continue;
        }
        if (uniformName == "uDim" || uniformName == "uDimPremultiplied")
        {
            (uniformName == "uDim" ? shader.Dim : shader.DimPremultiplied) = location;
            continue;
        }
        Uniform u{uniformName, location, type, -1};
        if (type == GL_SAMPLER_2D)
            u.Unit = unit++;
        shader.Uniforms.push_back(std::move(u));
    }
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, GLuint(i), sizeof buffer, &length, &size, &type, buffer);
        std::string attributeName(buffer, size_t(length));
        shader.Attributes.push_back({attributeName, glGetAttribLocation(program, attributeName.c_str())});
    }
    // Sampler units never change, so they are set once here.
    glUseProgram(program);
    mCurrentProgram = program;
    for (const Uniform& u : shader.Uniforms)
        if (u.Unit >= 0)
            glUniform1i(u.Location, u.Unit);
    return true;
}

void GlesRenderDevice::DoDestroyShader(std::uint32_t id)
{
    if (id < mShaders.size() && mShaders[id].Program)
    {
        if (mCurrentProgram == mShaders[id].Program)
        {
            glUseProgram(0);
            mCurrentProgram = 0;
        }
        glDeleteProgram(mShaders[id].Program);
        mShaders[id] = {};
    }
}

void GlesRenderDevice::DoCreateBuffer(std::uint32_t id, BufferKind kind)
{
    Buffer& b = At(mBuffers, id);
    glGenBuffers(1, &b.Id);
    ++mBufferCalls.Creations;
    b.Target = kind == BufferKind::Index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    b.Capacity = 0;
    b.Held.clear();
}

void GlesRenderDevice::DoWriteBuffer(std::uint32_t id, std::span<const std::byte> data)
{
    Buffer& b = mBuffers[id];
    // The same bytes again (a screen that did not change since this buffer was last written):
    // the buffer already holds them.
    if (!data.empty() && data.size() == b.Held.size() &&
        std::memcmp(data.data(), b.Held.data(), data.size()) == 0)
        return;
    b.Held.assign(data.begin(), data.end());
    ++mBufferCalls.Writes;
    glBindBuffer(b.Target, b.Id);
    if (data.size() > b.Capacity)
    {
        // Grow with headroom so a frame that draws a little more does not reallocate each time.
        b.Capacity = std::max(data.size(), b.Capacity * 2);
        glBufferData(b.Target, GLsizeiptr(b.Capacity), nullptr, GL_DYNAMIC_DRAW);
        ++mBufferCalls.Storage;
    }
    if (!data.empty())
        glBufferSubData(b.Target, 0, GLsizeiptr(data.size()), data.data());
}

void GlesRenderDevice::DoDestroyBuffer(std::uint32_t id)
{
    if (id < mBuffers.size() && mBuffers[id].Id)
    {
        glDeleteBuffers(1, &mBuffers[id].Id);
        mBuffers[id] = {};
    }
}

// --- State and drawing ------------------------------------------------------------------------

void GlesRenderDevice::DoSetViewport(RectInt v)
{
    glViewport(v.X, v.Y, v.Width, v.Height);
}

void GlesRenderDevice::DoSetScissor(std::optional<RectInt> scissor)
{
    if (!scissor)
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor->X, scissor->Y, std::max(0, scissor->Width), std::max(0, scissor->Height));
}

void GlesRenderDevice::DoClear(Color c)
{
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlesRenderDevice::ApplyBlend(BlendMode blend)
{
    if (mCurrentBlend == int(blend))
        return;
    mCurrentBlend = int(blend);
    switch (blend)
    {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        return;
    case BlendMode::Alpha:
        // Alpha accumulates as "over", so an offscreen target ends up holding premultiplied colour.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        return;
    }
}

void GlesRenderDevice::DoDraw(const DrawCommand& command)
{
    const std::uint32_t shaderId = (command.Shader.IsValid() ? command.Shader : command.Mat->Shader()).Id;
    if (shaderId >= mShaders.size() || !mShaders[shaderId].Program)
        return;
    const Shader& shader = mShaders[shaderId];
    if (mCurrentProgram != shader.Program)
    {
        glUseProgram(shader.Program);
        mCurrentProgram = shader.Program;
    }
    ApplyBlend(command.Blend);

    if (shader.ViewProjection >= 0)
        glUniformMatrix4fv(shader.ViewProjection, 1, GL_FALSE, command.ViewProjection.M);
    if (shader.Dim >= 0)
        glUniform4f(shader.Dim, command.Dim.r, command.Dim.g, command.Dim.b, command.Dim.a);
    if (shader.DimPremultiplied >= 0)
        glUniform1f(shader.DimPremultiplied, command.Blend == BlendMode::Premultiplied ? 1.0f : 0.0f);
    const TextureHandle white = WhiteTexture();
    for (const Uniform& u : shader.Uniforms)
    {
        const MaterialParameter* p = FindParameter(*command.Mat, u.Name);
        if (u.Unit >= 0)
        {
            TextureHandle t = p && p->Type == MaterialParameterType::Texture ? p->Texture : TextureHandle{};
            if (command.MainTexture.IsValid() && u.Name == Material::MAIN_TEXTURE)
                t = command.MainTexture;
            if (!IsLive(t) || t.Id >= mTextures.size() || mTextures[t.Id] == 0)
                t = white;
            glActiveTexture(GLenum(GL_TEXTURE0 + u.Unit));
            glBindTexture(GL_TEXTURE_2D, mTextures[t.Id]);
            continue;
        }
        // Unset or mistyped parameters read as zero, never as what an earlier draw left behind.
        static constexpr float ZERO[4] = {0, 0, 0, 0};
        const float* v = p && p->Type != MaterialParameterType::Texture ? p->Value : ZERO;
        switch (u.Type)
        {
        case GL_FLOAT:
            glUniform1f(u.Location, v[0]);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(u.Location, v[0], v[1]);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(u.Location, v[0], v[1], v[2]);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(u.Location, v[0], v[1], v[2], v[3]);
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1i(u.Location, GLint(v[0]));
            break;
        default:
            break; // matrices and arrays are not material parameters
        }
    }

    glBindBuffer(GL_ARRAY_BUFFER, mBuffers[command.Vertices.Id].Id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[command.Indices.Id].Id);
    std::uint32_t wanted = 0;
    for (const VertexAttribute& a : command.Layout->Attributes)
    {
        GLint location = -1;
        for (const Attribute& sa : shader.Attributes)
            if (sa.Name == a.Name)
                location = sa.Location;
        if (location < 0 || location >= mMaxAttributes)
            continue; // the shader does not read it
        wanted |= 1u << location;
        const bool bytes = a.Type == AttributeType::UnsignedByteNormalized;
        // NOLINTBEGIN(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
        glVertexAttribPointer(GLuint(location), a.Components, bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              bytes ? GL_TRUE : GL_FALSE, command.Layout->Stride,
                              reinterpret_cast<const void*>(std::uintptr_t(a.Offset)));
        // NOLINTEND(performance-no-int-to-ptr)
    }
    for (int location = 0; location < mMaxAttributes; ++location)
    {
        const std::uint32_t bit = 1u << location;
        if ((wanted & bit) && !(mEnabledAttributes & bit))
            glEnableVertexAttribArray(GLuint(location));
        else if (!(wanted & bit) && (mEnabledAttributes & bit))
            glDisableVertexAttribArray(GLuint(location));
    }
    mEnabledAttributes = wanted;
    glDrawElements(GL_TRIANGLES, command.IndexCount, GL_UNSIGNED_SHORT,
                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                   reinterpret_cast<const void*>(std::uintptr_t(command.FirstIndex) * sizeof(std::uint16_t)));
}

bool GlesRenderDevice::DoReadPixels(RectInt region, std::span<std::uint8_t> out)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glReadPixels(region.X, region.Y, region.Width, region.Height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}
} // namespace loopway::platform
