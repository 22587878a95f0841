#pragma once
// Graphic: a UI renderer that draws inside its object's RectTransform and can take pointer input.
//
// Its colour is the Renderer colour; a Selectable multiplies its state tint on top (normal, pressed,
// disabled …) without touching that colour. A raycast target is what the EventSystem hits: a graphic
// that is not one (a decoration, a label over a button) lets touches through to what lies under it.

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

namespace loopway::engine
{
class Graphic : public ListsReferences<Graphic, Renderer>
{
  public:
    /// Hit by the pointer-over test and the EventSystem.
    bool IsRaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool target) { mRaycastTarget = target; }
    /// Multiplied into the colour (set by Selectable for its states).
    Color StateTint() const { return mStateTint; }
    void SetStateTint(Color tint) { mStateTint = tint; }
    /// The colour drawn: the renderer colour times the state tint.
    Color DrawColor() const { return GetColor() * mStateTint; }

    /// The RectTransform on this object (asserts when there is none).
    RectTransform& GetRectTransform() const;
    /// True when a world point is inside the rect and the graphic takes hits.
    virtual bool HitTest(Vec2 worldPoint) const;

    Vec2 BoundsMin() const override { return GetRectTransform().GetRect().Min; }
    Vec2 BoundsMax() const override { return GetRectTransform().GetRect().Max; }
    void References(ReferenceVisitor& refs);

  protected:
    Graphic() = default;
    Graphic(const Graphic& other)
        : ListsReferences(other), mRaycastTarget(other.mRaycastTarget), mStateTint(other.mStateTint)
    {
    }

  private:
    bool mRaycastTarget = true;
    Color mStateTint = Color::White();
    mutable RectTransform* mRect = nullptr; // found on first use (a clone finds its own)
};
} // namespace loopway::engine
