// The level shader on a real GLES 2 context (Mesa through SDL's offscreen video driver), drawn by the
// level view exactly as the game does and read back as the main camera shows it. Skips, with the
// reason, where no context can be made.

#include "gl_preview.h"
#include "render/level_shader.h"

#include "ecs/scene.h"
#include "engine/core/log.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/sdl_window.h"
#include "render/level_colors.h"
#include "render/level_view.h"
#include "render/level_view_rig.h"
#include "render/offscreen_texture_manager.h"
#include "simulation/level_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using namespace loopway::engine;

namespace
{
constexpr float PI_F = 3.14159265f;
constexpr int SIDE = 128; // screen height 128 px over a camera half-height of 1

struct Pixel
{
    int r, g, b, a;
};

class LevelShaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        platform::SdlWindow* window = test::OffscreenWindow(&reason);
        if (!window)
            GTEST_SKIP() << "no GLES 2 context: " << reason;
        window->MakeCurrent();
        mDevice = std::make_unique<platform::GlesRenderDevice>(64, 64);
        mRenderer = std::make_unique<Renderer2D>(*mDevice);
        mSceneRenderer = std::make_unique<SceneRenderer>(*mRenderer);
        mWorld = std::make_unique<World>();
        mWorld->Input().SetScreen({64, float(SIDE)}, 96); // 64 px per unit, 0.667 inches per unit
        CameraComponent& main = mWorld->CreateObject("MainCamera").AddComponent<CameraComponent>();
        main.mCamera.OrthographicSize = 1;
        // The screen, as a square target: one pixel per texel of the level's texture.
        main.mCamera.ClearMode = CameraClearMode::SolidColor;
        main.mCamera.BackgroundColor = Color::Clear();
        main.mCamera.Target = mDevice->CreateRenderTarget(SIDE, SIDE);
        mMain = &main;
        mScene.AddObject(mShape);
        mScene.AddObject(mColors);
        mScene.AddObject(mProgress);
        mRig = BuildLevelViewRig(*mWorld, *mSceneRenderer, main);
        ASSERT_TRUE(mRig.LevelShader.IsValid()) << "the level shader must compile on GLES 2";
        mRig.Init(mScene);
        ASSERT_EQ(mRig.Textures->TextureSize(), SIDE);
    }
    void TearDown() override
    {
        mWorld.reset(); // before the device: the view releases its textures
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
    }

    /// What the main camera shows.
    std::vector<std::uint8_t> Read()
    {
        mSceneRenderer->Render(*mWorld, 1);
        RenderTargetHandle target = mMain->mCamera.Target;
        mDevice->SetRenderTarget(target);
        std::vector<std::uint8_t> pixels(size_t(SIDE) * SIDE * 4);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, SIDE, SIDE}, pixels));
        return pixels;
    }
    /// The texel under plane point p.
    static Pixel At(const std::vector<std::uint8_t>& pixels, Vec2 p)
    {
        int x = std::clamp(int((p.x + 1) * 0.5f * SIDE), 0, SIDE - 1);
        int y = std::clamp(int((p.y + 1) * 0.5f * SIDE), 0, SIDE - 1);
        size_t i = (size_t(y) * SIDE + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static Vec2 Polar(float angle, float radius)
    {
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }

    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<Renderer2D> mRenderer;
    std::unique_ptr<SceneRenderer> mSceneRenderer;
    LevelShape mShape{0.6f};
    LevelColors mColors;
    LevelProgress mProgress;
    Scene mScene;
    std::unique_ptr<World> mWorld;
    LevelViewRig mRig;
    CameraComponent* mMain = nullptr;
};
} // namespace

TEST_F(LevelShaderTest, DiscFollowsTheGradientAndTheBackgroundStaysTransparent)
{
    mColors.SetColors({1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0.5f});
    auto pixels = Read();

    Pixel centre = At(pixels, {0, 0});
    EXPECT_NEAR(centre.r, 128, 6);
    EXPECT_NEAR(centre.b, 128, 6);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.a, 255);
    // Along the gradient direction (-46 degrees) the second colour takes over.
    const Vec2 direction{0.6946584f, -0.7193398f};
    Pixel towardSecond = At(pixels, direction * 0.3f); // t = 0.75
    Pixel towardFirst = At(pixels, direction * -0.3f); // t = 0.25
    EXPECT_NEAR(towardSecond.b, 191, 8);
    EXPECT_NEAR(towardSecond.r, 64, 8);
    EXPECT_NEAR(towardFirst.r, 191, 8);
    EXPECT_EQ(towardFirst.a, 255);

    // Far outside: the clear background. Just outside the rim the shadow falls to the lower right.
    EXPECT_EQ(At(pixels, {-0.95f, 0.95f}).a, 0);
    EXPECT_EQ(At(pixels, {0.95f, -0.95f}).a, 0);
    Pixel lowerRight = At(pixels, Polar(-PI_F / 4, 0.66f));
    Pixel upperLeft = At(pixels, Polar(3 * PI_F / 4, 0.66f));
    EXPECT_GT(lowerRight.a, 10);
    EXPECT_GT(lowerRight.a, upperLeft.a);
    EXPECT_EQ(lowerRight.r, 0) << "shadow colour is black";
}

TEST_F(LevelShaderTest, RimLineIsDrawnOnlyOverTheCoveredArcs)
{
    mColors.SetColors({0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0, 0});
    mProgress.AddSpanSegment(0.0f, PI_F / 2); // the upper right quarter
    auto pixels = Read();

    Pixel covered = At(pixels, Polar(PI_F / 4, 0.6f));
    Pixel uncovered = At(pixels, Polar(5 * PI_F / 4, 0.6f));
    EXPECT_GT(covered.r, 200) << "white line over the covered arc";
    EXPECT_GT(covered.b, 200);
    EXPECT_LT(uncovered.r, 90) << "only a faint hint over the uncovered rim";
    EXPECT_GT(uncovered.r, 10);
    EXPECT_LT(At(pixels, Polar(PI_F / 4, 0.45f)).r, 5) << "inside the disc, off the rim: no line";
}

TEST_F(LevelShaderTest, AProgressRedrawChangesOnlyTheArcRectangle)
{
    mColors.SetColors({1, 0.5f, 0, 1}, {0.2f, 0, 0.8f, 1}, {0, 0, 0, 0.4f});
    const auto before = Read();
    mProgress.AddSpanSegment(PI_F / 4 - 0.1f, PI_F / 4 + 0.1f);
    const auto after = Read();

    const BoundingBox& box = mRig.View->LastRenderedBounds();
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
        {
            const size_t i = (size_t(y) * SIDE + size_t(x)) * 4;
            const bool changed = std::memcmp(&before[i], &after[i], 4) != 0;
            const Vec2 p{(float(x) + 0.5f) / SIDE * 2 - 1, (float(y) + 0.5f) / SIDE * 2 - 1};
            const bool inside = p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
            (inside ? changedInside : changedOutside) += changed ? 1 : 0;
        }
    EXPECT_GT(changedInside, 10) << "the new arc of the rim line appears";
    EXPECT_EQ(changedOutside, 0) << "the rest of the texture keeps what was drawn before";

    // A full redraw afterwards (colour change to the same colours) reproduces the partial result.
    mColors.NotifyColorsChanged();
    EXPECT_EQ(Read(), after);
}

TEST_F(LevelShaderTest, TheCoreFromVertexColoursShowsWhatTheShaderWouldHaveDrawnThere)
{
    mColors.SetColors({1, 0.5f, 0, 1}, {0.2f, 0, 0.8f, 1}, {0, 0, 0, 0.4f});
    mProgress.AddSpanSegment(0.5f, 2.5f);
    const auto withCore = Read();
    ASSERT_GT(mRig.View->CoreRadius(), 0.4f);

    // The core moved by a fraction of a pixel (its transform and the band's are interpolated each
    // on its own): no seam, the band lies under its edge. A pixel is 2 / SIDE plane units; the
    // core's local units are half plane units.
    mRig.CoreQuad->GetTransform().SetLocalPosition({0.4f / SIDE, -0.3f / SIDE, 0});
    const auto moved = Read();
    mRig.CoreQuad->GetTransform().SetLocalPosition({0, 0, 0});

    // The same drawing with the shader over the whole disc and no core.
    mRig.View->mLevelShapeCore = nullptr;
    mRig.CoreQuad->GetMesh()->Clear();
    mColors.NotifyColorsChanged();
    const auto shaded = Read();
    int worst = 0, worstMoved = 0;
    for (std::size_t i = 0; i < shaded.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(shaded[i]) - int(withCore[i])));
        worstMoved = std::max(worstMoved, std::abs(int(shaded[i]) - int(moved[i])));
    }
    EXPECT_LE(worst, 2) << "within the rounding of an 8-bit texture";
    EXPECT_LE(worstMoved, 4) << "the gradient shifted a fraction of a pixel, and no seam";
}
