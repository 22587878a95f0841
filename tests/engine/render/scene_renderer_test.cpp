/*
 * Builds small worlds and checks which renderers SceneRenderer draws, where, and for which camera.
 * Most tests use probe renderers that write each Draw call to a log owned by the test; others read
 * the draw records of the NullRenderDevice. Objects are set up first, CaptureTick stores their
 * positions where movement matters, and Render then draws with a fraction between the last two
 * ticks. Logs and frame counters add up over several renders, so they are restarted before a
 * second count.
 */
#include "engine/render/scene_renderer.h"

#include "engine/render/null_render_device.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <vector>

using namespace loopway::engine;

namespace
{
/// Records where it was asked to draw.
class ProbeRenderer : public Cloneable<ProbeRenderer, Renderer>
{
  public:
    // Borrowed from the test and used without a check in Draw, so it has to be set before the
    // first render, as Fixture::Probe does.
    std::vector<Affine2D>* log = nullptr;
    void Draw(Renderer2D&, const Affine2D& world) override { log->push_back(world); }
};

// Each member is built from earlier ones: the renderer needs the device and the scene renderer
// needs the renderer. Keep the declarations in this order.
struct Fixture
{
    NullRenderDevice device;
    Renderer2D renderer2d{device};
    SceneRenderer scene{renderer2d};
    World world;
    CameraComponent* camera = nullptr;

    Fixture()
    {
        camera = &world.CreateObject("Camera").AddComponent<CameraComponent>();
        camera->mCamera.OrthographicSize = 1;
    }
    // Creates an object with a probe on it, at the root unless a parent is given. Several probes
    // may share one log.
    ProbeRenderer& Probe(std::vector<Affine2D>& log, SceneObject* parent = nullptr)
    {
        auto& p = world.CreateObject("probe", parent).AddComponent<ProbeRenderer>();
        p.log = &log;
        return p;
    }
};
} // namespace

TEST(SceneRenderer, DrawsOnlyEnabledRenderersOnActiveObjectsInTheCameraLayers)
{
    Fixture f;
    int hidden = f.world.Layers().Add("Hidden", 5);
    std::vector<Affine2D> log;
    f.Probe(log);                   // drawn
    f.Probe(log).SetEnabled(false); // disabled renderer
    f.Probe(log).Owner().SetActive(false);
    auto& parent = f.world.CreateObject("parent");
    f.Probe(log, &parent); // drawn via its active parent
    f.Probe(log).Owner().SetLayer(hidden);
    f.camera->mCullingMask = 1; // Default only
    f.scene.Render(f.world, 1);
    // The first probe and the child of parent remain. The other three each fail one condition:
    // enabled renderer, active object, layer in the mask.
    EXPECT_EQ(log.size(), 2u);
    // The child itself stays active; switching off its parent is enough to hide it.
    parent.SetActive(false);
    log.clear();
    f.scene.Render(f.world, 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST(SceneRenderer, OnRequestCamerasDrawOnlyWhenAskedAndIntoTheirTarget)
{
    Fixture f;
    auto target = f.device.CreateRenderTarget(64, 64, TextureFilter::Point, false);
    auto& offscreen = f.world.CreateObject("Offscreen").AddComponent<CameraComponent>();
    offscreen.mCamera.RenderOnRequest = true;
    offscreen.mCamera.Target = target;
    auto sprite = std::make_shared<VectorSprite>();
    sprite->FillCircle({0, 0}, 0.1f, Color::White()); // small enough to be one draw
    f.world.CreateObject("circle").AddComponent<SpriteRenderer>(sprite);

    f.device.BeginFrame();
    // No request was made, so the offscreen camera is passed over while the window camera draws
    // the circle.
    f.scene.Render(f.world, 1);
    int drawsOnWindow = 0, drawsOnTarget = 0;
    for (const auto& d : f.device.Draws())
        (d.Target == target ? drawsOnTarget : drawsOnWindow)++;
    EXPECT_EQ(drawsOnWindow, 1);
    EXPECT_EQ(drawsOnTarget, 0);

    f.device.BeginFrame();
    // Naming the camera draws it straight away, without a RequestRender before it.
    f.scene.RenderCamera(f.world, offscreen);
    ASSERT_EQ(f.device.Draws().size(), 1u);
    EXPECT_EQ(f.device.Draws()[0].Target, target);
}

TEST(SceneRenderer, InterpolatesBetweenTheLastTwoTicksAndSnapsTeleports)
{
    Fixture f;
    std::vector<Affine2D> log;
    auto& probe = f.Probe(log);
    auto& t = probe.GetTransform();
    t.SetLocalPosition({0, 0, 0});
    f.scene.CaptureTick(f.world);
    t.SetLocalPosition({0.2f, 0, 0});
    f.scene.CaptureTick(f.world);
    // Halfway between the captured x of 0 and 0.2 is 0.1, though the transform itself already
    // stands at 0.2.
    f.scene.Render(f.world, 0.5f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NEAR(log[0].tx, 0.1f, 1e-6);

    // Teleporting (a new object placed far away) draws where it is now.
    t.SetLocalPosition({1000, 1000, 0});
    // Blending from 0.2 to 1000 at one half would show the object near 500, a place where it never
    // was.
    f.scene.CaptureTick(f.world);
    log.clear();
    f.scene.Render(f.world, 0.5f);
    EXPECT_NEAR(log[0].tx, 1000, 1e-3);

    // Moved after the last capture (between ticks and a draw): drawn where it is.
    t.SetLocalPosition({3, 0, 0});
    log.clear();
    f.scene.Render(f.world, 0.5f);
    EXPECT_NEAR(log[0].tx, 3, 1e-6);
}

TEST(SceneRenderer, SpriteBoundsComeFromItsShapes)
{
    auto sprite = std::make_shared<VectorSprite>();
    sprite->FillPolygon({{-0.5f, 0}, {0.5f, 0}, {0, 1}}, Color::White());
    SpriteRenderer r(sprite);
    EXPECT_EQ(r.BoundsMin(), Vec2(-0.5f, 0));
    EXPECT_EQ(r.BoundsMax(), Vec2(0.5f, 1));
    // Extents are half the size: the triangle is 1 wide and 1 high, which gives 0.5 on both axes.
    EXPECT_EQ(r.Extents(), Vec2(0.5f, 0.5f));
}

TEST(SceneRenderer, CamerasThatDrawTheirOwnTreeDrawEachRendererOnceThoughTheyShareALayer)
{
    // Two canvases on one layer: each camera draws its own tree, so a popup's mask dims once.
    Fixture f;
    int ui = f.world.Layers().Add("UI", 100);
    // Takes the UI layer out of the game camera's mask, so that it adds no draws of its own to the
    // canvas logs. The 1 is widened before the shift so that a high layer number fits as well.
    f.camera->mCullingMask &= ~(std::uint64_t(1) << ui);
    std::vector<Affine2D> game, first, second, loose;
    f.Probe(game);
    CameraComponent* cameras[2] = {};
    std::vector<Affine2D>* logs[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        SceneObject& root = f.world.CreateObject("Canvas");
        root.SetLayer(ui);
        cameras[i] = &root.AddComponent<CameraComponent>();
        cameras[i]->SetLayers({ui});
        cameras[i]->mDrawsOwnTreeOnly = true;
        cameras[i]->mCamera.Depth = 100 + i;
        // The probe sits two levels below the camera's object, so the whole tree has to count and
        // not just the direct children.
        SceneObject& child = f.world.CreateObject("child", &root);
        child.SetLayer(ui);
        auto& probe = f.Probe(*logs[i], &child);
        probe.Owner().SetLayer(ui);
    }
    // On the layer but under no canvas: no own-tree camera draws it.
    f.Probe(loose).Owner().SetLayer(ui);

    f.scene.Render(f.world, 1);
    EXPECT_EQ(game.size(), 1u);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(loose.size(), 0u);

    // A camera that does not keep to its tree still draws everything on its layers.
    cameras[1]->mDrawsOwnTreeOnly = false;
    first.clear();
    second.clear();
    f.scene.Render(f.world, 1);
    // The first canvas is now drawn by its own camera and by the second, which takes in the whole
    // layer. The second canvas and the loose probe are drawn by the second camera alone.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(loose.size(), 1u);
}

namespace
{
/// Records the dimming it was drawn under; may act as a dimming layer or refuse to be dimmed.
class DimProbe : public Cloneable<DimProbe, Renderer>
{
  public:
    std::vector<std::pair<const DimProbe*, Color>>* log = nullptr;
    bool layer = false, dimmable = true;
    Color layerColor;
    Vec2 layerMin, layerMax;
    // Notes the dimming in force at the moment of the call, together with the probe, so the log
    // shows both the order and the colour applied.
    void Draw(Renderer2D& renderer, const Affine2D&) override { log->push_back({this, renderer.Dimming()}); }
    // Fills in the colour and the area in either case; the return value tells whether they count.
    bool DimmingLayer(Color& color, Vec2& min, Vec2& max) const override
    {
        color = layerColor;
        min = layerMin;
        max = layerMax;
        return layer;
    }
    bool CanBeDimmed(const Renderer2D&) const override { return dimmable; }
};
} // namespace

TEST(SceneRenderer, AWholeViewDimmingLayerIsFoldedIntoWhatIsBeneathUnlessSomethingThereCannotBe)
{
    const Color dark{0.05f, 0.05f, 0.1f, 0.6f};
    struct Case
    {
        const char* name;
        Color color;
        Vec2 min, max;
        bool beneathDimmable;
        bool folded;
    };
    // Folding needs a layer that covers the view and is not fully transparent. A translucent one
    // also needs everything beneath it to accept dimming; an opaque one does not, as what it hides
    // is left out. An edge at x = 0 leaves the right half of the view uncovered.
    const Case cases[] = {
        {"covers the view", dark, {-50, -50}, {50, 50}, true, true},
        {"covers half the view", dark, {-50, -50}, {0, 50}, true, false},
        {"something beneath cannot be dimmed", dark, {-50, -50}, {50, 50}, false, false},
        {"invisible", dark.WithAlpha(0), {-50, -50}, {50, 50}, true, false},
        // Opaque: nothing beneath shows, so nothing beneath is drawn, dimmable or not.
        {"opaque, covers the view", dark.WithAlpha(1), {-50, -50}, {50, 50}, true, true},
        {"opaque over what cannot be dimmed", dark.WithAlpha(1), {-50, -50}, {50, 50}, false, true},
        {"opaque, covers half the view", dark.WithAlpha(1), {-50, -50}, {0, 50}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<std::pair<const DimProbe*, Color>> log;
        // The sorting order puts the probes from back to front: two beneath the layer, the layer
        // itself and one above it.
        auto probe = [&](int order) -> DimProbe&
        {
            auto& p = f.world.CreateObject("probe").AddComponent<DimProbe>();
            p.log = &log;
            p.SetSortingOrder(order);
            return p;
        };
        DimProbe& below = probe(0);
        DimProbe& other = probe(1);
        DimProbe& layer = probe(2);
        DimProbe& above = probe(3);
        other.dimmable = c.beneathDimmable;
        layer.layer = true;
        layer.layerColor = c.color;
        layer.layerMin = c.min;
        layer.layerMax = c.max;
        f.scene.Render(f.world, 1);

        const Color none{};
        const Color beneath = c.folded ? c.color : none;
        // There are three outcomes. An opaque fold leaves just the probe above. A translucent fold
        // draws both lower probes in the layer's colour and skips the layer, since drawing it too
        // would darken them twice. Without a fold all four are drawn undimmed.
        const std::vector<std::pair<const DimProbe*, Color>> expected =
            c.folded && c.color.a >= 1 ? std::vector<std::pair<const DimProbe*, Color>>{{&above, none}}
            : c.folded                 ? std::vector<std::pair<const DimProbe*, Color>>{{&below, beneath},
                                                                                        {&other, beneath},
                                                                                        {&above, none}}
                                       : std::vector<std::pair<const DimProbe*, Color>>{
                                             {&below, none}, {&other, none}, {&layer, none}, {&above, none}};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(f.renderer2d.Dimming(), none) << "the dimming ends with the frame";
    }
}

TEST(SceneRenderer, AMeshScaledToNothingOnAnAxisCostsNoDrawCall)
{
    // The last scale flattens one axis only, which already leaves the triangle without area.
    for (const Vec2 scale : {Vec2{1, 1}, Vec2{0, 0}, Vec2{0, 1}})
    {
        Fixture f;
        auto mesh = std::make_shared<Mesh>();
        const std::array<Vec3, 3> vertices = {Vec3{0, 0, 0}, Vec3{0.5f, 0, 0}, Vec3{0, 0.5f, 0}};
        const std::array<std::uint16_t, 3> triangle = {0, 1, 2};
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangle);
        SceneObject& object = f.world.CreateObject("mesh");
        object.AddComponent<MeshRenderer>(mesh, std::make_shared<Material>(f.renderer2d.ColorMaterial()));
        object.GetTransform().SetLocalScale(scale);
        f.device.BeginFrame();
        f.scene.Render(f.world, 1);
        // The product of the scales is zero as soon as one axis is: (0, 1) expects no call and (1,
        // 1) expects one.
        EXPECT_EQ(f.device.FrameStats().DrawCalls, scale.x * scale.y != 0 ? 1u : 0u)
            << scale.x << " " << scale.y;
    }
}
