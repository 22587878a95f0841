#pragma once
// ClipRegion: a component whose object's descendants (and the object itself) are drawn only inside
// a world rectangle. SceneRenderer asks it once per render, when it collects the renderers, and
// nests regions by intersecting them. The UI's RectMask is one.

#include "engine/core/math.h"

namespace loopway::engine
{
class ClipRegion
{
  public:
    virtual ~ClipRegion() = default;
    /// The axis-aligned world rectangle to draw inside; false when this region clips nothing now.
    virtual bool GetClipWorldRect(Vec2& min, Vec2& max) = 0;
};
} // namespace loopway::engine
