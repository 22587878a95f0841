#include "engine/render/null_render_device.h"

#include <algorithm>
#include <cstring>

namespace loopway::engine
{
NullRenderDevice::NullRenderDevice(int windowWidth, int windowHeight)
{
    SetDefaultFramebufferSize(windowWidth, windowHeight);
    mViewport = {0, 0, windowWidth, windowHeight};
    mDraws.reserve(256);
}

NullRenderDevice::~NullRenderDevice()
{
    ReleaseAll();
}

std::span<const std::uint8_t> NullRenderDevice::TexturePixels(TextureHandle texture) const
{
    auto it = mPixels.find(texture.Id);
    if (it == mPixels.end())
        return {};
    return it->second;
}

std::string_view NullRenderDevice::ShaderName(ShaderHandle shader) const
{
    return shader.Id < mShaderNames.size() ? std::string_view(mShaderNames[shader.Id]) : std::string_view();
}

std::size_t NullRenderDevice::BufferBytes(BufferHandle buffer) const
{
    auto it = mBufferBytes.find(buffer.Id);
    return it == mBufferBytes.end() ? 0 : it->second;
}

void NullRenderDevice::DoCreateTexture(std::uint32_t id, const TextureDesc& desc,
                                       std::span<const std::uint8_t> pixels)
{
    if (id == 0)
        return;
    const size_t bytes = size_t(desc.Width) * size_t(desc.Height) * size_t(BytesPerPixel(desc.Format));
    std::vector<std::uint8_t> data(bytes, 0);
    if (!pixels.empty())
        std::memcpy(data.data(), pixels.data(), bytes);
    mPixels[id] = std::move(data);
}

void NullRenderDevice::DoCreateRenderTarget(std::uint32_t, std::uint32_t textureId, int, int, bool)
{
    mPixels.erase(textureId); // a target's pixels come from draws, which this device does not run
}

void NullRenderDevice::DoUpdateTexture(std::uint32_t id, RectInt region, std::span<const std::uint8_t> pixels)
{
    auto it = mPixels.find(id);
    if (it == mPixels.end())
        return;
    const TextureDesc& desc = GetTextureDesc({id});
    const int bpp = BytesPerPixel(desc.Format);
    const size_t rowBytes = size_t(region.Width) * size_t(bpp);
    for (int row = 0; row < region.Height; ++row)
    {
        const size_t dst = (size_t(region.Y + row) * size_t(desc.Width) + size_t(region.X)) * size_t(bpp);
        std::memcpy(it->second.data() + dst, pixels.data() + size_t(row) * rowBytes, rowBytes);
    }
}

void NullRenderDevice::DoDestroyTexture(std::uint32_t id)
{
    mPixels.erase(id);
}

bool NullRenderDevice::DoCreateShader(std::uint32_t id, std::string_view name, std::string_view vs,
                                      std::string_view fs)
{
    if (vs.empty() || fs.empty())
        return false;
    if (mShaderNames.size() <= id)
        mShaderNames.resize(id + 1);
    mShaderNames[id] = std::string(name);
    return true;
}

void NullRenderDevice::DoCreateBuffer(std::uint32_t id, BufferKind)
{
    mBufferBytes[id] = 0;
}

void NullRenderDevice::DoWriteBuffer(std::uint32_t id, std::span<const std::byte> data)
{
    mBufferBytes[id] = std::max(mBufferBytes[id], data.size());
}

void NullRenderDevice::DoDestroyBuffer(std::uint32_t id)
{
    mBufferBytes.erase(id);
}

void NullRenderDevice::DoDraw(const DrawCommand& command)
{
    DrawRecord record;
    record.Target = CurrentRenderTarget();
    record.Shader = command.Shader.IsValid() ? command.Shader : command.Mat->Shader();
    record.MainTexture = command.MainTexture.IsValid() ? command.MainTexture : command.Mat->MainTexture();
    record.Blend = command.Blend;
    record.Viewport = mViewport;
    record.Scissor = mScissor;
    record.IndexCount = command.IndexCount;
    record.VertexCount = command.VertexCount;
    mDraws.push_back(record);
}
} // namespace loopway::engine
