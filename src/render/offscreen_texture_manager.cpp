#include "render/offscreen_texture_manager.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace loopway
{
namespace
{
// Many GLES 2 devices refuse textures larger than this.
constexpr int MAX_TEXTURE_SIZE = 4096;
} // namespace

void OffscreenTextureManager::Init()
{
    LOOPWAY_ASSERT(mDevice && mMainCamera, "OffscreenTextureManager::Init needs mDevice and mMainCamera set");
    LOOPWAY_ASSERT(!mOffscreenTextures[0].IsValid(), "OffscreenTextureManager::Init called twice");
    mTextureSize = WantedSide();
    for (auto& texture : mOffscreenTextures)
        texture = CreateOffscreenTexture();
    mActiveTextureIndex = 0;
}

int OffscreenTextureManager::WantedSide() const
{
    const float screenHeight = Owner().GetWorld().Input().ScreenSize().y;
    const float halfHeight = mMainCamera->mCamera.OrthographicSize;
    int side = halfHeight > 0 ? int(screenHeight / halfHeight) : 0;
    if (side < 1 || side > MAX_TEXTURE_SIZE)
    {
        const int clamped = std::clamp(side, 1, MAX_TEXTURE_SIZE);
        engine::Log::Warning("OffscreenTextureManager::Init",
                             "level texture side " + std::to_string(side) + " (screen height " +
                                 std::to_string(screenHeight) + ", camera half-height " +
                                 std::to_string(halfHeight) + ") is out of range; using " +
                                 std::to_string(clamped));
        side = clamped;
    }
    return side;
}

bool OffscreenTextureManager::Resize()
{
    if (!mOffscreenTextures[0].IsValid() || !mDevice || !mMainCamera)
        return false;
    const int side = WantedSide();
    if (side == mTextureSize)
        return false;
    for (auto& texture : mOffscreenTextures)
        if (mDevice->IsLive(texture))
            mDevice->DestroyRenderTarget(texture);
    mTextureSize = side;
    for (auto& texture : mOffscreenTextures)
        texture = CreateOffscreenTexture();
    return true;
}

engine::RenderTargetHandle OffscreenTextureManager::CreateOffscreenTexture()
{
    // RGBA8 with alpha (the background may be transparent), a depth buffer, point filtering: texels
    // map one to one onto screen pixels.
    return mDevice->CreateRenderTarget(mTextureSize, mTextureSize, engine::TextureFilter::Point, true);
}

void OffscreenTextureManager::OnDestroy()
{
    if (!mDevice)
        return;
    for (auto& texture : mOffscreenTextures)
    {
        if (mDevice->IsLive(texture))
            mDevice->DestroyRenderTarget(texture);
        texture = {};
    }
}

void OffscreenTextureManager::References(engine::ReferenceVisitor& refs)
{
    refs(mMainCamera);
}
} // namespace loopway
