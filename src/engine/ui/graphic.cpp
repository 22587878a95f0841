#include "engine/ui/graphic.h"

#include "engine/core/assert.h"
#include "engine/scene/scene_object.h"

namespace loopway::engine
{
void Graphic::References(ReferenceVisitor& refs)
{
    refs(mRect);
}

RectTransform& Graphic::GetRectTransform() const
{
    if (!mRect)
        mRect = Owner().GetComponent<RectTransform>();
    LOOPWAY_ASSERT(mRect, "A UI graphic needs a RectTransform on its object (use CreateUiObject)");
    return *mRect;
}

bool Graphic::HitTest(Vec2 worldPoint) const
{
    return mRaycastTarget && GetRectTransform().ContainsWorldPoint(worldPoint);
}
} // namespace loopway::engine
