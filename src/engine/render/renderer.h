#pragma once
// Renderer: a component that draws its object. SceneRenderer finds every enabled renderer on an
// active object, orders them by (layer draw order, sorting order, hierarchy order) and calls Draw
// with the object's world transform, interpolated between the last two simulation ticks.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <cstdint>

namespace loopway::engine
{
class Renderer2D;

class Renderer : public Component
{
  public:
    /// A disabled renderer draws nothing (warning signs blink this way).
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    /// Tint multiplied into everything drawn.
    Color GetColor() const { return mColor; }
    void SetColor(Color color) { mColor = color; }
    /// Within a layer, lower orders draw first.
    int SortingOrder() const { return mSortingOrder; }
    void SetSortingOrder(int order) { mSortingOrder = order; }

    /// The next drawn frame shows the object where it is, not blended from where it last was (an
    /// object taken from a pool has jumped).
    void RestartInterpolation() { mHasPrevious = false; }

    /// Draws in local units; the renderer's transform is already set to `world`.
    virtual void Draw(Renderer2D& renderer, const Affine2D& world) = 0;
    /// Local bounds (sprite units) of what Draw covers.
    virtual Vec2 BoundsMin() const { return {}; }
    virtual Vec2 BoundsMax() const { return {}; }
    /// True when this renderer is a plain rectangle of one colour whose only work is to dim what
    /// lies beneath (a popup's mask): its colour (a: opacity) and local rectangle. SceneRenderer
    /// may fold such a layer into the draws beneath it instead of drawing it over them.
    virtual bool DimmingLayer(Color& /*color*/, Vec2& /*min*/, Vec2& /*max*/) const { return false; }
    /// False when Draw may use a program or blending a dimming layer cannot be folded into
    /// (Renderer2D::CanDim).
    virtual bool CanBeDimmed(const Renderer2D& /*renderer*/) const { return true; }
    /// Half the size of the bounds (the "extents" of the sprite).
    Vec2 Extents() const { return (BoundsMax() - BoundsMin()) * 0.5f; }

  protected:
    Renderer() = default;
    Renderer(const Renderer& other)
        : Component(other), mEnabled(other.mEnabled), mColor(other.mColor), mSortingOrder(other.mSortingOrder)
    {
    }

  private:
    friend class SceneRenderer;
    bool mEnabled = true;
    Color mColor = Color::White();
    int mSortingOrder = 0;
    // Interpolation between ticks, kept by SceneRenderer::CaptureTick.
    Affine2D mPreviousWorld, mCurrentWorld;
    std::uint64_t mCapturedTick = 0;
    bool mHasPrevious = false;
};
} // namespace loopway::engine
