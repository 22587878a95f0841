#include "engine/ui/rect_transform.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"

namespace loopway::engine
{
RectTransform::RectTransform(const RectTransform& other)
    : Cloneable(other), mAnchorMin(other.mAnchorMin), mAnchorMax(other.mAnchorMax), mPivot(other.mPivot),
      mAnchoredPosition(other.mAnchoredPosition), mSizeDelta(other.mSizeDelta),
      mIgnoreSafeArea(other.mIgnoreSafeArea)
{
    // The layout cache starts dirty: the clone lives under another parent.
}

void RectTransform::SetAnchorMin(Vec2 value)
{
    if (mAnchorMin != value)
    {
        mAnchorMin = value;
        mDirty = true;
    }
}

void RectTransform::SetAnchorMax(Vec2 value)
{
    if (mAnchorMax != value)
    {
        mAnchorMax = value;
        mDirty = true;
    }
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vec2 value)
{
    if (mPivot != value)
    {
        mPivot = value;
        mDirty = true;
    }
}

void RectTransform::SetAnchoredPosition(Vec2 value)
{
    if (mAnchoredPosition != value)
    {
        mAnchoredPosition = value;
        mDirty = true;
    }
}

void RectTransform::SetSizeDelta(Vec2 value)
{
    if (mSizeDelta != value)
    {
        mSizeDelta = value;
        mDirty = true;
    }
}

void RectTransform::SetSize(Vec2 size)
{
    RectTransform* parent = ParentRect();
    Vec2 span{};
    if (parent)
    {
        parent->Refresh();
        Vec2 parentSize = parent->mRect.Size();
        span = parentSize * (mAnchorMax - mAnchorMin);
    }
    SetSizeDelta(size - span);
}

void RectTransform::StretchToParent()
{
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    SetAnchoredPosition({});
    SetSizeDelta({});
}

void RectTransform::SetIgnoreSafeArea(bool ignore)
{
    if (mIgnoreSafeArea != ignore)
    {
        mIgnoreSafeArea = ignore;
        mDirty = true;
    }
}

RectTransform* RectTransform::ParentRect() const
{
    SceneObject* parent = Owner().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Refresh()
{
    RectTransform* parent = ParentRect();
    if (parent)
    {
        parent->Refresh();
        // A layout group on the parent drives this rect's values; it re-applies only on a change.
        if (GridLayoutGroup* group = parent->Owner().GetComponent<GridLayoutGroup>())
            group->ApplyIfChanged(false);
    }
    RefreshFrom(parent);
}

void RectTransform::RefreshFrom(RectTransform* parent)
{
    const std::uint32_t parentVersion = parent ? parent->mVersion : 0;
    if (!mDirty && parent == mSeenParent && parentVersion == mSeenParentVersion)
        return;
    mDirty = false;
    mSeenParent = parent;
    mSeenParentVersion = parentVersion;
    ++mVersion;

    if (!parent)
    {
        // A root (the canvas) keeps its own position; its rect is its size around the pivot.
        mRect = {mSizeDelta * -1.0f * mPivot, mSizeDelta * (Vec2{1, 1} - mPivot)};
        return;
    }
    Rect parentRect = parent->mRect;
    if (!mIgnoreSafeArea)
        if (const Canvas* canvas = parent->Owner().GetComponent<Canvas>())
            parentRect = canvas->SafeRect();
    const Vec2 parentSize = parentRect.Size();
    const Vec2 spanMin = parentRect.Min + parentSize * mAnchorMin;
    const Vec2 spanMax = parentRect.Min + parentSize * mAnchorMax;
    const Vec2 size = (spanMax - spanMin) + mSizeDelta;
    const Vec2 reference = spanMin + (spanMax - spanMin) * mPivot;
    const Vec2 position = reference + mAnchoredPosition;
    mRect = {size * -1.0f * mPivot, size * (Vec2{1, 1} - mPivot)};
    Transform& t = GetTransform();
    const Vec3 local = t.LocalPosition();
    if (local.x != position.x || local.y != position.y)
        t.SetLocalPosition({position, local.z});
}

Rect RectTransform::GetRect()
{
    Refresh();
    return mRect;
}

void RectTransform::GetWorldCorners(Vec2 out[4])
{
    Refresh();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint(mRect.Min);
    out[1] = t.TransformPoint({mRect.Min.x, mRect.Max.y});
    out[2] = t.TransformPoint(mRect.Max);
    out[3] = t.TransformPoint({mRect.Max.x, mRect.Min.y});
}

bool RectTransform::ContainsWorldPoint(Vec2 world)
{
    Refresh();
    const Transform& t = GetTransform();
    if (t.LocalToWorld().Determinant() == 0)
        return false; // scaled to nothing: nothing to hit
    return mRect.Contains(t.InverseTransformPoint(world));
}

RectTransform& CreateUiObject(SceneObject& parent, std::string name)
{
    SceneObject& obj = parent.GetWorld().CreateObject(std::move(name), &parent);
    obj.SetLayer(parent.Layer());
    return obj.AddComponent<RectTransform>();
}

void RectTransform::References(ReferenceVisitor& refs)
{
    refs(mSeenParent);
}
} // namespace loopway::engine
