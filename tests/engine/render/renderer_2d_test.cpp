/*
 * Draws small scenes with Renderer2D onto a NullRenderDevice and judges them by the device's draw
 * records and frame counters, as there is no picture to compare. A typical test calls BeginFrame
 * to restart the counters, then Begin with a camera, the draws and End, and reads the results
 * after that. The main concern is batching: which draws may share a call, and which must stay
 * apart to keep the right picture.
 */
#include "engine/render/renderer_2d.h"

#include "engine/render/null_render_device.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway::engine;

namespace
{
// The order of the members matters: the renderer and the sprite are both made from mDevice, so it
// has to be declared before them. GoogleTest builds a new fixture for each test, so no state
// passes from one test to another.
class Renderer2DTest : public ::testing::Test
{
  protected:
    NullRenderDevice mDevice{540, 960};
    Renderer2D mRenderer{mDevice};
    Camera mCamera;
    TextureHandle mSprite = mDevice.CreateTexture({4, 4, TextureFormat::Rgba8});
};
} // namespace

TEST_F(Renderer2DTest, SameMaterialDrawsMergeAndStateChangesSplit)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the
        // renderer and the sprite as arguments.
        void (*draw)(Renderer2D&, TextureHandle);
        int drawCalls;
    };
    const Case cases[] = {
        {"shapes of every kind share one material",
         [](Renderer2D& r, TextureHandle)
         {
             for (int i = 0; i < 20; ++i)
                 r.FillCircle({float(i) * 0.1f, 0}, 0.05f, Color{1, 0, 0, 1});
             r.FillRoundedRect({0, 0}, {0.2f, 0.2f}, 0.05f, Color::White());
             r.StrokeArc({0, 0}, 0.5f, 0, 1, {}, Color::White());
         },
         1},
        {"shape, sprite, shape",
         [](Renderer2D& r, TextureHandle t)
         {
             // The sprite covers 0 to 1 on both axes and the circles sit on its corner. The last
             // circle overlaps it and so cannot move forward to join the first.
             r.FillCircle({0, 0}, 0.1f, Color::White());
             r.DrawTexture(t, {0, 0}, {1, 1});
             r.FillCircle({0, 0}, 0.1f, Color::White());
         },
         3},
        {"sort order regroups by layer",
         [](Renderer2D& r, TextureHandle t)
         {
             // The second circle returns to layer 0, where it joins the first one ahead of the
             // sprite in layer 1.
             r.SetSortOrder(0);
             r.FillCircle({0, 0}, 0.1f, Color::White());
             r.SetSortOrder(1);
             r.DrawTexture(t, {0, 0}, {1, 1});
             r.SetSortOrder(0);
             r.FillCircle({0, 0}, 0.1f, Color::White());
         },
         2},
        {"shapes and pictures side by side come out in a call per kind",
         [](Renderer2D& r, TextureHandle t)
         {
             // The pairs are 4 units apart and less than half a unit wide. A later circle touches
             // none of the earlier icons, so it may be drawn before them: three circles in one
             // call, then three icons in another.
             for (float x : {-4.0f, 0.0f, 4.0f})
             {
                 r.FillCircle({x, 0}, 0.2f, Color::White());            // a button
                 r.DrawTexture(t, {x - 0.1f, -0.1f}, {x + 0.1f, 0.1f}); // its icon, over it
             }
         },
         2},
        {"nothing is drawn earlier than a draw it overlaps",
         [](Renderer2D& r, TextureHandle t)
         {
             // The picture spans 0.5 to 1.5 across and 0 to 1 up. The circle at (4, 4) is clear of
             // it and can move forward, while the one at (1, 0.5) lies in its middle and needs a
             // third call.
             r.FillCircle({0, 0}, 0.1f, Color::White());
             r.DrawTexture(t, {0.5f, 0}, {1.5f, 1});
             r.FillCircle({4, 4}, 0.1f, Color::White());    // joins the first circle
             r.FillCircle({1, 0.5f}, 0.1f, Color::White()); // over the picture: after it
         },
         3},
        {"blend mode splits",
         [](Renderer2D& r, TextureHandle)
         {
             r.FillCircle({0, 0}, 0.1f, Color::White());
             r.SetBlendMode(BlendMode::Additive);
             r.FillCircle({0, 0}, 0.1f, Color::White());
         },
         2},
        {"nothing drawn, nothing submitted",
         [](Renderer2D& r, TextureHandle) {
             // A radius of 0 leaves nothing to draw, so not even an empty batch may reach the
             // device.
             r.FillCircle({0, 0}, 0, Color::White());
         },
         0},
    };
    for (const Case& c : cases)
    {
        // Restarts the frame counters, so that DrawCalls belongs to this case alone.
        mDevice.BeginFrame();
        mRenderer.Begin(mCamera);
        c.draw(mRenderer, mSprite);
        mRenderer.End();
        EXPECT_EQ(mDevice.FrameStats().DrawCalls, std::uint64_t(c.drawCalls)) << c.name;
        // The renderer's own count has to agree with the calls the device received.
        EXPECT_EQ(mRenderer.LastBatchCount(), c.drawCalls) << c.name;
    }
}

TEST_F(Renderer2DTest, ALargeOpaqueFillDrawsItsInsideWithoutBlending)
{
    // 480 pixels per unit: a unit square is 230 k pixels, a circle of radius 0.1 about 30 k.
    using Blends = std::vector<BlendMode>;
    struct Case
    {
        const char* name;
        void (*draw)(Renderer2D&);
        Blends blends; // per draw call, in order
    };
    const Case cases[] = {
        {"its fringe blended, its inside not",
         [](Renderer2D& r) {
             // The anti-aliased edge is partly transparent and must blend with what is behind it.
             // The inside hides what is behind it, so it can skip the cost of blending in a second
             // call.
             r.FillRoundedRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.1f, Color::White());
         },
         {BlendMode::Alpha, BlendMode::Opaque}},
        {"without anti-aliasing all of it is inside",
         [](Renderer2D& r)
         {
             // The renderer is shared by all the cases, so the setting is put back for those that
             // follow.
             r.SetAntiAliasing(false);
             r.FillCircle({0, 0}, 0.5f, Color::White());
             r.SetAntiAliasing(true);
         },
         {BlendMode::Opaque}},
        {"translucent: whole",
         [](Renderer2D& r) {
             // An alpha of 0.99 already lets the background through, so the inside cannot be drawn
             // without blending.
             r.FillCircle({0, 0}, 0.5f, Color{1, 1, 1, 0.99f});
         },
         {BlendMode::Alpha}},
        {"small: whole",
         [](Renderer2D& r) {
             r.FillCircle({0, 0}, 0.1f, Color::White());
         },
         {BlendMode::Alpha}},
        {"another blend mode: whole",
         [](Renderer2D& r)
         {
             // Additive adds to what is already there even at full alpha, so an opaque inside
             // would change the picture.
             r.SetBlendMode(BlendMode::Additive);
             r.FillCircle({0, 0}, 0.5f, Color::White());
             r.SetBlendMode(BlendMode::Alpha);
         },
         {BlendMode::Additive}},
        {"a stroke is never split",
         [](Renderer2D& r) {
             r.StrokeCircle({0, 0}, 0.5f, {0.3f}, Color::White());
         },
         {BlendMode::Alpha}},
        {"what lies over the inside is drawn after it",
         [](Renderer2D& r)
         {
             // The small red circle blends like the fringe but may not join its call: the opaque
             // inside, drawn later, would cover it. Hence the third call.
             r.FillRoundedRect({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.1f, Color::White());
             r.FillCircle({0, 0}, 0.1f, Color{1, 0, 0, 1});
         },
         {BlendMode::Alpha, BlendMode::Opaque, BlendMode::Alpha}},
        {"insides side by side share a call",
         [](Renderer2D& r)
         {
             // The squares lie 2 units apart, so both fringes go into one blended call and both
             // insides into one opaque call, instead of four calls.
             r.FillRoundedRect({-2, -0.5f}, {-1, 0.5f}, 0.1f, Color::White());
             r.FillRoundedRect({1, -0.5f}, {2, 0.5f}, 0.1f, Color::White());
         },
         {BlendMode::Alpha, BlendMode::Opaque}},
    };
    for (const Case& c : cases)
    {
        mDevice.BeginFrame();
        mRenderer.Begin(mCamera);
        c.draw(mRenderer);
        mRenderer.End();
        Blends blends;
        // The records are in drawing order, so comparing the lists checks the sequence as well as
        // the modes.
        for (const DrawRecord& d : mDevice.Draws())
            blends.push_back(d.Blend);
        EXPECT_EQ(blends, c.blends) << c.name;
    }
}

TEST_F(Renderer2DTest, ShapesDrawWithTheVertexColourAloneAndSpritesWithTheirTexture)
{
    // A software renderer pays a texture fetch per pixel even for a white texture; shapes are most
    // of a frame's pixels.
    const ShaderSource color = Renderer2D::BuiltInShaders()[2];
    EXPECT_EQ(std::string_view(color.Fragment).find("texture2D"), std::string_view::npos);
    mDevice.BeginFrame();
    mRenderer.Begin(mCamera);
    mRenderer.FillCircle({0, 0}, 0.1f, Color::White());
    mRenderer.DrawTexture(mSprite, {0, 0}, {1, 1});
    // The stroke crosses the sprite, so it cannot join the first circle. That gives the untextured
    // program a draw on each side of the textured one.
    mRenderer.StrokeCircle({0, 0}, 0.3f, {}, Color::White());
    mRenderer.End();
    auto draws = mDevice.Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(mDevice.ShaderName(draws[0].Shader), color.Name);
    EXPECT_EQ(mDevice.ShaderName(draws[1].Shader), "renderer2d.shape");
    EXPECT_EQ(draws[1].MainTexture, mSprite);
    EXPECT_EQ(mDevice.ShaderName(draws[2].Shader), color.Name);
}

TEST_F(Renderer2DTest, LayersDrawInOrderWhateverTheSubmissionOrder)
{
    // A texture of its own lets the draw records tell this picture from mSprite.
    TextureHandle second = mDevice.CreateTexture({4, 4, TextureFormat::Rgba8});
    mDevice.BeginFrame();
    mRenderer.Begin(mCamera);
    mRenderer.SetSortOrder(2);
    mRenderer.DrawTexture(second, {0, 0}, {1, 1});
    // The first number decides before the second, which orders draws within the same first number.
    // From (2), (1, 5) and (1, -5) the drawing order is the reverse of the submission: circle,
    // mSprite, second.
    mRenderer.SetSortOrder(1, 5);
    mRenderer.DrawTexture(mSprite, {0, 0}, {1, 1});
    mRenderer.SetSortOrder(1, -5);
    mRenderer.FillCircle({0, 0}, 0.1f, Color::White());
    mRenderer.End();
    auto draws = mDevice.Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(mDevice.ShaderName(draws[0].Shader), "renderer2d.color") << "the circle";
    EXPECT_EQ(draws[1].MainTexture, mSprite);
    EXPECT_EQ(draws[2].MainTexture, second);
}

TEST_F(Renderer2DTest, OnRequestCameraIntoATargetWithoutClearing)
{
    RenderTargetHandle target = mDevice.CreateRenderTarget(256, 256);
    Camera offscreen;
    offscreen.Target = target;
    offscreen.ClearMode = CameraClearMode::None;
    offscreen.RenderOnRequest = true;

    EXPECT_FALSE(offscreen.TakeRenderRequest()) << "nothing renders until asked";
    offscreen.RequestRender();
    ASSERT_TRUE(offscreen.TakeRenderRequest());
    EXPECT_FALSE(offscreen.TakeRenderRequest()) << "one render per request";

    mDevice.BeginFrame();
    // Begin draws although the request was already taken above, so asking TakeRenderRequest first
    // is the job of whoever runs the camera.
    mRenderer.Begin(offscreen);
    // Small enough on a 256-pixel target to stay in one draw; a separate inside would raise the
    // count of 2 expected below.
    mRenderer.FillCircle({0, 0}, 0.5f, Color::White());
    mRenderer.End();
    mRenderer.Begin(mCamera);
    mRenderer.DrawTexture(mDevice.GetRenderTargetTexture(target), {-1, -1}, {1, 1}, Color::White(), {0, 0},
                          {1, 1}, BlendMode::Premultiplied);
    mRenderer.End();
    const RenderStats& s = mDevice.FrameStats();
    EXPECT_EQ(s.Clears, 1u) << "only the window camera clears";
    EXPECT_EQ(s.RenderTargetSwitches, 2u) << "into the target and back to the window";
    EXPECT_EQ(s.DrawCalls, 2u);
    EXPECT_EQ(mDevice.Draws()[0].Target, target);
    // The viewport follows the size of the target, not that of the 540 x 960 window.
    EXPECT_EQ(mDevice.Draws()[0].Viewport, (RectInt{0, 0, 256, 256}));
    EXPECT_EQ(mDevice.Draws()[1].Blend, BlendMode::Premultiplied);
}

TEST_F(Renderer2DTest, MeshDrawsWithItsOwnMaterial)
{
    ShaderHandle shader = mDevice.CreateShader("test.level", Renderer2D::DefaultVertexShader(),
                                               "void main() { gl_FragColor = vec4(1.0); }");
    Material material(shader);
    material.SetFloat("_Radius", 0.6f);
    Mesh quad;
    const Vec3 vertices[] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    // Two triangles that share the diagonal from corner 0 to corner 2, so four vertices are enough
    // for the square.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    quad.SetVertices(vertices);
    quad.SetTriangles(indices);
    mDevice.BeginFrame();
    mRenderer.Begin(mCamera);
    mRenderer.FillCircle({0, 0}, 0.1f, Color::White());
    // Both draws use the same material one after the other, so they merge: 2 x 4 vertices and 2 x
    // 6 indices. The circle has another material and keeps draw 0 to itself.
    mRenderer.DrawMesh(quad, material);
    mRenderer.DrawMesh(quad, material);
    mRenderer.End();
    auto draws = mDevice.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].Shader, shader);
    EXPECT_EQ(draws[1].VertexCount, 8) << "both quads in one draw";
    EXPECT_EQ(draws[1].IndexCount, 12);
}

TEST_F(Renderer2DTest, GlyphsUploadOnceAndTextSkipsWithoutAFont)
{
    // The font comes from the machine, so the test is skipped where it is missing instead of
    // failing.
    auto font = Font::Default();
    if (!font)
        GTEST_SKIP() << "DejaVu Sans is not installed at " << LOOPWAY_FONT_PATH;
    mCamera.OrthographicSize = 480; // one unit per pixel on a 960-pixel-high window
    TextStyle style;
    style.Size = 40;
    // Returns the statistics by value, so the first result survives the BeginFrame of the next
    // call.
    auto frame = [&]
    {
        mDevice.BeginFrame();
        mRenderer.Begin(mCamera);
        mRenderer.DrawText(font.get(), "Level 12 <color=#ff0000>99%</color>", style, {-200, -100},
                           {200, 100});
        // A missing font must draw nothing: the vertex count below leaves no room for this text.
        mRenderer.DrawText(nullptr, "no font", style, {-200, -100}, {200, 100});
        mRenderer.End();
        return mDevice.FrameStats();
    };
    RenderStats first = frame();
    EXPECT_EQ(first.TextureUploads, 8u) << "one upload per distinct visible glyph: L e v l 1 2 9 %";
    EXPECT_EQ(first.DrawCalls, 1u) << "all glyphs come from one atlas page";
    // The ten are L e v e l 1 2 9 9 %, of which e and 9 occur twice, hence eight uploads. The
    // colour tags add no glyphs.
    EXPECT_EQ(first.Vertices, 4u * 10u) << "a quad per visible glyph, none for spaces";
    RenderStats second = frame();
    EXPECT_EQ(second.TextureUploads, 0u) << "cached glyphs are not uploaded again";
    EXPECT_EQ(second.DrawCalls, 1u);

    // Twice the pixel density rasterises a second, sharper set.
    mCamera.OrthographicSize = 240;
    // Halving the camera size doubles the pixels per unit. The cached glyphs would be too coarse,
    // so they are not reused for the larger size.
    EXPECT_GT(frame().TextureUploads, 0u);
}

// Draws the same scene twice with one renderer. Geometry left over from the first frame would make
// the second count larger.
TEST_F(Renderer2DTest, VertexCountsDoNotDependOnFrame)
{
    auto frame = [&]
    {
        mDevice.BeginFrame();
        mRenderer.Begin(mCamera);
        const Vec2 path[] = {{0, 0}, {0.3f, 0.2f}, {0.6f, -0.1f}, {0.9f, 0.3f}};
        mRenderer.StrokePolyline(path, false, {0.02f, LineJoin::Round, LineCap::Round, 4}, Color::White());
        mRenderer.FillRing({0, 0}, 0.4f, 0.45f, Color::White());
        mRenderer.End();
        return mDevice.FrameStats().Vertices;
    };
    std::uint64_t first = frame();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(frame(), first);
}

TEST_F(Renderer2DTest, MeasuredFillCountsCoveredPixelsWithOverdrawAndNothingWhenOff)
{
    // Runs one whole frame around draw and returns its filled pixels, so each measurement starts
    // from zero.
    auto fill = [&](auto draw)
    {
        mDevice.BeginFrame();
        mRenderer.Begin(mCamera);
        draw();
        mRenderer.End();
        return double(mDevice.FrameStats().FilledPixels);
    };
    const auto square = [&](float half) { mRenderer.DrawTexture(mSprite, {-half, -half}, {half, half}); };

    EXPECT_EQ(fill([&] { square(0.2f); }), 0.0) << "not measured unless asked";
    mDevice.SetMeasureFill(true);
    const double none = fill([] {}); // what Begin itself covers (a clear of the view, if any)
    const double one = fill([&] { square(0.2f); }) - none;
    // Guards the comparisons below: if the square covered nothing, both expected values would be 0
    // and would match without proving anything.
    ASSERT_GT(one, 1000.0);
    EXPECT_NEAR(fill([&] { square(0.4f); }) - none, 4 * one, 0.01 * one)
        << "twice the side, four times the pixels";
    // The comma runs both draws. They cover the same pixels, yet each counts, because the measure
    // is the work done and not the area seen.
    EXPECT_NEAR(fill([&] { square(0.2f), square(0.2f); }) - none, 2 * one, 0.01 * one) << "overdraw counts";
    const RectInt view = mDevice.TargetBounds({});
    // A clear fills the viewport, so it is set to the whole window first: 540 x 960 gives 518400
    // pixels.
    mDevice.SetViewport(view);
    mDevice.BeginFrame();
    mDevice.Clear(Color::Black());
    EXPECT_EQ(mDevice.FrameStats().FilledPixels, std::uint64_t(view.Width) * std::uint64_t(view.Height));
}
