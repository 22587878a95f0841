// Pixel tests on a real GLES 2 context (Mesa's software driver through SDL's offscreen video
// driver). They skip, with the reason, where no context can be made.

#include "gl_preview.h"
#include "platform/gl/gles_render_device.h"
#include "png_picture.h"

#include "engine/core/log.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace loopway::engine;
using namespace loopway::platform;

namespace
{
struct Pixel
{
    int r, g, b, a;
};

class GlesRenderDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string reason;
        mWindow = loopway::test::OffscreenWindow(&reason);
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context: " << reason;
        mWindow->MakeCurrent();
        int w = 0, h = 0;
        mWindow->DrawableSize(w, h);
        mDevice = std::make_unique<GlesRenderDevice>(w, h);
        mRenderer = std::make_unique<Renderer2D>(*mDevice);
        ASSERT_TRUE(mRenderer->IsReady()) << "built-in shaders must compile on GLES 2";
    }
    void TearDown() override
    {
        mRenderer.reset();
        mDevice.reset();
    }

    std::vector<std::uint8_t> Read(RenderTargetHandle target)
    {
        mDevice->SetRenderTarget(target);
        RectInt b = mDevice->TargetBounds(target);
        std::vector<std::uint8_t> pixels(size_t(b.Width) * size_t(b.Height) * 4);
        EXPECT_TRUE(mDevice->ReadPixels(b, pixels));
        return pixels;
    }
    static Pixel At(const std::vector<std::uint8_t>& p, int width, int x, int y)
    {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    SdlWindow* mWindow = nullptr;
    std::unique_ptr<GlesRenderDevice> mDevice;
    std::unique_ptr<Renderer2D> mRenderer;
};
} // namespace

TEST_F(GlesRenderDeviceTest, FilledCircleHasASolidCentreClearOutsideAndAOnePixelEdge)
{
    const int size = 64;
    RenderTargetHandle target = mDevice->CreateRenderTarget(size, size);
    Camera camera;
    camera.Target = target;
    camera.OrthographicSize = 1; // 32 pixels per unit
    camera.BackgroundColor = Color::Clear();
    mRenderer->Begin(camera);
    mRenderer->FillCircle({0, 0}, 0.5f, Color{1, 0, 0, 1}); // radius 16 px
    mRenderer->End();

    auto pixels = Read(target);
    Pixel centre = At(pixels, size, 32, 32);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.a, 255);
    Pixel corner = At(pixels, size, 2, 2);
    EXPECT_EQ(corner.a, 0);
    Pixel outside = At(pixels, size, 32 + 18, 32);
    EXPECT_EQ(outside.a, 0);

    // Along a row through the centre, the edge at 16 px is soft for about one pixel, not more.
    int partial = 0;
    for (int x = 32; x < size; ++x)
    {
        int a = At(pixels, size, x, 32).a;
        if (a > 0 && a < 255)
        {
            ++partial;
            EXPECT_NEAR(x + 0.5f, 32 + 16, 1.5f) << "soft pixel away from the edge";
        }
    }
    EXPECT_GE(partial, 1) << "the edge is anti-aliased";
    EXPECT_LE(partial, 2);
}

TEST_F(GlesRenderDeviceTest, DrawingDimmedGivesThePictureOfTheDimmingLayerDrawnOver)
{
    // Every built-in program and blending the game shows on screen: shapes with straight alpha
    // (anti-aliased edges included), a picture with premultiplied colour, a picture with straight
    // alpha, all over an opaque clear.
    const int size = 64;
    RenderTargetHandle picture = mDevice->CreateRenderTarget(32, 32, TextureFilter::Linear);
    Camera pictureCamera;
    pictureCamera.Target = picture;
    pictureCamera.OrthographicSize = 1;
    pictureCamera.BackgroundColor = Color::Clear();
    mRenderer->Begin(pictureCamera);
    mRenderer->FillCircle({0.2f, 0}, 0.7f, Color{0.9f, 0.6f, 0.1f, 0.7f});
    mRenderer->FillCircle({-0.4f, 0.3f}, 0.4f, Color{0.1f, 0.3f, 0.9f, 1});
    mRenderer->End();
    const TextureHandle texture = mDevice->GetRenderTargetTexture(picture);

    RenderTargetHandle target = mDevice->CreateRenderTarget(size, size);
    Camera camera;
    camera.Target = target;
    camera.OrthographicSize = 1;
    camera.BackgroundColor = Color{0.2f, 0.5f, 0.3f, 1};
    auto scene = [&]
    {
        mRenderer->FillRoundedRect({-0.9f, -0.8f}, {0.3f, 0.7f}, 0.2f, Color{1, 1, 1, 0.8f});
        mRenderer->FillCircle({0.4f, 0.3f}, 0.45f, Color{0.8f, 0.1f, 0.2f, 0.5f});
        mRenderer->DrawTexture(texture, {-0.6f, -0.6f}, {0.6f, 0.6f}, Color{1, 1, 1, 0.8f}, {0, 0}, {1, 1},
                               BlendMode::Premultiplied);
        mRenderer->DrawTexture(texture, {0, -1}, {1, 0}, Color{0.5f, 1, 1, 0.9f});
    };
    const Color layers[] = {{0.04f, 0.05f, 0.1f, 0.6f}, {0.9f, 0.8f, 0.2f, 0.35f}, {0, 0, 0, 1}};
    for (const Color layer : layers)
    {
        SCOPED_TRACE(testing::Message() << layer.r << " " << layer.g << " " << layer.b << " " << layer.a);
        mRenderer->Begin(camera);
        scene();
        mRenderer->SetAntiAliasing(false);
        mRenderer->FillPolygon(std::vector<Vec2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, layer);
        mRenderer->SetAntiAliasing(true);
        mRenderer->End();
        const auto masked = Read(target);

        mRenderer->SetDimming(layer);
        mRenderer->Begin(camera);
        scene();
        mRenderer->End();
        mRenderer->SetDimming({});
        const auto dimmed = Read(target);

        int worst = 0, changed = 0;
        for (std::size_t i = 0; i < masked.size(); ++i)
        {
            const int d = std::abs(int(masked[i]) - int(dimmed[i]));
            worst = std::max(worst, d);
            changed += d > 0;
        }
        EXPECT_LE(worst, 2) << "within rounding of the picture with the layer drawn over";
        EXPECT_LT(changed, int(masked.size()) / 2) << "most pixels equal exactly";
    }
}

TEST_F(GlesRenderDeviceTest, ALargeOpaqueFillShowsWhatItWouldHaveBlended)
{
    // A large opaque fill draws its inside unblended and its fringe blended, as two draws that the
    // batching may move: the picture must stay the one blending gives, what lies beneath and over it
    // in place. The reference is the same scene with the fill a step short of opaque (drawn whole).
    const int size = 512;
    RenderTargetHandle target = mDevice->CreateRenderTarget(size, size);
    Camera camera;
    camera.Target = target;
    camera.OrthographicSize = 1; // 256 pixels per unit
    camera.BackgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
    auto scene = [&](float alpha)
    {
        mRenderer->FillCircle({-0.6f, 0.5f}, 0.3f, Color{0.9f, 0.2f, 0.1f, 0.6f}); // partly beneath
        mRenderer->FillRoundedRect({-0.7f, -0.8f}, {0.7f, 0.6f}, 0.2f, Color{0.95f, 0.9f, 0.8f, alpha});
        mRenderer->FillCircle({0.3f, 0.1f}, 0.2f, Color{0.1f, 0.6f, 0.3f, 1});      // over it
        mRenderer->FillCircle({0.7f, -0.7f}, 0.25f, Color{0.2f, 0.3f, 0.9f, 0.5f}); // over its edge
    };
    const auto draw = [&](float alpha)
    {
        mRenderer->Begin(camera);
        scene(alpha);
        mRenderer->End();
        return std::pair{Read(target), mDevice->FrameStats().DrawCalls};
    };
    mDevice->BeginFrame();
    const auto [split, splitCalls] = draw(1);
    mDevice->BeginFrame();
    const auto [blended, blendedCalls] = draw(254.0f / 255.0f);
    EXPECT_GT(splitCalls, blendedCalls) << "the opaque fill's inside is a draw of its own";
    int worst = 0;
    for (std::size_t i = 0; i < split.size(); ++i)
        worst = std::max(worst, std::abs(int(split[i]) - int(blended[i])));
    EXPECT_LE(worst, 2);
    const Pixel over = At(split, size, 256 + 77, 256 + 26); // the green circle's centre
    EXPECT_EQ(over.g, 153);
}

TEST_F(GlesRenderDeviceTest, ADimmedClearOfAColumnLeavesTheWindowBesideItPlain)
{
    const RectInt window = mDevice->TargetBounds({});
    const int column = window.Width / 2;
    mRenderer->SetWindowArea({window.Width / 4, 0, column, window.Height});
    Camera camera;
    camera.BackgroundColor = Color{0.4f, 0.6f, 0.8f, 1};
    mRenderer->SetDimming(Color{0, 0, 0, 0.5f});
    mRenderer->Begin(camera);
    mRenderer->End();
    mRenderer->SetDimming({});
    mRenderer->SetWindowArea({});
    const auto pixels = Read({});
    const Pixel beside = At(pixels, window.Width, 2, window.Height / 2);
    const Pixel inside = At(pixels, window.Width, window.Width / 2, window.Height / 2);
    EXPECT_NEAR(beside.b, 204, 1) << "the side of the window keeps the plain colour";
    EXPECT_NEAR(inside.b, 102, 1) << "the column is dimmed";
}

TEST_F(GlesRenderDeviceTest, RenderTextureRoundTripKeepsContentBetweenRenders)
{
    RenderTargetHandle offscreen = mDevice->CreateRenderTarget(32, 32, TextureFilter::Point);
    RenderTargetHandle shown = mDevice->CreateRenderTarget(32, 32, TextureFilter::Point);
    Camera draw;
    draw.Target = offscreen;
    draw.OrthographicSize = 1;
    mRenderer->Begin(draw);
    mRenderer->SetAntiAliasing(false);
    mRenderer->FillPolygon(std::vector<Vec2>{{-1, -1}, {0, -1}, {0, 1}, {-1, 1}},
                           Color{0, 0, 1, 1}); // left half
    mRenderer->End();
    // A second render that does not clear adds to what is there.
    draw.ClearMode = CameraClearMode::None;
    mRenderer->Begin(draw);
    mRenderer->SetAntiAliasing(false);
    mRenderer->FillPolygon(std::vector<Vec2>{{0, -1}, {1, -1}, {1, 0}, {0, 0}},
                           Color{0, 1, 0, 1}); // bottom right
    mRenderer->End();

    Camera show;
    show.Target = shown;
    show.OrthographicSize = 1;
    mRenderer->Begin(show);
    mRenderer->DrawTexture(mDevice->GetRenderTargetTexture(offscreen), {-1, -1}, {1, 1}, Color::White(),
                           {0, 0}, {1, 1}, BlendMode::Premultiplied);
    mRenderer->End();
    auto pixels = Read(shown);
    Pixel left = At(pixels, 32, 8, 24), bottomRight = At(pixels, 32, 24, 8),
          topRight = At(pixels, 32, 24, 24);
    EXPECT_EQ(left.b, 255);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(bottomRight.g, 255) << "the second render kept the first";
    EXPECT_EQ(bottomRight.b, 0);
    EXPECT_EQ(topRight.a, 0);
}

TEST_F(GlesRenderDeviceTest, SingleChannelSubUpdateReachesTheShaderByName)
{
    // The level's outline texture and a material that reads it by its parameter name.
    TextureHandle outline = mDevice->CreateTexture({128, 128, TextureFormat::Alpha8, TextureFilter::Point},
                                                   std::vector<std::uint8_t>(16384, 0));
    std::vector<std::uint8_t> covered(16, 255);
    mDevice->UpdateTexture(outline, {40, 3, 16, 1}, covered);
    ShaderHandle shader = mDevice->CreateShader("test.outline", Renderer2D::DefaultVertexShader(), R"(
precision mediump float;
uniform sampler2D _OutlineTex;
uniform vec4 _LineColor;
uniform float _Radius;
varying vec2 vTexCoord;
void main() { gl_FragColor = vec4(_LineColor.rgb * texture2D(_OutlineTex, vTexCoord).a, _Radius); }
)");
    ASSERT_TRUE(shader.IsValid());
    Material material(shader, BlendMode::Opaque);
    material.SetTexture("_OutlineTex", outline);
    material.SetColor("_LineColor", {0, 1, 0, 1});
    material.SetFloat("_Radius", 1);
    Mesh quad;
    const Vec3 vertices[] = {{0, 128}, {0, 0}, {128, 0}, {128, 128}};
    const Vec2 uvs[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    quad.SetVertices(vertices);
    quad.SetUvs(uvs);
    quad.SetTriangles(indices);

    RenderTargetHandle target = mDevice->CreateRenderTarget(128, 128, TextureFilter::Point);
    Camera camera;
    camera.Target = target;
    camera.OrthographicSize = 64;
    camera.Position = {64, 64};
    mDevice->BeginFrame();
    mRenderer->Begin(camera);
    mRenderer->DrawMesh(quad, material);
    mRenderer->End();
    EXPECT_EQ(mDevice->FrameStats().DrawCalls, 1u);
    auto pixels = Read(target);
    for (int x = 36; x < 60; ++x)
    {
        bool set = x >= 40 && x < 56;
        EXPECT_EQ(At(pixels, 128, x, 3).g, set ? 255 : 0) << "column " << x;
        EXPECT_EQ(At(pixels, 128, x, 4).g, 0) << "column " << x << " of the next row";
    }
}

TEST_F(GlesRenderDeviceTest, ShaderErrorsAreLoggedWithTheShadersName)
{
    std::vector<std::string> errors;
    auto previous = Log::SetSink(
        [&](LogLevel level, std::string_view, std::string_view m)
        {
            if (level == LogLevel::Error)
                errors.emplace_back(m);
        });
    ShaderHandle broken = mDevice->CreateShader("level.broken", Renderer2D::DefaultVertexShader(),
                                                "void main() { gl_FragColor = undefinedThing; }");
    Log::SetSink(std::move(previous));
    EXPECT_FALSE(broken.IsValid());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("level.broken"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("fragment"), std::string::npos) << errors[0];
}

TEST_F(GlesRenderDeviceTest, CountsMatchTheNullDevice)
{
    NullRenderDevice null(64, 64);
    Renderer2D nullRenderer(null);
    auto scene = [](RenderDevice& device, Renderer2D& r)
    {
        device.BeginFrame();
        Camera camera;
        r.Begin(camera);
        r.FillCircle({0, 0}, 0.4f, Color::White());
        r.StrokeArc({0, 0}, 0.6f, 0, 3, {}, Color{1, 0, 0, 1});
        r.FillRoundedRect({-0.9f, -0.9f}, {-0.5f, -0.7f}, 0.05f, Color::White());
        r.End();
        return device.FrameStats();
    };
    EXPECT_EQ(scene(*mDevice, *mRenderer), scene(null, nullRenderer));
}

TEST_F(GlesRenderDeviceTest, ScreenshotWritesTheWindowTopRowFirst)
{
    int w = 0, h = 0;
    mWindow->DrawableSize(w, h);
    Camera camera;
    camera.BackgroundColor = {0, 0, 1, 1};
    mRenderer->Begin(camera);
    mRenderer->SetAntiAliasing(false);
    // The top quarter of the window red.
    mRenderer->FillPolygon(std::vector<Vec2>{{-2, 0.5f}, {2, 0.5f}, {2, 1}, {-2, 1}}, Color{1, 0, 0, 1});
    mRenderer->End();
    auto path = (std::filesystem::temp_directory_path() /
                 ("loopway_screenshot_test-" + std::to_string(::getpid()) + ".png"))
                    .string();
    ASSERT_TRUE(SaveScreenshot(*mDevice, path));
    loopway::test::PngPicture png;
    ASSERT_TRUE(png.Load(path));
    EXPECT_EQ(png.Width, w);
    EXPECT_EQ(png.Height, h);
    EXPECT_EQ(png.Pixel(0, 0)[0], 255) << "first row of the file is the top of the window: red";
    EXPECT_EQ(png.Pixel(0, 0)[2], 0);
    EXPECT_EQ(png.Pixel(0, h - 1)[0], 0);
    EXPECT_EQ(png.Pixel(0, h - 1)[2], 255) << "last row is the bottom: blue";
    std::filesystem::remove(path);
}
