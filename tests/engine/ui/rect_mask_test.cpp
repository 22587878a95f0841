#include "engine/ui/rect_mask.h"

#include "engine/render/null_render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

namespace
{
/// A 1080×1920 canvas drawn by a null device of the same size, so canvas units are pixels.
struct MaskWorld : UiTestWorld
{
    NullRenderDevice device{1080, 1920};
    Renderer2D renderer{device};
    SceneRenderer scene{renderer};

    Image& Box(Vec2 position, Vec2 size, SceneObject* parent = nullptr)
    {
        RectTransform& rt = Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
        return rt.Owner().AddComponent<Image>();
    }
    std::vector<std::optional<RectInt>> DrawScissors()
    {
        Frame();
        device.BeginFrame();
        scene.Render(world, 1);
        // A run of draws under one clip is one entry: how many calls a box takes (a large opaque
        // one takes two, its fringe and its inside) is not what these tests are about.
        std::vector<std::optional<RectInt>> out;
        for (const DrawRecord& d : device.Draws())
            if (out.empty() || out.back() != d.Scissor)
                out.push_back(d.Scissor);
        return out;
    }
};
} // namespace

TEST(RectMask, DescendantsAreDrawnOnlyInsideTheMaskRect)
{
    MaskWorld ui;
    ui.Box({}, {1080, 1920});                   // background, unmasked
    Image& view = ui.Box({0, 100}, {600, 800}); // the mask's own graphic is clipped too
    view.Owner().AddComponent<RectMask>();
    ui.Box({0, 500}, {500, 400}, &view.Owner());   // sticks out above the view
    ui.Box({0, -2000}, {100, 100}, &view.Owner()); // wholly outside: not drawn at all
    ui.Box({0, 0}, {50, 50});                      // drawn after the mask's tree, unmasked

    const RectInt viewPixels{540 - 300, 960 + 100 - 400, 600, 800};
    const std::vector<std::optional<RectInt>> expected = {std::nullopt, viewPixels, std::nullopt};
    EXPECT_EQ(ui.DrawScissors(), expected);
}

TEST(RectMask, NestedMasksIntersectAndClippingCanBeSwitchedOff)
{
    MaskWorld ui;
    Image& outer = ui.Box({}, {600, 800});
    RectMask& outerMask = outer.Owner().AddComponent<RectMask>();
    Image& inner = ui.Box({200, 0}, {400, 400}, &outer.Owner()); // right half outside the outer
    inner.Owner().AddComponent<RectMask>();
    ui.Box({}, {1000, 1000}, &inner.Owner());
    ui.Box({0, 300}, {100, 100}, &outer.Owner()); // back under the outer alone

    const RectInt outerPixels{240, 560, 600, 800};
    const RectInt both{540, 760, 300, 400};
    std::vector<std::optional<RectInt>> expected = {outerPixels, both, outerPixels};
    EXPECT_EQ(ui.DrawScissors(), expected);

    outerMask.SetClipsDrawing(false);
    const RectInt innerPixels{540, 760, 400, 400};
    expected = {std::nullopt, innerPixels, std::nullopt};
    EXPECT_EQ(ui.DrawScissors(), expected);
}

namespace
{
/// Counts the times it is asked to draw.
class CountingGraphic : public Cloneable<CountingGraphic, Graphic>
{
  public:
    int draws = 0;
    void Draw(Renderer2D&, const Affine2D&) override { ++draws; }
};
} // namespace

TEST(RectMask, RenderersWhollyOutsideTheMaskAreNotDrawnAtAll)
{
    MaskWorld ui;
    Image& view = ui.Box({}, {600, 800});
    view.Owner().AddComponent<RectMask>();
    struct Case
    {
        const char* name;
        Vec2 position;
        bool masked;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", {0, 0}, true, true},
        {"straddling the edge", {0, 420}, true, true},
        {"below the mask", {0, -500}, true, false},
        {"beside the mask", {400, 0}, true, false},
        {"just off screen, unmasked: within the camera's margin for spill-over", {0, 1100}, false, true},
        {"far off screen, unmasked: outside the camera's view", {0, 2000}, false, false},
    };
    std::vector<CountingGraphic*> probes;
    for (const Case& c : cases)
    {
        RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, c.position, {100, 100},
                                    c.masked ? &view.Owner() : nullptr);
        probes.push_back(&rt.Owner().AddComponent<CountingGraphic>());
    }
    ui.DrawScissors();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(probes[i]->draws, cases[i].drawn ? 1 : 0) << cases[i].name;
}
