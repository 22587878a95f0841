// The element and warning-sign templates: every trigger shape lies on its art, and a preview sheet of
// all of them is drawn on a real GLES 2 context (SDL's offscreen driver) into $LOOPWAY_PREVIEW_DIR
// (else the test temp directory). The sheet skips where no context can be made.

#include "content/entity_templates_builder.h"
#include "gl_preview.h"

#include "engine/core/log.h"
#include "engine/physics/trigger_shape.h"
#include "engine/render/camera_component.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace loopway;
using namespace loopway::engine;

namespace
{
const char* KindName(int kind)
{
    static const char* names[] = {"Triangle",   "Circle",          "Rectangle", "Cannon",
                                  "Projectile", "PerimeterCannon", "Rebound"};
    return names[kind];
}

struct Box
{
    Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    void Grow(Vec2 p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    float Area() const { return std::max(0.0f, max.x - min.x) * std::max(0.0f, max.y - min.y); }
};

Box TriggerBounds(const SceneObject& object)
{
    Box box;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    {
        Component& c = object.ComponentAt(i);
        if (auto* circle = dynamic_cast<CircleShape*>(&c))
        {
            box.Grow(circle->Offset() - Vec2{circle->Radius(), circle->Radius()});
            box.Grow(circle->Offset() + Vec2{circle->Radius(), circle->Radius()});
        }
        else if (auto* rect = dynamic_cast<BoxShape*>(&c))
        {
            box.Grow(rect->Offset() - rect->Size() * 0.5f);
            box.Grow(rect->Offset() + rect->Size() * 0.5f);
        }
        else if (auto* poly = dynamic_cast<PolygonShape*>(&c))
            for (Vec2 p : poly->Points())
                box.Grow(p);
    }
    return box;
}

// The art's footprint without strokes and faint glows: the opaque fills' extent is close enough for
// a unit-sized shape, so compare against the renderer's bounds with a small tolerance.
void ExpectTriggerOnArt(const SceneObject& object, const std::string& what)
{
    auto* renderer = object.GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr) << what;
    Box trigger = TriggerBounds(object);
    ASSERT_GT(trigger.Area(), 0.0f) << what << " has no trigger";
    const float slack = 0.06f;
    Vec2 artMin = renderer->BoundsMin(), artMax = renderer->BoundsMax();
    EXPECT_GE(trigger.min.x, artMin.x - slack) << what;
    EXPECT_GE(trigger.min.y, artMin.y - slack) << what;
    EXPECT_LE(trigger.max.x, artMax.x + slack) << what;
    EXPECT_LE(trigger.max.y, artMax.y + slack) << what;
    Box art;
    art.Grow(artMin);
    art.Grow(artMax);
    EXPECT_GT(trigger.Area(), art.Area() * 0.7f)
        << what << ": the trigger covers too little of what is drawn";
}
} // namespace

TEST(EntityTemplatesBuilderTest, EveryTriggerShapeLiesOnItsArt)
{
    World world;
    EntityTemplates t = BuildEntityTemplates(world);
    for (int kind = 0; kind < ENTITY_TYPE_COUNT; ++kind)
    {
        ASSERT_NE(t.Entities[std::size_t(kind)], nullptr) << KindName(kind);
        ExpectTriggerOnArt(*t.Entities[std::size_t(kind)], KindName(kind));
        if (EntityType(kind) == EntityType::Cannon)
            EXPECT_EQ(t.WarningSigns[std::size_t(kind)], nullptr) << "a cannon appears without a warning";
        else
        {
            ASSERT_NE(t.WarningSigns[std::size_t(kind)], nullptr) << KindName(kind);
            ExpectTriggerOnArt(*t.WarningSigns[std::size_t(kind)], std::string(KindName(kind)) + " sign");
            // The sign stands where its element will: the same footprint, within the outline's width.
            Box sign = TriggerBounds(*t.WarningSigns[std::size_t(kind)]);
            Box element = TriggerBounds(*t.Entities[std::size_t(kind)]);
            EXPECT_NEAR(sign.min.y, element.min.y, 0.1f) << KindName(kind);
            EXPECT_NEAR(sign.max.y, element.max.y, 0.12f) << KindName(kind);
        }
    }
}

namespace
{
} // namespace

TEST(EntityTemplatesBuilderTest, PreviewSheetOfElementsAndSignsIsWritten)
{
    platform::SdlWindow* window = test::OffscreenWindow();
    if (!window)
        GTEST_SKIP() << "no GLES 2 context on this machine";
    window->MakeCurrent();
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    platform::GlesRenderDevice device(w, h);
    Renderer2D renderer(device);
    ASSERT_TRUE(renderer.IsReady());

    // Top row: the seven elements; bottom row: each one's warning sign below it. Ground kinds stand on a
    // rim line; the centred kinds (cannons, projectiles) sit on it with their centre.
    World world;
    EntityTemplates t = BuildEntityTemplates(world);
    auto rim = std::make_shared<VectorSprite>();
    StrokeStyle line;
    line.Width = 0.03f;
    for (float y : {0.0f, -1.6f})
        rim->StrokePolyline({{-0.8f, y}, {1.6f * ENTITY_TYPE_COUNT - 0.8f, y}}, false, line,
                            {0.95f, 0.95f, 0.9f, 1});
    world.CreateObject("Rim").AddComponent<SpriteRenderer>(rim).SetSortingOrder(-5);
    for (int kind = 0; kind < ENTITY_TYPE_COUNT; ++kind)
    {
        float x = 1.6f * float(kind);
        SceneObject& element = world.Instantiate(*t.Entities[std::size_t(kind)]);
        element.GetTransform().SetLocalPosition({x, 0, 0});
        if (SceneObject* sign = t.WarningSigns[std::size_t(kind)])
            world.Instantiate(*sign).GetTransform().SetLocalPosition({x, -1.6f, 0});
    }
    SceneObject& cam = world.CreateObject("Camera");
    cam.GetTransform().SetLocalPosition({1.6f * 3, -0.4f, 0});
    auto& camera = cam.AddComponent<CameraComponent>();
    camera.mCamera.OrthographicSize = 1.6f;
    camera.mCamera.BackgroundColor = {0.36f, 0.55f, 0.75f, 1};

    const int width = 1120, height = 320;
    RenderTargetHandle target = device.CreateRenderTarget(width, height);
    camera.mCamera.Target = target;
    SceneRenderer(renderer).RenderCamera(world, camera);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    device.SetRenderTarget(target);
    ASSERT_TRUE(device.ReadPixels({0, 0, width, height}, pixels));
    device.SetRenderTarget({});
    device.DestroyRenderTarget(target);
    EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/elements_and_signs.png", width, height, pixels));

    // Something was drawn in each element's column (not just the background).
    for (int kind = 0; kind < ENTITY_TYPE_COUNT; ++kind)
    {
        int x0 = width * kind / ENTITY_TYPE_COUNT, drawn = 0;
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x0 + width / ENTITY_TYPE_COUNT; ++x)
            {
                const std::uint8_t* p = &pixels[(std::size_t(y) * width + std::size_t(x)) * 4];
                drawn +=
                    std::abs(int(p[0]) - 92) + std::abs(int(p[1]) - 140) + std::abs(int(p[2]) - 191) > 60;
            }
        EXPECT_GT(drawn, 500) << KindName(kind);
    }
}
