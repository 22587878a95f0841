#pragma once
// CameraComponent: a camera placed in the scene. It sees the layers in its mask; its position is its
// object's world position. A camera that draws only its own subtree (a canvas's) skips the renderers
// under other objects even on a layer it sees: canvases share the UI layer, and each must draw its
// own tree once, not every canvas's tree again.

#include "engine/render/camera.h"
#include "engine/scene/component.h"

#include <cstdint>

namespace loopway::engine
{
class CameraComponent : public Cloneable<CameraComponent, Component>
{
  public:
    Camera mCamera;
    /// Bit i set: the camera draws layer id i.
    std::uint64_t mCullingMask = ~std::uint64_t(0);
    /// True: only renderers under this camera's object (and under no nearer such camera) are drawn.
    bool mDrawsOwnTreeOnly = false;

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 64 && (mCullingMask >> layer) & 1u; }
    void SetLayers(std::initializer_list<int> layers)
    {
        mCullingMask = 0;
        for (int l : layers)
            if (l >= 0 && l < 64)
                mCullingMask |= std::uint64_t(1) << l;
    }
};
} // namespace loopway::engine
