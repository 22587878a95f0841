/*
 * Checks the bookkeeping of NullRenderDevice: its counters, texture bytes, handle lifetimes,
 * shader preparation and the misuse it aborts on. The device is driven directly, without a
 * renderer above it. Counters come in two sets that grow together, one restarted by BeginFrame and
 * one running until ResetStats, so the position of those calls decides what each expectation sees.
 */
#include "engine/render/null_render_device.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway::engine;

TEST(NullRenderDevice, CountsUploadsSwitchesPerFrameAndInTotal)
{
    NullRenderDevice device(64, 32);
    std::vector<std::uint8_t> pixels(16 * 16, 7);
    // Alpha8 takes one byte per pixel, so 16 x 16 pixels make the 256 uploaded bytes expected
    // below.
    TextureHandle filled = device.CreateTexture({16, 16, TextureFormat::Alpha8}, pixels);
    TextureHandle empty = device.CreateTexture({8, 8, TextureFormat::Rgba8});
    EXPECT_EQ(device.FrameStats().TextureUploads, 1u) << "a texture created without data uploads nothing";
    EXPECT_EQ(device.FrameStats().UploadedBytes, 256u);

    RenderTargetHandle target = device.CreateRenderTarget(32, 32);
    device.SetRenderTarget(target);
    device.SetRenderTarget(target); // already bound: not a switch
    device.SetRenderTarget({});
    // Binding the target is the first switch and going back to the window with an empty handle is
    // the second.
    EXPECT_EQ(device.FrameStats().RenderTargetSwitches, 2u);

    device.BeginFrame();
    EXPECT_EQ(device.FrameStats(), RenderStats{});
    std::uint8_t texel[4] = {1, 2, 3, 4};
    // One Rgba8 pixel is four bytes, the size of texel. The frame count restarts at 1 while the
    // total goes from 1 to 2.
    device.UpdateTexture(empty, {2, 3, 1, 1}, texel);
    EXPECT_EQ(device.FrameStats().TextureUploads, 1u);
    EXPECT_EQ(device.TotalStats().TextureUploads, 2u);
    EXPECT_EQ(device.TotalStats().RenderTargetSwitches, 2u);

    device.ResetStats();
    EXPECT_EQ(device.TotalStats(), RenderStats{});
    // An empty handle stands for the window, so its bounds are the size given to the constructor.
    EXPECT_EQ(device.TargetBounds({}), (RectInt{0, 0, 64, 32}));
    EXPECT_EQ(device.TargetBounds(target), (RectInt{0, 0, 32, 32}));
    EXPECT_FALSE(device.ReadPixels({0, 0, 1, 1}, texel)) << "the null device keeps no pixels to read";
    // ResetStats clears the counters but leaves textures and targets alive.
    EXPECT_TRUE(device.IsLive(filled));
}

TEST(NullRenderDevice, SubRectangleUpdateLandsRowAfterRow)
{
    // The level's outline texture: byte i is column i mod 128 of row i div 128.
    NullRenderDevice device;
    TextureHandle outline = device.CreateTexture({128, 128, TextureFormat::Alpha8, TextureFilter::Point},
                                                 std::vector<std::uint8_t>(16384, 0));
    std::vector<std::uint8_t> row(10, 255);
    // A run of ten bytes crosses the end of row 5, so it needs two updates: columns 120 to 127 of
    // row 5 are bytes 760 to 767, and columns 0 and 1 of row 6 are bytes 768 and 769.
    device.UpdateTexture(outline, {120, 5, 8, 1}, std::span(row).first(8));
    device.UpdateTexture(outline, {0, 6, 2, 1}, std::span(row).first(2));
    auto bytes = device.TexturePixels(outline);
    ASSERT_EQ(bytes.size(), 16384u);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Bytes 760 up to but not including 770 are set. Checking the whole texture also catches a
        // write that lands outside the two regions.
        bool set = (i >= 5 * 128 + 120 && i < 6 * 128 + 2);
        ASSERT_EQ(bytes[i], set ? 255 : 0) << "byte " << i;
    }
}

TEST(NullRenderDevice, DestroyingATargetReleasesItsTextureAndUnbindsIt)
{
    NullRenderDevice device;
    RenderTargetHandle target = device.CreateRenderTarget(4, 4);
    // The handle is fetched while the target is alive, so that its texture can be checked after
    // the destruction.
    TextureHandle texture = device.GetRenderTargetTexture(target);
    device.SetRenderTarget(target);
    device.DestroyRenderTarget(target);
    EXPECT_FALSE(device.IsLive(texture));
    EXPECT_FALSE(device.IsLive(target));
    EXPECT_FALSE(device.CurrentRenderTarget().IsValid());
    device.DestroyRenderTarget(target); // a second destroy is harmless
}

// Each EXPECT_DEATH runs its statement in a child process and matches the text against what that
// process prints to stderr, so this device is unchanged from one check to the next.
TEST(NullRenderDeviceDeathTest, MisuseFailsLoudly)
{
    NullRenderDevice device;
    TextureHandle texture = device.CreateTexture({4, 4, TextureFormat::Alpha8});
    std::uint8_t bytes[16] = {};
    // Sixteen bytes are right for a 4 x 4 Alpha8 region, so just the position is wrong: 2 + 4
    // reaches 6 in a texture 4 wide.
    EXPECT_DEATH(device.UpdateTexture(texture, {2, 2, 4, 4}, bytes), "inside the texture");
    EXPECT_DEATH(device.UpdateTexture(texture, {0, 0, 2, 2}, std::span(bytes).first(3)),
                 "exactly the region");
    // 4 x 4 Rgba8 pixels need 64 bytes and 16 are given.
    EXPECT_DEATH(device.CreateTexture({4, 4, TextureFormat::Rgba8}, bytes), "exactly width x height");
    RenderTargetHandle target = device.CreateRenderTarget(4, 4);
    EXPECT_DEATH(
        device.UpdateTexture(device.GetRenderTargetTexture(target), {0, 0, 1, 1}, std::span(bytes).first(4)),
        "render target");
}

TEST(NullRenderDevice, PreparedShadersAreHandedOutOnceEachWithoutBeingBuiltAgain)
{
    NullRenderDevice device(64, 32);
    const ShaderSource sources[] = {{"a", "vs", "fs a"}, {"b", "vs", "fs b"}, {"broken", "vs", ""}};
    device.PrepareShaders(sources);
    EXPECT_EQ(device.TotalStats().ShaderBuilds, 3u) << "one batch builds every program asked for";

    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
        bool valid;
        std::uint64_t builds; // ShaderBuilds after the call
        const char* what;
    };
    // The rows share one device and run in order, so builds carries on from the 3 of the batch. A
    // row that is served from the batch leaves the number alone; the broken program is tried again
    // and counted although it fails.
    const Case cases[] = {
        {"a", "vs", "fs a", true, 3, "a prepared program"},
        {"a", "vs", "fs a", true, 4, "the same again: the preparation was used up, so it is built"},
        {"b", "vs", "fs other", true, 5, "other sources under a prepared name are built"},
        {"b", "vs", "fs b", true, 5, "the prepared one is still there"},
        {"broken", "vs", "", false, 6, "a program that failed in the batch is not handed out"},
    };
    std::vector<ShaderHandle> handles;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ShaderHandle shader = device.CreateShader(c.name, c.vertex, c.fragment);
        EXPECT_EQ(shader.IsValid(), c.valid);
        EXPECT_EQ(device.TotalStats().ShaderBuilds, c.builds);
        if (!shader.IsValid())
            continue;
        EXPECT_EQ(device.ShaderName(shader), c.name);
        for (ShaderHandle other : handles)
            EXPECT_NE(shader.Id, other.Id) << "every caller gets a program of its own";
        handles.push_back(shader);
    }
}
