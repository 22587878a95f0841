#include "engine/ui/scroll_rect.h"

#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
namespace
{
float& Axis(Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

/// How far content pulled overStretch past an edge is shown: less and less as it is pulled further.
float RubberDelta(float overStretch, float viewSize)
{
    if (!(viewSize > 0))
        return 0;
    const float s = std::fabs(overStretch);
    return (1 - 1 / (s * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring from current towards target over about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target))
    {
        out = target; // never overshoot the edge
        velocity = 0;
    }
    return out;
}
} // namespace

ScrollRect::ScrollRect(const ScrollRect& other)
    : Cloneable(other), mContent(other.mContent), mViewport(other.mViewport), mHorizontal(other.mHorizontal),
      mVertical(other.mVertical), mMovement(other.mMovement), mElasticity(other.mElasticity),
      mInertia(other.mInertia), mDecelerationRate(other.mDecelerationRate)
{
}

RectTransform* ScrollRect::Viewport() const
{
    return mViewport ? mViewport : Owner().GetComponent<RectTransform>();
}

void ScrollRect::SetDirections(bool horizontal, bool vertical)
{
    mHorizontal = horizontal;
    mVertical = vertical;
}

void ScrollRect::References(ReferenceVisitor& refs)
{
    refs(mContent, mViewport);
}

engine::Rect ScrollRect::ContentBounds()
{
    RectTransform* view = Viewport();
    if (!mContent || !view)
        return {};
    Vec2 corners[4];
    mContent->GetWorldCorners(corners);
    const Transform& vt = view->GetTransform();
    engine::Rect bounds{vt.InverseTransformPoint(corners[0]), vt.InverseTransformPoint(corners[0])};
    for (int i = 1; i < 4; ++i)
    {
        const Vec2 p = vt.InverseTransformPoint(corners[i]);
        bounds.Min = Min(bounds.Min, p);
        bounds.Max = Max(bounds.Max, p);
    }
    return bounds;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta)
{
    Vec2 offset{};
    RectTransform* view = Viewport();
    if (mMovement == ScrollMovement::Unrestricted || !mContent || !view)
        return offset;
    const engine::Rect viewRect = view->GetRect();
    engine::Rect bounds = ContentBounds();
    bounds.Min += delta;
    bounds.Max += delta;
    const Vec2 pivot = mContent->Pivot();
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((axis == 0 && !mHorizontal) || (axis == 1 && !mVertical))
            continue;
        float lo = Axis(bounds.Min, axis), hi = Axis(bounds.Max, axis);
        const float viewLo = Axis(viewRect.Min, axis), viewHi = Axis(viewRect.Max, axis);
        const float excess = (viewHi - viewLo) - (hi - lo);
        if (excess > 0)
        {
            // Smaller than the view: rest where the content's pivot puts it.
            lo -= excess * Axis(pivot, axis);
            hi += excess * (1 - Axis(pivot, axis));
        }
        if (lo > viewLo)
            Axis(offset, axis) = viewLo - lo;
        else if (hi < viewHi)
            Axis(offset, axis) = viewHi - hi;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 position)
{
    if (!mContent)
        return;
    Vec2 current = mContent->AnchoredPosition();
    if (!mHorizontal)
        position.x = current.x;
    if (!mVertical)
        position.y = current.y;
    mContent->SetAnchoredPosition(position);
}

Vec2 ScrollRect::PointerInViewport(Vec2 screen) const
{
    RectTransform* view = Viewport();
    const Canvas* canvas = Canvas::Find(Owner());
    if (!canvas || !view)
        return screen;
    return canvas->ScreenToLocal(screen, view->GetTransform());
}

void ScrollRect::OnBeginDrag(const PointerEvent& event)
{
    if (!mContent || !IsActiveAndEnabled())
        return;
    mDragging = true;
    mVelocity = {};
    mPointerStart = PointerInViewport(event.Position);
    mContentStart = mContent->AnchoredPosition();
}

void ScrollRect::OnDrag(const PointerEvent& event)
{
    if (!mDragging || !mContent)
        return;
    const Vec2 delta = PointerInViewport(event.Position) - mPointerStart;
    Vec2 position = mContentStart + delta;
    if (!mHorizontal)
        position.x = mContent->AnchoredPosition().x;
    if (!mVertical)
        position.y = mContent->AnchoredPosition().y;
    const Vec2 offset = CalculateOffset(position - mContent->AnchoredPosition());
    position += offset;
    if (mMovement == ScrollMovement::Elastic)
    {
        const Vec2 viewSize = Viewport()->Size();
        for (int axis = 0; axis < 2; ++axis)
            if (Axis(offset, axis) != 0)
                Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(viewSize, axis));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&)
{
    mDragging = false;
}

void ScrollRect::LateUpdate()
{
    if (!mContent)
        return;
    const float dt = Time::DeltaTime();
    const Vec2 offset = CalculateOffset({});
    if (!mDragging && dt > 0 && (offset != Vec2{} || mVelocity != Vec2{}))
    {
        Vec2 position = mContent->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            float& v = Axis(mVelocity, axis);
            if (mMovement == ScrollMovement::Elastic && Axis(offset, axis) != 0)
            {
                float& p = Axis(position, axis);
                p = SmoothDamp(p, p + Axis(offset, axis), v, mElasticity, dt);
                if (std::fabs(v) < 1)
                    v = 0;
            }
            else if (mInertia)
            {
                v *= std::pow(mDecelerationRate, dt);
                if (std::fabs(v) < 1)
                    v = 0;
                Axis(position, axis) += v * dt;
            }
            else
            {
                v = 0;
            }
        }
        if (mMovement == ScrollMovement::Clamped)
            position += CalculateOffset(position - mContent->AnchoredPosition());
        SetContentPosition(position);
    }
    const Vec2 now = mContent->AnchoredPosition();
    if (mDragging && mInertia && dt > 0 && mHasPrevious)
    {
        const Vec2 dragVelocity = (now - mPreviousPosition) / dt;
        mVelocity = Lerp(mVelocity, dragVelocity, std::min(1.0f, dt * 10));
    }
    const bool moved = mHasPrevious && now != mPreviousPosition;
    mPreviousPosition = now;
    mHasPrevious = true;
    if (moved)
        OnValueChanged.Raise(NormalizedPosition());
}

Vec2 ScrollRect::NormalizedPosition()
{
    RectTransform* view = Viewport();
    if (!mContent || !view)
        return {};
    const engine::Rect bounds = ContentBounds();
    const engine::Rect viewRect = view->GetRect();
    Vec2 result;
    for (int axis = 0; axis < 2; ++axis)
    {
        const float hidden = Axis(bounds.Size(), axis) - Axis(viewRect.Size(), axis);
        const float lo = Axis(bounds.Min, axis), viewLo = Axis(viewRect.Min, axis);
        Axis(result, axis) = hidden > 1e-4f ? (viewLo - lo) / hidden : (viewLo > lo ? 1.0f : 0.0f);
    }
    return result;
}

void ScrollRect::SetAxisNormalized(int axis, float value)
{
    RectTransform* view = Viewport();
    if (!mContent || !view)
        return;
    const engine::Rect bounds = ContentBounds();
    const engine::Rect viewRect = view->GetRect();
    const float hidden = Axis(bounds.Size(), axis) - Axis(viewRect.Size(), axis);
    if (!(hidden > 0))
        return; // everything is in view: nothing to scroll
    const float newLo = Axis(viewRect.Min, axis) - value * hidden;
    Vec2 position = mContent->AnchoredPosition();
    Axis(position, axis) += newLo - Axis(bounds.Min, axis);
    mContent->SetAnchoredPosition(position);
    Axis(mVelocity, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vec2 position)
{
    SetAxisNormalized(0, position.x);
    SetAxisNormalized(1, position.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value)
{
    SetAxisNormalized(0, value);
}

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    SetAxisNormalized(1, value);
}
} // namespace loopway::engine
