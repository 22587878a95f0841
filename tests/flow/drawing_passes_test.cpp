// What one frame of the whole game costs the renderer in full-screen passes, and what start-up draws
// before the first frame (headless, drawn by the null device, on the fixture levels).

#include "flow/app_init.h"

#include "allocation_counter.h"
#include "app_fixture.h"

#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/image.h"
#include "game/popup_manager.h"
#include "game/skin.h"

#include <gtest/gtest.h>

#include <cstdio>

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

TEST_F(DrawingPassesTest, AFrameCoversWellUnderTwoScreensOfPixels)
{
    // The clear, the level drawing (its disc and shadow only, not the square around it), the
    // screens' buttons and text; nothing for what lies far outside the cameras' views. A second
    // full-screen pass would add a whole screen.
    StartDrawn(false);
    mDevice.SetMeasureFill(true);
    const engine::RectInt screen = mDevice.TargetBounds({});
    const double screenPixels = double(screen.Width) * double(screen.Height);
    Frames(30);
    ASSERT_EQ(Top(), GameState::Title);
    const double title = double(DrawOneFrame().FilledPixels) / screenPixels;
    Play();
    Frames(120);
    ASSERT_EQ(Top(), GameState::InGame);
    const double run = double(DrawOneFrame().FilledPixels) / screenPixels;
    std::printf("fill per frame: title %.2f screens, a run %.2f\n", title, run);
    EXPECT_LT(title, 1.7);
    EXPECT_LT(run, 1.7);
    EXPECT_GT(title, 1.0) << "the clear alone is a screen";
}

TEST_F(DrawingPassesTest, APopupsMaskCostsNoPassOfItsOwn)
{
    // The mask is folded into the draws beneath it (drawn dimmed), so the popup's frame costs what
    // the screen beneath and the card cost: a whole screen less than drawing the mask.
    StartDrawn(false);
    mDevice.SetMeasureFill(true);
    const engine::RectInt screen = mDevice.TargetBounds({});
    const double screenPixels = double(screen.Width) * double(screen.Height);
    Frames(30);
    ASSERT_EQ(Top(), GameState::Title);
    for (Popup popup : {Popup::Store, Popup::Menu})
    {
        PopupManager& popups = PopupManager::Instance();
        popups.OpenPopup(popup);
        Frames(60); // past the opening animation
        engine::Image* mask = popups.Mask();
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->IsEnabled());
        const engine::RenderStats folded = DrawOneFrame();
        mask->SetDimsBeneath(false);
        const engine::RenderStats drawn = DrawOneFrame();
        mask->SetDimsBeneath(true);
        SCOPED_TRACE(int(popup));
        EXPECT_EQ(folded.Clears, 1u);
        // The mask drawn shares a draw call with the card's first shapes; folded, the card's
        // shapes still come out in one call of their own.
        EXPECT_LE(folded.DrawCalls, drawn.DrawCalls);
        EXPECT_GE(double(drawn.FilledPixels - folded.FilledPixels) / screenPixels, 0.99)
            << "the mask's screen of fill is gone";
        std::printf("popup %d: %.2f screens, %llu draws (mask drawn: %.2f, %llu)\n", int(popup),
                    double(folded.FilledPixels) / screenPixels, (unsigned long long)folded.DrawCalls,
                    double(drawn.FilledPixels) / screenPixels, (unsigned long long)drawn.DrawCalls);
        popups.ClosePopup();
        Frames(60);
    }
}

TEST_F(DrawingPassesTest, SteadyFramesOfTheTitleAndARunAllocateNothingAndUploadNoTexture)
{
    // Ticks and drawing as the window does them, text, buttons and the level picture included;
    // the first frames of each screen make what it keeps (glyphs, buffers, the level's texture),
    // and the first second marks the expired rewarded-video lock once (a stored date).
    StartDrawn(false);
    const struct
    {
        const char* screen;
        GameState state;
    } screens[] = {{"the title", GameState::Title}, {"a run", GameState::InGame}};
    for (const auto& screen : screens)
    {
        if (screen.state == GameState::InGame)
            Play();
        for (int i = 0; i < 150; ++i)
        {
            Frames(1);
            DrawOneFrame();
        }
        ASSERT_EQ(Top(), screen.state) << screen.screen;
        std::uint64_t uploads = 0, draws = 0;
        test_support::AllocationCounter counter;
        for (int i = 0; i < 120; ++i)
        {
            Frames(1);
            const engine::RenderStats stats = DrawOneFrame();
            uploads += stats.TextureUploads;
            draws += stats.DrawCalls;
        }
        EXPECT_EQ(counter.Stop(), 0) << screen.screen;
        EXPECT_EQ(uploads, 0u) << screen.screen;
        EXPECT_GT(draws, 120u * 5) << screen.screen;
    }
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
