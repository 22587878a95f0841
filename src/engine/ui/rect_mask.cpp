#include "engine/ui/rect_mask.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace loopway::engine
{
bool RectMask::GetClipWorldRect(Vec2& min, Vec2& max)
{
    RectTransform* rect = mClipsDrawing ? Owner().GetComponent<RectTransform>() : nullptr;
    if (!rect)
        return false;
    Vec2 corners[4];
    rect->GetWorldCorners(corners);
    min = max = corners[0];
    for (int i = 1; i < 4; ++i)
    {
        min = Min(min, corners[i]);
        max = Max(max, corners[i]);
    }
    return true;
}
} // namespace loopway::engine
