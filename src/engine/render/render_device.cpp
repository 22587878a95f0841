#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/assert.h"

namespace loopway::engine
{
TextureHandle RenderDevice::CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels)
{
    LOOPWAY_ASSERT(desc.Width > 0 && desc.Height > 0, "CreateTexture needs a positive width and height");
    const size_t bytes = size_t(desc.Width) * size_t(desc.Height) * size_t(BytesPerPixel(desc.Format));
    LOOPWAY_ASSERT(pixels.empty() || pixels.size() == bytes,
                   "CreateTexture pixels must be empty or exactly width x height x bytes per pixel");
    const auto id = std::uint32_t(mTextures.size());
    mTextures.push_back({desc, true, false});
    DoCreateTexture(id, desc, pixels);
    if (!pixels.empty())
        CountUpload(bytes);
    return {id};
}

void RenderDevice::UpdateTexture(TextureHandle texture, RectInt region, std::span<const std::uint8_t> pixels)
{
    LOOPWAY_ASSERT(IsLive(texture), "UpdateTexture on a texture that does not exist (destroyed?)");
    const TextureSlot& slot = mTextures[texture.Id];
    LOOPWAY_ASSERT(!slot.OwnedByTarget, "UpdateTexture cannot write a render target's texture; draw into it");
    LOOPWAY_ASSERT((!region.IsEmpty() && RectInt{0, 0, slot.Desc.Width, slot.Desc.Height}.Contains(region)),
                   "UpdateTexture region must be non-empty and inside the texture");
    const size_t bytes =
        size_t(region.Width) * size_t(region.Height) * size_t(BytesPerPixel(slot.Desc.Format));
    LOOPWAY_ASSERT(pixels.size() == bytes, "UpdateTexture pixels must hold exactly the region's texels");
    DoUpdateTexture(texture.Id, region, pixels);
    CountUpload(bytes);
}

void RenderDevice::DestroyTexture(TextureHandle texture)
{
    if (!IsLive(texture))
        return;
    LOOPWAY_ASSERT(!mTextures[texture.Id].OwnedByTarget, "Destroy the render target, not its texture");
    mTextures[texture.Id].Live = false;
    DoDestroyTexture(texture.Id);
}

bool RenderDevice::IsLive(TextureHandle texture) const
{
    return texture.Id < mTextures.size() && mTextures[texture.Id].Live;
}

const TextureDesc& RenderDevice::GetTextureDesc(TextureHandle texture) const
{
    LOOPWAY_ASSERT(IsLive(texture), "GetTextureDesc on a texture that does not exist");
    return mTextures[texture.Id].Desc;
}

RenderTargetHandle RenderDevice::CreateRenderTarget(int width, int height, TextureFilter filter, bool depth)
{
    LOOPWAY_ASSERT(width > 0 && height > 0, "CreateRenderTarget needs a positive width and height");
    const auto textureId = std::uint32_t(mTextures.size());
    mTextures.push_back({{width, height, TextureFormat::Rgba8, filter, TextureWrap::Clamp}, true, true});
    const auto id = std::uint32_t(mTargets.size());
    mTargets.push_back({textureId, width, height, true});
    DoCreateTexture(textureId, mTextures[textureId].Desc, {});
    DoCreateRenderTarget(id, textureId, width, height, depth);
    return {id};
}

void RenderDevice::DestroyRenderTarget(RenderTargetHandle target)
{
    if (!IsLive(target))
        return;
    if (mCurrentTarget == target)
        SetRenderTarget({});
    TargetSlot& slot = mTargets[target.Id];
    slot.Live = false;
    DoDestroyRenderTarget(target.Id);
    mTextures[slot.Texture].Live = false;
    DoDestroyTexture(slot.Texture);
}

bool RenderDevice::IsLive(RenderTargetHandle target) const
{
    return target.Id < mTargets.size() && mTargets[target.Id].Live;
}

TextureHandle RenderDevice::GetRenderTargetTexture(RenderTargetHandle target) const
{
    LOOPWAY_ASSERT(IsLive(target), "GetRenderTargetTexture on a render target that does not exist");
    return {mTargets[target.Id].Texture};
}

void RenderDevice::SetRenderTarget(RenderTargetHandle target)
{
    LOOPWAY_ASSERT(!target.IsValid() || IsLive(target),
                   "SetRenderTarget on a render target that does not exist");
    if (target == mCurrentTarget)
        return;
    mCurrentTarget = target;
    DoSetRenderTarget(target.Id);
    ++mFrameStats.RenderTargetSwitches;
    ++mTotalStats.RenderTargetSwitches;
}

RectInt RenderDevice::TargetBounds(RenderTargetHandle target) const
{
    if (!target.IsValid())
        return {0, 0, mDefaultWidth, mDefaultHeight};
    LOOPWAY_ASSERT(IsLive(target), "TargetBounds on a render target that does not exist");
    return {0, 0, mTargets[target.Id].Width, mTargets[target.Id].Height};
}

void RenderDevice::SetDefaultFramebufferSize(int width, int height)
{
    mDefaultWidth = width;
    mDefaultHeight = height;
}

ShaderHandle RenderDevice::CreateShader(std::string_view name, std::string_view vertexSource,
                                        std::string_view fragmentSource)
{
    for (auto it = mPrepared.begin(); it != mPrepared.end(); ++it)
        if (it->Name == name && it->Vertex == vertexSource && it->Fragment == fragmentSource)
        {
            const ShaderHandle handle = it->Handle;
            mPrepared.erase(it);
            return handle;
        }
    const auto id = std::uint32_t(mShaders.size());
    CountShaderBuilds(1);
    if (!DoCreateShader(id, name, vertexSource, fragmentSource))
        return {};
    mShaders.push_back(true);
    return {id};
}

void RenderDevice::PrepareShaders(std::span<const ShaderSource> sources)
{
    if (sources.empty())
        return;
    // Ids are given in order; a program that fails leaves its slot dead, as a destroyed one would.
    std::vector<std::uint32_t> ids(sources.size());
    std::unique_ptr<bool[]> ok(new bool[sources.size()]());
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        ids[i] = std::uint32_t(mShaders.size());
        mShaders.push_back(false);
    }
    CountShaderBuilds(sources.size());
    DoCreateShaders(ids, sources, {ok.get(), sources.size()});
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        if (!ok[i])
            continue;
        mShaders[ids[i]] = true;
        mPrepared.push_back({std::string(sources[i].Name),
                             std::string(sources[i].Vertex),
                             std::string(sources[i].Fragment),
                             {ids[i]}});
    }
}

void RenderDevice::DoCreateShaders(std::span<const std::uint32_t> ids, std::span<const ShaderSource> sources,
                                   std::span<bool> ok)
{
    for (std::size_t i = 0; i < sources.size(); ++i)
        ok[i] = DoCreateShader(ids[i], sources[i].Name, sources[i].Vertex, sources[i].Fragment);
}

void RenderDevice::CountShaderBuilds(std::uint64_t count)
{
    mFrameStats.ShaderBuilds += count;
    mTotalStats.ShaderBuilds += count;
}

void RenderDevice::DestroyShader(ShaderHandle shader)
{
    if (shader.Id == 0 || shader.Id >= mShaders.size() || !mShaders[shader.Id])
        return;
    mShaders[shader.Id] = false;
    DoDestroyShader(shader.Id);
}

BufferHandle RenderDevice::CreateBuffer(BufferKind kind)
{
    const auto id = std::uint32_t(mBuffers.size());
    mBuffers.push_back(true);
    DoCreateBuffer(id, kind);
    return {id};
}

void RenderDevice::WriteBuffer(BufferHandle buffer, std::span<const std::byte> data)
{
    LOOPWAY_ASSERT(buffer.Id != 0 && buffer.Id < mBuffers.size() && mBuffers[buffer.Id],
                   "WriteBuffer on a buffer that does not exist");
    DoWriteBuffer(buffer.Id, data);
    if (mMeasureFill)
    {
        if (mBufferCopies.size() <= buffer.Id)
            mBufferCopies.resize(buffer.Id + 1);
        mBufferCopies[buffer.Id].assign(data.begin(), data.end());
    }
}

void RenderDevice::DestroyBuffer(BufferHandle buffer)
{
    if (buffer.Id == 0 || buffer.Id >= mBuffers.size() || !mBuffers[buffer.Id])
        return;
    mBuffers[buffer.Id] = false;
    DoDestroyBuffer(buffer.Id);
}

void RenderDevice::SetViewport(RectInt viewport)
{
    mViewport = viewport;
    DoSetViewport(viewport);
}

void RenderDevice::SetScissor(std::optional<RectInt> scissor)
{
    DoSetScissor(scissor);
}

void RenderDevice::Clear(Color color)
{
    DoClear(color);
    ++mFrameStats.Clears;
    ++mTotalStats.Clears;
    if (mMeasureFill)
    {
        const auto pixels =
            std::uint64_t(std::max(0, mViewport.Width)) * std::uint64_t(std::max(0, mViewport.Height));
        mFrameStats.FilledPixels += pixels;
        mTotalStats.FilledPixels += pixels;
    }
}

void RenderDevice::Draw(const DrawCommand& command)
{
    LOOPWAY_ASSERT(command.Mat != nullptr && command.Layout != nullptr,
                   "Draw needs a material and a vertex layout");
    if (command.IndexCount <= 0 || !command.Mat->Shader().IsValid())
        return; // a shader that failed to build draws nothing; its error was logged when it failed
    DoDraw(command);
    auto count = [&](RenderStats& s)
    {
        ++s.DrawCalls;
        s.Vertices += std::uint64_t(command.VertexCount);
        s.Indices += std::uint64_t(command.IndexCount);
    };
    count(mFrameStats);
    count(mTotalStats);
    if (mMeasureFill)
    {
        const std::uint64_t pixels = CoveredPixels(command);
        mFrameStats.FilledPixels += pixels;
        mTotalStats.FilledPixels += pixels;
    }
}

std::uint64_t RenderDevice::CoveredPixels(const DrawCommand& command) const
{
    // The first attribute is the position (x, y as floats) in every layout of the engine.
    if (command.Layout->Attributes.empty() || command.Vertices.Id >= mBufferCopies.size() ||
        command.Indices.Id >= mBufferCopies.size())
        return 0;
    const VertexAttribute& position = command.Layout->Attributes[0];
    if (position.Type != AttributeType::Float || position.Components < 2)
        return 0;
    const std::vector<std::byte>& vertices = mBufferCopies[command.Vertices.Id];
    const std::vector<std::byte>& indices = mBufferCopies[command.Indices.Id];
    const std::size_t stride = std::size_t(command.Layout->Stride);
    auto corner = [&](std::size_t k, Vec2& out)
    {
        std::uint16_t index;
        std::memcpy(&index, indices.data() + k * sizeof index, sizeof index);
        const std::size_t at = std::size_t(index) * stride + std::size_t(position.Offset);
        if (at + 2 * sizeof(float) > vertices.size())
            return false;
        float xy[2];
        std::memcpy(xy, vertices.data() + at, sizeof xy);
        out = command.ViewProjection.TransformPoint({xy[0], xy[1]});
        return true;
    };
    double area = 0; // in clip space, where the viewport is 2 × 2
    const std::size_t first = std::size_t(command.FirstIndex);
    const std::size_t end =
        std::min(first + std::size_t(command.IndexCount), indices.size() / sizeof(std::uint16_t));
    for (std::size_t k = first; k + 3 <= end; k += 3)
    {
        Vec2 a, b, c;
        if (!corner(k, a) || !corner(k + 1, b) || !corner(k + 2, c))
            continue;
        area += std::fabs(double((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x))) * 0.5;
    }
    return std::uint64_t(area * double(mViewport.Width) * double(mViewport.Height) / 4.0);
}

bool RenderDevice::ReadPixels(RectInt region, std::span<std::uint8_t> out)
{
    LOOPWAY_ASSERT(!region.IsEmpty() && out.size() == size_t(region.Width) * size_t(region.Height) * 4,
                   "ReadPixels needs a non-empty region and width x height x 4 bytes");
    if (!TargetBounds(mCurrentTarget).Contains(region))
        return false;
    return DoReadPixels(region, out);
}

TextureHandle RenderDevice::WhiteTexture()
{
    if (!IsLive(mWhite))
    {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        mWhite = CreateTexture({1, 1, TextureFormat::Rgba8, TextureFilter::Point, TextureWrap::Clamp}, white);
    }
    return mWhite;
}

void RenderDevice::CountUpload(std::uint64_t bytes)
{
    ++mFrameStats.TextureUploads;
    ++mTotalStats.TextureUploads;
    mFrameStats.UploadedBytes += bytes;
    mTotalStats.UploadedBytes += bytes;
}

void RenderDevice::ReleaseAll()
{
    for (std::uint32_t id = 1; id < mTargets.size(); ++id)
        DestroyRenderTarget({id});
    for (std::uint32_t id = 1; id < mTextures.size(); ++id)
        DestroyTexture({id});
    for (std::uint32_t id = 1; id < mShaders.size(); ++id)
        DestroyShader({id});
    for (std::uint32_t id = 1; id < mBuffers.size(); ++id)
        DestroyBuffer({id});
}
} // namespace loopway::engine
