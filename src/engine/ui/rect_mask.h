#pragma once
// RectMask: the descendants of its object only take touches inside its rect (a scroll view's
// viewport, so rows scrolled out of sight are not pressed), and they are drawn only inside it:
// drawing is cut to the axis-aligned bounds of the rect in world space (a scissor rectangle), which
// is the rect itself while the mask is not rotated.

#include "engine/render/clip_region.h"
#include "engine/scene/component.h"

namespace loopway::engine
{
class RectMask : public Cloneable<RectMask, Component>, public ClipRegion
{
  public:
    /// Switches drawing clipped to the rect on or off (touches are always masked).
    bool ClipsDrawing() const { return mClipsDrawing; }
    void SetClipsDrawing(bool clips) { mClipsDrawing = clips; }

    /// The world bounds of the object's RectTransform; false without one or when not clipping.
    bool GetClipWorldRect(Vec2& min, Vec2& max) override;

  private:
    bool mClipsDrawing = true;
};
} // namespace loopway::engine
