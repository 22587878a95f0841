#pragma once
// ScrollRect: a scroll view. Dragging moves its content inside the viewport; on release the content
// glides on (inertia) and springs back when pulled past an edge (elastic), or is held inside the
// edges (clamped).
//
// The content must be a child of the viewport (by default the ScrollRect's own rect). Content
// bounds are measured in the viewport's space; a content smaller than the viewport is treated as
// viewport-sized around its pivot, so it rests where its pivot puts it.
// Normalized position: 0 is left / bottom, 1 is right / top; setting it stops any glide.
// Per frame (LateUpdate) it springs back or glides, then raises OnValueChanged if the content moved.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>

namespace loopway::engine
{
enum class ScrollMovement : std::uint8_t
{
    Unrestricted,
    Elastic, // may be pulled past an edge, springs back
    Clamped, // never past an edge
};

class ScrollRect : public Cloneable<ScrollRect, Behaviour>, public DragHandler
{
  public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    RectTransform* Content() const { return mContent; }
    void SetContent(RectTransform* content) { mContent = content; }
    /// Null: the ScrollRect's own rect.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { mViewport = viewport; }
    bool Horizontal() const { return mHorizontal; }
    bool Vertical() const { return mVertical; }
    void SetDirections(bool horizontal, bool vertical);
    ScrollMovement MovementType() const { return mMovement; }
    void SetMovementType(ScrollMovement movement) { mMovement = movement; }
    /// Seconds the elastic spring takes (roughly) to bring the content back.
    void SetElasticity(float seconds) { mElasticity = seconds; }
    bool Inertia() const { return mInertia; }
    void SetInertia(bool inertia) { mInertia = inertia; }
    /// Share of the glide speed kept after one second (0..1).
    void SetDecelerationRate(float rate) { mDecelerationRate = rate; }

    /// Canvas units per second of the glide.
    Vec2 Velocity() const { return mVelocity; }
    void SetVelocity(Vec2 velocity) { mVelocity = velocity; }
    void StopMovement() { mVelocity = {}; }
    bool IsDragging() const { return mDragging; }

    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    /// Content bounds in the viewport's space.
    engine::Rect ContentBounds();

    /// Raised by the scroll view with the normalized position after the content moved.
    Event<Vec2> OnValueChanged;

    void LateUpdate() override;
    void References(ReferenceVisitor& refs);
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

  private:
    /// How far the content must move (in its parent's space) to be back inside the edges.
    Vec2 CalculateOffset(Vec2 delta);
    void SetContentPosition(Vec2 position);
    Vec2 PointerInViewport(Vec2 screen) const;
    void SetAxisNormalized(int axis, float value);

    RectTransform* mContent = nullptr;
    RectTransform* mViewport = nullptr;
    bool mHorizontal = true, mVertical = true;
    ScrollMovement mMovement = ScrollMovement::Elastic;
    float mElasticity = 0.1f;
    bool mInertia = true;
    float mDecelerationRate = 0.135f;

    bool mDragging = false;
    Vec2 mPointerStart, mContentStart;
    Vec2 mVelocity;
    Vec2 mPreviousPosition;
    bool mHasPrevious = false;
};
} // namespace loopway::engine
