#pragma once
// A world with one canvas and an event system, stepped frame by frame with injected touches.

#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace loopway::engine::testing
{
struct UiTestWorld
{
    static constexpr float DT = 1.0f / 120.0f;
    World world;
    int uiLayer;
    Canvas* canvas;
    EventSystem* events;

    explicit UiTestWorld(Vec2 screen = {1080, 1920})
    {
        Time::Reset(DT);
        uiLayer = world.Layers().Add("UI", 10);
        world.Input().SetScreen(screen, 160);
        canvas = &CreateCanvas(world, "Canvas", uiLayer);
        events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
    }
    RectTransform& Root() { return *canvas->Owner().GetComponent<RectTransform>(); }

    /// A rect under parent (the canvas root by default) with the given anchors, pivot, position, size.
    RectTransform& Rect(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 sizeDelta,
                        SceneObject* parent = nullptr)
    {
        RectTransform& rt = CreateUiObject(parent ? *parent : canvas->Owner(), "rect");
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(sizeDelta);
        return rt;
    }

    /// Runs one frame with the first finger in the given phase at a screen position.
    void Frame(TouchPhase phase, Vec2 position, int finger = 1)
    {
        world.Input().ClearTouches();
        world.Input().AddTouch({finger, phase, position});
        world.RunFrame(DT);
    }
    /// Runs one frame with no touch.
    void Frame()
    {
        world.Input().ClearTouches();
        world.RunFrame(DT);
    }
    /// Press at a, drag in steps to b, release at b.
    void Swipe(Vec2 a, Vec2 b, int steps)
    {
        Frame(TouchPhase::Began, a);
        for (int i = 1; i <= steps; ++i)
            Frame(TouchPhase::Moved, a + (b - a) * (float(i) / float(steps)));
        Frame(TouchPhase::Ended, b);
    }
};
} // namespace loopway::engine::testing
