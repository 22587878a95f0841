// CPU cost of the UI each frame: the layout pass and the event system over a level-selector-sized
// screen (a scroll view with a grid of 60 buttons, each with an image and a label), idle and while a
// finger drags the list.

#include "engine/core/time.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace loopway::engine;

namespace
{
struct SelectorScreen
{
    World world;
    SelectorScreen(int buttons)
    {
        const int layer = world.Layers().Add("UI", 10);
        world.Input().SetScreen({1080, 1920}, 160);
        Canvas& canvas = CreateCanvas(world, "Canvas", layer);
        world.CreateObject("EventSystem").AddComponent<EventSystem>();
        RectTransform& view = CreateUiObject(canvas.Owner(), "Scroll");
        view.SetSizeDelta({900, 1400});
        view.Owner().AddComponent<Image>();
        view.Owner().AddComponent<RectMask>();
        ScrollRect& scroll = view.Owner().AddComponent<ScrollRect>();
        scroll.SetDirections(false, true);
        RectTransform& content = CreateUiObject(view.Owner(), "Contents");
        content.SetAnchors({0, 1}, {1, 1});
        content.SetPivot({0.5f, 1});
        const int rows = (buttons + 3) / 4; // four buttons a row
        content.SetSizeDelta({0, 200.0f * float(rows)});
        scroll.SetContent(&content);
        GridLayoutGroup& grid = content.Owner().AddComponent<GridLayoutGroup>();
        grid.SetCellSize({200, 200});
        grid.SetConstraint(GridConstraint::FixedColumnCount);
        grid.SetConstraintCount(4);
        for (int i = 0; i < buttons; ++i)
        {
            RectTransform& cell = CreateUiObject(content.Owner(), "Cell");
            cell.Owner().AddComponent<Image>().SetShape(ImageShape::RoundedRectangle);
            cell.Owner().AddComponent<Button>();
            RectTransform& label = CreateUiObject(cell.Owner(), "Label");
            label.StretchToParent();
            label.Owner().AddComponent<Text>().SetText(std::to_string(i + 1));
        }
    }
    void Frame(TouchPhase phase, Vec2 position)
    {
        world.Input().ClearTouches();
        world.Input().AddTouch({1, phase, position});
        world.RunFrame(1.0f / 120.0f);
    }
};

void BM_UiIdleFrame(benchmark::State& state)
{
    SelectorScreen screen(int(state.range(0)));
    screen.world.Input().ClearTouches();
    for (auto _ : state)
        screen.world.RunFrame(1.0f / 120.0f);
}
BENCHMARK(BM_UiIdleFrame)->Arg(60)->Arg(240);

void BM_UiDragFrame(benchmark::State& state)
{
    SelectorScreen screen(int(state.range(0)));
    screen.Frame(TouchPhase::Began, {540, 700});
    float y = 700;
    for (auto _ : state)
    {
        y = y > 1500 ? 700 : y + 4; // back and forth over the list
        screen.Frame(TouchPhase::Moved, {540, y});
    }
}
BENCHMARK(BM_UiDragFrame)->Arg(60)->Arg(240);
} // namespace
