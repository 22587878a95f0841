#pragma once
// RectTransform: a UI rectangle placed relative to its parent's rectangle.
//
// The rectangle is given by anchors (fractions of the parent rect, min and max corner), a pivot
// (fraction of the own rect that sits at the object's position), an anchored position (pivot offset
// from the anchor reference point) and a size delta (size beyond the span of the anchors):
//     anchor span  = parent.min + parent.size * anchorMin .. parent.min + parent.size * anchorMax
//     size         = span size + sizeDelta
//     position     = lerp(span.min, span.max, pivot) + anchoredPosition   (the object's local position)
// Units are canvas units, y up. The rect is expressed in the object's local space with the pivot at
// the origin. Layout is lazy: a setter marks the rect dirty, and the rect is recomputed (and the
// Transform's local position written) the next time it is read or the canvas refreshes its layout;
// a child recomputes only when it, its parent's rect or its parent changed.
// Children of the canvas root lay out inside the canvas's safe area unless they ignore it.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <string>

namespace loopway::engine
{
class SceneObject;

/// An axis-aligned rectangle by its corners.
struct Rect
{
    Vec2 Min, Max;
    Vec2 Size() const { return Max - Min; }
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Cloneable<RectTransform, Component>
{
  public:
    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Vec2 AnchorMin() const { return mAnchorMin; }
    Vec2 AnchorMax() const { return mAnchorMax; }
    Vec2 Pivot() const { return mPivot; }
    Vec2 AnchoredPosition() const { return mAnchoredPosition; }
    Vec2 SizeDelta() const { return mSizeDelta; }
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    /// Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 value);
    void SetAnchoredPosition(Vec2 value);
    void SetSizeDelta(Vec2 value);
    /// Sets the size delta so the rect has this size along its anchors.
    void SetSize(Vec2 size);
    /// Stretches over the whole parent rect (anchors 0..1, no size delta, centred).
    void StretchToParent();

    /// Children of a canvas root normally stay inside the safe area; full-screen backgrounds opt out.
    bool IgnoresSafeArea() const { return mIgnoreSafeArea; }
    void SetIgnoreSafeArea(bool ignore);

    /// The rect in local space (pivot at the origin), brought up to date first.
    Rect GetRect();
    /// Size of the rect.
    Vec2 Size() { return GetRect().Size(); }
    /// The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 out[4]);
    /// True when a world point lies inside the rect (tested in local space, so rotation works).
    bool ContainsWorldPoint(Vec2 world);

    /// Brings this rect (and its ancestors) up to date; writes the Transform's local position.
    void Refresh();
    /// Refresh for a layout pass walking down the tree: parent (this object's parent's rect, or
    /// null) is already up to date and its layout group applied.
    void RefreshFrom(RectTransform* parent);
    /// Marks the rect for recomputation; children follow because their parent's rect changes.
    void MarkDirty() { mDirty = true; }
    /// Bumped whenever the computed rect or position changes (children compare it).
    std::uint32_t Version() const { return mVersion; }
    /// The RectTransform of the parent object, or null (a root).
    RectTransform* ParentRect() const;

    void References(ReferenceVisitor& refs);

  private:
    Vec2 mAnchorMin{0.5f, 0.5f}, mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mAnchoredPosition{};
    Vec2 mSizeDelta{100, 100};
    bool mIgnoreSafeArea = false;

    // Layout cache.
    Rect mRect{};
    bool mDirty = true;
    std::uint32_t mVersion = 1;
    const RectTransform* mSeenParent = nullptr; // parent at the last recompute (reparenting is noticed)
    std::uint32_t mSeenParentVersion = 0;
};

/// A new UI object under parent with a RectTransform, on the parent's layer.
RectTransform& CreateUiObject(SceneObject& parent, std::string name);
} // namespace loopway::engine
