#pragma once
// An orthographic 2D camera: what part of the world is seen and where it is drawn. The aspect
// comes from the target it draws into. A camera either renders every frame or only when asked
// (the level's offscreen camera), and either clears its target first or draws over what is there.

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace loopway::engine
{
enum class CameraClearMode : std::uint8_t
{
    SolidColor, // clear to BackgroundColor before drawing
    None,       // keep what the target holds (incremental redraws)
};

class Camera
{
  public:
    /// Half the visible height in world units.
    float OrthographicSize = 1;
    /// World point at the centre of the view.
    Vec2 Position;
    /// Where it draws; the invalid handle is the window.
    RenderTargetHandle Target;
    CameraClearMode ClearMode = CameraClearMode::SolidColor;
    Color BackgroundColor = Color::Clear();
    /// Cameras render in ascending depth (the one drawn last is on top).
    int Depth = 0;
    /// When true the camera renders only after RequestRender (once per request).
    bool RenderOnRequest = false;

    void RequestRender() { mRenderRequested = true; }
    /// True once per RequestRender for on-request cameras, always for the others.
    bool TakeRenderRequest()
    {
        if (!RenderOnRequest)
            return true;
        bool requested = mRenderRequested;
        mRenderRequested = false;
        return requested;
    }

    /// Projection for a target of the given pixel size.
    Mat4 ViewProjection(int targetWidth, int targetHeight) const
    {
        float halfH = OrthographicSize;
        float halfW = halfH * Aspect(targetWidth, targetHeight);
        return Mat4::Orthographic(Position.x - halfW, Position.x + halfW, Position.y - halfH,
                                  Position.y + halfH);
    }
    static float Aspect(int width, int height) { return height > 0 ? float(width) / float(height) : 1.0f; }
    /// Target pixels per world unit (vertical; pixels are square).
    float PixelsPerUnit(int targetHeight) const
    {
        return OrthographicSize > 0 ? float(targetHeight) / (2 * OrthographicSize) : 1.0f;
    }
    /// Pixel position (origin bottom-left) of a world point in a target of the given size.
    Vec2 WorldToPixel(Vec2 world, int targetWidth, int targetHeight) const
    {
        float ppu = PixelsPerUnit(targetHeight);
        return {float(targetWidth) * 0.5f + (world.x - Position.x) * ppu,
                float(targetHeight) * 0.5f + (world.y - Position.y) * ppu};
    }
    /// World point under a pixel position (origin bottom-left).
    Vec2 PixelToWorld(Vec2 pixel, int targetWidth, int targetHeight) const
    {
        float ppu = PixelsPerUnit(targetHeight);
        return {Position.x + (pixel.x - float(targetWidth) * 0.5f) / ppu,
                Position.y + (pixel.y - float(targetHeight) * 0.5f) / ppu};
    }

  private:
    bool mRenderRequested = false;
};
} // namespace loopway::engine
