#pragma once
// The two render textures the level is drawn into. The level view draws into the active one; a level
// transition keeps showing the other one (the finished level) while the next level is drawn.
//
// Size: the screen's pixel density over the 2 × 2 plane square the drawing covers, so one texel is
// one screen pixel. The screen height comes from the World's InputState, which the backend keeps in
// step with the window (its default is a 1080 × 1920 phone when no backend has told it yet).

#include "engine/render/camera_component.h"
#include "engine/render/render_device.h"
#include "engine/scene/behaviour.h"

#include <array>

namespace loopway
{
class OffscreenTextureManager : public engine::Cloneable<OffscreenTextureManager, engine::Behaviour>
{
  public:
    // Editor-set; both must outlive this behaviour.
    engine::RenderDevice* mDevice = nullptr;
    /// The camera that shows the level on screen (its orthographic size sets the texture density).
    const engine::CameraComponent* mMainCamera = nullptr;

    /// Creates both textures (once; the bootstrap calls it before the level view draws).
    void Init();
    /// The texture the level view draws into now.
    engine::RenderTargetHandle GetActiveTexture() const
    {
        return mOffscreenTextures[size_t(mActiveTextureIndex)];
    }
    /// The other texture.
    engine::RenderTargetHandle GetAuxTexture() const
    {
        return mOffscreenTextures[size_t(1 - mActiveTextureIndex)];
    }
    /// Makes the other texture the active one.
    void SwapTextures() { mActiveTextureIndex = 1 - mActiveTextureIndex; }
    /// After a change of screen height or camera size: makes both textures anew at the new density
    /// (blank; the active one keeps its index). False when the size is unchanged or before Init.
    bool Resize();
    /// Side of both (square) textures in texels; 0 before Init.
    int TextureSize() const { return mTextureSize; }

    void OnDestroy() override;

    void References(engine::ReferenceVisitor& refs);

  private:
    engine::RenderTargetHandle CreateOffscreenTexture();
    /// The side the screen asks for now (clamped to what devices allow).
    int WantedSide() const;

    std::array<engine::RenderTargetHandle, 2> mOffscreenTextures{};
    int mActiveTextureIndex = 0;
    int mTextureSize = 0;
};
} // namespace loopway
