#pragma once
// EventSystem: turns the first touch of each frame into pointer events for the UI.
//
// Each frame (its Update) it lays out every canvas, then:
//   - a touch that begins: the topmost raycast target under it is hit; the nearest object at or
//     above the hit with a PointerHandler becomes the pressed target (OnPointerDown), and the
//     nearest with a DragHandler the drag target;
//   - while held: enter/exit as the finger moves on or off the pressed target; once it has moved
//     DragThreshold pixels from where it went down, the drag target gets OnBeginDrag and then
//     OnDrag on every move, and the press can no longer become a click;
//   - when it ends: OnPointerUp to the pressed target, OnPointerClick if no drag began and the finger
//     is still over the pressed target, OnEndDrag to a dragging target. A canceled touch (focus
//     lost) ends without a click.
// Topmost: the canvas with the highest sorting order, then the later in draw order (layer, sorting
// order, hierarchy order), as the SceneRenderer draws them.
// It is the InputState's pointer-over test while enabled: a finger is over the UI when a raycast
// target is under it, or when its touch began on the UI (so a press that slides off stays the UI's).
// Handlers are components on the hit object or its ancestors; every handler on that object is told,
// in attach order, and only behaviours that are active and enabled.

#include "engine/core/math.h"
#include "engine/input/input_state.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object_ref.h"

namespace loopway::engine
{
class Canvas;
class Graphic;
class SceneObject;

/// One pointer event; positions in screen pixels, origin bottom-left.
struct PointerEvent
{
    int FingerId = 0;
    Vec2 Position;      // now
    Vec2 PressPosition; // where the touch began
    Vec2 Delta;         // since the previous frame
    float Dpi = 160;
};

/// Press, release and click of a pointer; implement on a component of the pressed object.
class PointerHandler
{
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    virtual void OnPointerUp(const PointerEvent& event) { (void)event; }
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
    virtual void OnPointerEnter(const PointerEvent& event) { (void)event; }
    virtual void OnPointerExit(const PointerEvent& event) { (void)event; }
};

/// Drags of a pointer; implement on a component of the dragged object (scroll views).
class DragHandler
{
  public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) { (void)event; }
    virtual void OnEndDrag(const PointerEvent& event) { (void)event; }
};

class EventSystem : public Cloneable<EventSystem, Behaviour>, public PointerOverUiTest
{
  public:
    EventSystem() = default;
    EventSystem(const EventSystem& other) : Cloneable(other), mDragThreshold(other.mDragThreshold) {}

    /// Pixels the finger moves before a press turns into a drag.
    float DragThreshold() const { return mDragThreshold; }
    void SetDragThreshold(float pixels) { mDragThreshold = pixels; }

    /// The topmost raycast target under a screen point in any active canvas, or null.
    Graphic* Raycast(Vec2 screenPosition) const;
    bool IsPointerOverUi(int fingerId) const override;
    /// The object pressed by the current touch (null when none).
    SceneObject* PressedObject() const;
    /// True while the current touch drags.
    bool IsDragging() const { return mDragging; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void References(ReferenceVisitor& refs);

  private:
    void Press(const Touch& touch);
    void Move(const Touch& touch);
    void Release(const Touch& touch, bool canceled);
    PointerEvent MakeEvent(const Touch& touch) const;
    void ClearPointer();

    float mDragThreshold = 10;
    // The touch being followed.
    bool mTracking = false;
    int mFingerId = 0;
    bool mStartedOnUi = false;
    Vec2 mPressPosition, mLastPosition;
    ObjectRef mPressed, mDragTarget, mHovered;
    bool mDragging = false;
};
} // namespace loopway::engine
