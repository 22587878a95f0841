// What one frame of the whole game costs the renderer in full-screen passes, and what start-up draws
// before the first frame (headless, drawn by the null device, on the fixture levels).

#include "flow/app_init.h"

#include "app_fixture.h"

#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "game/skin.h"

#include <gtest/gtest.h>

namespace loopway::test
{
namespace
{
class DrawingPassesTest : public AppFixture
{
  protected:
    void StartDrawn(bool deferSkinPictures)
    {
        AppInitOptions options;
        options.SceneRenderer = &mSceneRenderer;
        options.DeferSkinPictures = deferSkinPictures;
        Start(std::move(options));
    }
    /// The counters of one refresh of the window, as the shell draws it.
    engine::RenderStats DrawOneFrame()
    {
        mDevice.BeginFrame();
        mSceneRenderer.Render(*mWorld, 1.0f);
        return mDevice.FrameStats();
    }

    engine::NullRenderDevice mDevice;
    engine::Renderer2D mRenderer{mDevice};
    engine::SceneRenderer mSceneRenderer{mRenderer};
};
} // namespace

TEST_F(DrawingPassesTest, EveryCameraButTheFirstDrawsOverItSoAFrameClearsOnce)
{
    StartDrawn(false);
    Frames(30);
    ASSERT_EQ(Top(), GameState::Title);
    EXPECT_EQ(DrawOneFrame().Clears, 1u) << "the title";
    Play();
    Frames(120);
    ASSERT_EQ(Top(), GameState::InGame);
    EXPECT_EQ(DrawOneFrame().Clears, 1u) << "a run";
}

TEST_F(DrawingPassesTest, DeferredSkinPicturesAreDrawnOnlyWhenAskedAndOnce)
{
    StartDrawn(true);
    ASSERT_EQ(mApp->SkinPictures().UnlockedThumbnails.size(), std::size_t(SkinUtils::SKIN_COUNT))
        << "the pictures' handles are given out at start-up, before the pictures are drawn";
    mDevice.ResetStats();
    mApp->DrawSkinPictures();
    EXPECT_GE(mDevice.TotalStats().DrawCalls, std::uint64_t(SkinUtils::SKIN_COUNT))
        << "every skin's picture is drawn when asked";
    mDevice.ResetStats();
    mApp->DrawSkinPictures();
    EXPECT_EQ(mDevice.TotalStats().DrawCalls, 0u) << "a second call draws them again";
}
} // namespace loopway::test
