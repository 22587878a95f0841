#include "render/offscreen_texture_manager.h"

#include "level_view_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::test_support::LevelViewFixture;

TEST(OffscreenTextureManager, MakesTwoSquareTexturesAtScreenDensityAndSwaps)
{
    LevelViewFixture f;
    OffscreenTextureManager& m = *f.rig.Textures;
    // 1920 pixels over 2 × 1.6 units: 600 pixels per unit, 1200 over the 2 × 2 square.
    EXPECT_EQ(m.TextureSize(), 1200);
    const auto first = m.GetActiveTexture(), second = m.GetAuxTexture();
    ASSERT_TRUE(f.device.IsLive(first));
    ASSERT_TRUE(f.device.IsLive(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(f.device.TargetBounds(first), (engine::RectInt{0, 0, 1200, 1200}));
    EXPECT_EQ(f.device.GetTextureDesc(f.device.GetRenderTargetTexture(first)).Filter,
              engine::TextureFilter::Point);

    m.SwapTextures();
    EXPECT_EQ(m.GetActiveTexture(), second);
    EXPECT_EQ(m.GetAuxTexture(), first);
    m.SwapTextures();
    EXPECT_EQ(m.GetActiveTexture(), first);

    f.world.Destroy(f.rig.Root);
    EXPECT_FALSE(f.device.IsLive(first));
    EXPECT_FALSE(f.device.IsLive(second));
}
