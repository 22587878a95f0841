// Draws every skin's thumbnail on a real GLES 2 context (SDL's offscreen driver) and writes the sheet
// to $LOOPWAY_PREVIEW_DIR (else the test temp directory), so the art can be looked at. The GL test
// skips where no context can be made; the null-device test runs everywhere.

#include "content/skins/skin_thumbnail.h"
#include "gl_preview.h"

#include "engine/core/log.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

using namespace loopway;
using namespace loopway::engine;

namespace
{
int DifferingPixels(const runner::PreviewImage& a, const runner::PreviewImage& b)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.Pixels.size(); i += 4)
        n += std::abs(int(a.Pixels[i]) - int(b.Pixels[i])) +
                 std::abs(int(a.Pixels[i + 1]) - int(b.Pixels[i + 1])) +
                 std::abs(int(a.Pixels[i + 2]) - int(b.Pixels[i + 2])) >
             60;
    return n;
}
} // namespace

TEST(SkinThumbnailTest, SheetOfAllSkinsIsWrittenAndEverySkinLooksItsOwn)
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

    // One test on purpose: a second context-heavy test in the same process trips the leak checker's
    // thread stop inside the software GL driver.
    runner::PreviewImage sheet = RenderSkinSheet(renderer, SkinUtils::SKIN_ORDER, 256, 9, true);
    ASSERT_FALSE(sheet.Pixels.empty());
    EXPECT_EQ(sheet.Width, 9 * 256);
    EXPECT_EQ(sheet.Height, 3 * 256);
    EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/skin_thumbnails.png", sheet.Width, sheet.Height,
                                   sheet.Pixels));

    SkinThumbnailStage stage(renderer);
    std::vector<runner::PreviewImage> images;
    for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
    {
        Skin skin = Skin(i);
        images.push_back(stage.Image(&skin, 96));
        ASSERT_FALSE(images.back().Pixels.empty());
    }
    images.push_back(stage.Image(nullptr, 96));
    // Every skin (and the locked picture) must differ visibly from every other one.
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_GT(DifferingPixels(images[i], images[j]), 40)
                << (i < 26 ? SkinUtils::SkinNameFromSkin(Skin(i)) : "locked") << " and "
                << (j < 26 ? SkinUtils::SkinNameFromSkin(Skin(j)) : "locked") << " look alike";
}

TEST(SkinThumbnailTest, EveryThumbnailIsItsOwnTargetOnTheNullDevice)
{
    NullRenderDevice device;
    Renderer2D renderer(device);
    SkinThumbnails thumbnails = RenderSkinThumbnails(renderer, 64);
    ASSERT_EQ(thumbnails.UnlockedThumbnails.size(), std::size_t(SkinUtils::SKIN_COUNT));
    std::set<std::uint32_t> ids;
    for (RenderTargetHandle target : thumbnails.UnlockedThumbnails)
    {
        EXPECT_TRUE(device.IsLive(target));
        EXPECT_EQ(device.TargetBounds(target).Width, 64);
        ids.insert(target.Id);
    }
    EXPECT_TRUE(device.IsLive(thumbnails.LockedThumbnail));
    ids.insert(thumbnails.LockedThumbnail.Id);
    EXPECT_EQ(ids.size(), std::size_t(SkinUtils::SKIN_COUNT + 1));
    EXPECT_GT(device.TotalStats().DrawCalls, 0u);

    thumbnails.Release(device);
    EXPECT_TRUE(thumbnails.UnlockedThumbnails.empty());
    EXPECT_FALSE(device.IsLive(thumbnails.LockedThumbnail));
}
