#include "engine/ui/event_system.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace loopway::engine
{
namespace
{
struct HitKey
{
    int CanvasOrder, LayerOrder, SortingOrder;
    std::uint32_t Sequence;
    bool operator<(const HitKey& o) const
    {
        if (CanvasOrder != o.CanvasOrder)
            return CanvasOrder < o.CanvasOrder;
        if (LayerOrder != o.LayerOrder)
            return LayerOrder < o.LayerOrder;
        if (SortingOrder != o.SortingOrder)
            return SortingOrder < o.SortingOrder;
        return Sequence < o.Sequence;
    }
};

struct RaycastWalk
{
    const World& world;
    Vec2 point;
    int canvasOrder;
    std::uint32_t sequence = 0;
    Graphic* best = nullptr;
    HitKey bestKey{};

    void Visit(SceneObject& obj)
    {
        if (!obj.ActiveInHierarchy())
            return;
        if (obj.GetComponent<RectMask>())
            if (RectTransform* rt = obj.GetComponent<RectTransform>(); rt && !rt->ContainsWorldPoint(point))
                return; // nothing under a mask takes touches outside it
        for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
        {
            auto* g = ComponentAs<Graphic>(&obj.ComponentAt(i));
            if (!g)
                continue;
            const std::uint32_t seq = sequence++;
            if (!g->IsEnabled() || !g->IsRaycastTarget() || !g->HitTest(point))
                continue;
            HitKey key{canvasOrder, world.Layers().DrawOrder(obj.Layer()), g->SortingOrder(), seq};
            if (!best || bestKey < key)
            {
                best = g;
                bestKey = key;
            }
        }
        for (std::size_t i = 0; i < obj.ChildCount(); ++i)
            Visit(obj.Child(i));
    }
};

bool IsLiveHandler(Component& c)
{
    auto* b = ComponentAs<Behaviour>(&c);
    return !b || b->IsActiveAndEnabled();
}

template <typename Handler> SceneObject* FindHandlerObject(SceneObject* obj)
{
    for (; obj; obj = obj->Parent())
        for (std::size_t i = 0; i < obj->ComponentCount(); ++i)
            if (ComponentAs<Handler>(&obj->ComponentAt(i)) && IsLiveHandler(obj->ComponentAt(i)))
                return obj;
    return nullptr;
}

/// Calls f on every live Handler of obj; obj may be destroyed by a handler (memory stays this frame).
template <typename Handler, typename F> void ForEachHandler(SceneObject* obj, F f)
{
    if (!obj)
        return;
    for (std::size_t i = 0; i < obj->ComponentCount(); ++i)
    {
        Component& c = obj->ComponentAt(i);
        if (auto* h = ComponentAs<Handler>(&c); h && !obj->IsDestroyed() && IsLiveHandler(c))
            f(*h);
    }
}
} // namespace

Graphic* EventSystem::Raycast(Vec2 screenPosition) const
{
    World& world = GetWorld();
    Graphic* best = nullptr;
    int bestCanvasOrder = 0;
    for (Canvas& canvas : world.Components<Canvas>())
    {
        if (!canvas.IsActiveAndEnabled())
            continue;
        canvas.RefreshLayout();
        RaycastWalk walk{world, canvas.ScreenToWorld(screenPosition), canvas.SortingOrder()};
        walk.Visit(canvas.Owner());
        // Between canvases the higher sorting order wins; on a tie the later canvas.
        if (walk.best && (!best || walk.bestKey.CanvasOrder >= bestCanvasOrder))
        {
            best = walk.best;
            bestCanvasOrder = walk.bestKey.CanvasOrder;
        }
    }
    return best;
}

bool EventSystem::IsPointerOverUi(int fingerId) const
{
    if (mTracking && fingerId == mFingerId && mStartedOnUi)
        return true;
    const Touch* touch = GetWorld().Input().FindTouch(fingerId);
    return touch && Raycast(touch->Position) != nullptr;
}

SceneObject* EventSystem::PressedObject() const
{
    return mTracking ? mPressed.Get() : nullptr;
}

void EventSystem::OnEnable()
{
    GetWorld().Input().SetPointerOverUiTest(this);
}

void EventSystem::OnDisable()
{
    if (mTracking)
    {
        // Nobody hears the end of this touch otherwise: leave the controls unpressed.
        Touch t;
        t.FingerId = mFingerId;
        t.Position = mLastPosition;
        t.Phase = TouchPhase::Canceled;
        Release(t, true);
    }
    GetWorld().Input().SetPointerOverUiTest(nullptr);
}

PointerEvent EventSystem::MakeEvent(const Touch& touch) const
{
    PointerEvent e;
    e.FingerId = touch.FingerId;
    e.Position = touch.Position;
    e.PressPosition = mPressPosition;
    e.Delta = touch.Position - mLastPosition;
    e.Dpi = GetWorld().Input().Dpi();
    return e;
}

void EventSystem::ClearPointer()
{
    mTracking = false;
    mStartedOnUi = false;
    mDragging = false;
    mPressed = mDragTarget = mHovered = ObjectRef{};
}

void EventSystem::Press(const Touch& touch)
{
    mTracking = true;
    mFingerId = touch.FingerId;
    mPressPosition = mLastPosition = touch.Position;
    mDragging = false;
    Graphic* hit = Raycast(touch.Position);
    mStartedOnUi = hit != nullptr;
    SceneObject* hitObject = hit ? &hit->Owner() : nullptr;
    SceneObject* pressed = FindHandlerObject<PointerHandler>(hitObject);
    SceneObject* drag = FindHandlerObject<DragHandler>(hitObject);
    mPressed = pressed ? pressed->Ref() : ObjectRef{};
    mDragTarget = drag ? drag->Ref() : ObjectRef{};
    mHovered = mPressed;
    const PointerEvent e = MakeEvent(touch);
    ForEachHandler<PointerHandler>(pressed, [&](PointerHandler& h) { h.OnPointerEnter(e); });
    ForEachHandler<PointerHandler>(mPressed.Get(), [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(const Touch& touch)
{
    const PointerEvent e = MakeEvent(touch);
    mLastPosition = touch.Position;
    if (e.Delta.LengthSquared() > 0)
    {
        Graphic* hit = Raycast(touch.Position);
        SceneObject* over = FindHandlerObject<PointerHandler>(hit ? &hit->Owner() : nullptr);
        if (over != mHovered.Get())
        {
            ForEachHandler<PointerHandler>(mHovered.Get(), [&](PointerHandler& h) { h.OnPointerExit(e); });
            mHovered = over ? over->Ref() : ObjectRef{};
            ForEachHandler<PointerHandler>(over, [&](PointerHandler& h) { h.OnPointerEnter(e); });
        }
    }
    if (!mDragging && mDragTarget &&
        (touch.Position - mPressPosition).LengthSquared() >= mDragThreshold * mDragThreshold)
    {
        mDragging = true;
        ForEachHandler<DragHandler>(mDragTarget.Get(), [&](DragHandler& h) { h.OnBeginDrag(e); });
    }
    if (mDragging && e.Delta.LengthSquared() > 0)
        ForEachHandler<DragHandler>(mDragTarget.Get(), [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(const Touch& touch, bool canceled)
{
    // The last move counts before the release (a swipe ends with its final stretch).
    if (!canceled && touch.Position != mLastPosition)
        Move(touch);
    const PointerEvent e = MakeEvent(touch);
    SceneObject* pressed = mPressed.Get();
    bool click = false;
    if (!canceled && !mDragging && pressed)
    {
        Graphic* hit = Raycast(touch.Position);
        click = FindHandlerObject<PointerHandler>(hit ? &hit->Owner() : nullptr) == pressed;
    }
    const bool dragging = mDragging;
    const ObjectRef dragTarget = mDragTarget, hovered = mHovered;
    ClearPointer();
    ForEachHandler<PointerHandler>(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (click)
        ForEachHandler<PointerHandler>(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
    if (dragging)
        ForEachHandler<DragHandler>(dragTarget.Get(), [&](DragHandler& h) { h.OnEndDrag(e); });
    ForEachHandler<PointerHandler>(hovered.Get(), [&](PointerHandler& h) { h.OnPointerExit(e); });
}

void EventSystem::Update()
{
    World& world = GetWorld();
    for (Canvas& canvas : world.Components<Canvas>())
        if (canvas.IsActiveAndEnabled())
            canvas.RefreshLayout();

    const InputState& input = world.Input();
    if (input.TouchCount() == 0)
    {
        if (mTracking) // the finger vanished without an end phase
            Release({mFingerId, TouchPhase::Canceled, mLastPosition}, true);
        return;
    }
    const Touch& touch = input.GetTouch(0);
    if (mTracking && touch.FingerId != mFingerId)
        Release({mFingerId, TouchPhase::Canceled, mLastPosition}, true);
    switch (touch.Phase)
    {
    case TouchPhase::Began:
        if (mTracking)
            Release({mFingerId, TouchPhase::Canceled, mLastPosition}, true);
        Press(touch);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (mTracking)
            Move(touch);
        break;
    case TouchPhase::Ended:
        if (mTracking)
            Release(touch, false);
        break;
    case TouchPhase::Canceled:
        if (mTracking)
            Release(touch, true);
        break;
    }
}

void EventSystem::References(ReferenceVisitor& refs)
{
    refs(mPressed, mDragTarget, mHovered);
}
} // namespace loopway::engine
