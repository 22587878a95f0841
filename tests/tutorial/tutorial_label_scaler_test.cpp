// The caption sized to 90% of the first level's track diameter on screen, whatever the screen.

#include "tutorial/tutorial_label_scaler.h"

#include "engine/render/camera_component.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/level_data.h"

#include <gtest/gtest.h>

using namespace loopway;
using engine::Vec2;

// Checks the width formula on its own with a bare camera, then the component that applies it
// inside a running world. The first test feeds screens, camera sizes and radii to the static
// function; the second supplies the radius through a stubbed level file and lets one frame do the
// resizing.
TEST(TutorialLabelScaler, SpansNinetyPercentOfTheFirstTracksDiameterInCanvasUnits)
{
    struct Case
    {
        Vec2 screen;
        float cameraSize; // main camera half height
        float radius;
        float width; // canvas units (reference width 1080)
    };
    // Screen pixels per unit = h / (2 · size); the diameter 2r in pixels, times 1080 / w, times 0.9.
    const Case cases[] = {
        {{1080, 1920}, 1920.0f / 1080.0f, 0.8f, 0.9f * 2 * 0.8f * 540},
        {{540, 960}, 960.0f / 540.0f, 0.5f, 0.9f * 0.5f * 1080},
        {{1080, 1440}, 1440.0f / 1080.0f, 1.0f, 0.9f * 1080},
        {{0, 1920}, 1, 1, 0},
    };
    // First case: 1920 / (2 · 1.778) = 540 pixels per unit, a diameter of 1.6 units is 864 pixels,
    // and 90% of that is 777.6. The screen of width 0 must give 0 instead of dividing by it.
    for (const Case& c : cases)
    {
        engine::CameraComponent camera;
        camera.mCamera.OrthographicSize = c.cameraSize;
        EXPECT_NEAR(TutorialLabelScaler::LabelWidth(camera, c.screen, 1080, c.radius), c.width, 0.05f)
            << c.screen.x << "x" << c.screen.y << " r " << c.radius;
    }
}

TEST(TutorialLabelScaler, OnItsFirstFrameItResizesItsRectKeepingTheHeightAndAnchors)
{
    LevelData::ResetInstance(
        [](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return R"({"levels": [{"difficulty": "normal", "radius": 0.5,
                                                "shapeColor": ["#ff0000", "#00ff00"]}]})";
            // Any other file counts as absent, so the level data rests on this one level alone.
            return std::nullopt;
        });
    ASSERT_TRUE(LevelData::Instance().IsValid());
    engine::World world;
    world.Input().SetScreen({1080, 1920}, 420);
    engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas", world.Layers().Add("UI", 10));
    auto& camera = world.CreateObject("Main Camera").AddComponent<engine::CameraComponent>();
    camera.mCamera.OrthographicSize = 1920.0f / 1080.0f;
    engine::RectTransform& label = engine::CreateUiObject(canvas.Owner(), "Caption");
    label.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    label.SetSize({200, 120});
    auto& scaler = label.Owner().AddComponent<TutorialLabelScaler>();
    scaler.mMainCamera = &camera;
    scaler.mCanvas = &canvas;
    world.RunFrame(1.0f / 120.0f);

    // The radius of 0.5 spans 540 canvas units, so the caption goes from 200 to 486 wide.
    EXPECT_NEAR(label.Size().x, 0.9f * 0.5f * 1080, 0.05f);
    EXPECT_FLOAT_EQ(label.Size().y, 120);
    EXPECT_EQ(label.AnchorMin(), (Vec2{0.5f, 0.5f}));
    // The level data is one shared instance; without this reset later tests would read the stub.
    LevelData::ResetInstance();
}
