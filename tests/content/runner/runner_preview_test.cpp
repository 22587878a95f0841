// Draws the runner on a real GLES 2 context (SDL's offscreen driver) and writes contact sheets to
// $LOOPWAY_PREVIEW_DIR (else the test temp directory), so the art can be looked at. Skips where no
// context can be made.

#include "content/runner/runner_preview.h"

#include "content/runner/runner_animations.h"
#include "engine/core/log.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using namespace loopway::engine;

namespace
{
platform::SdlWindow* SharedWindow()
{
    // Never destroyed: tearing the GL driver down mid-run leaves allocations the leak checker blames on us.
    static platform::SdlWindow* window = []
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto previous = Log::SetSink([](LogLevel, std::string_view, std::string_view) {});
        platform::SdlWindow* w =
            platform::SdlWindow::Create({"runner preview", 64, 64, false, true, false}).release();
        Log::SetSink(std::move(previous));
        return w;
    }();
    return window;
}

std::string OutputDir()
{
    const char* dir = std::getenv("LOOPWAY_PREVIEW_DIR");
    return dir && *dir ? std::string(dir) : ::testing::TempDir();
}

int InkPixels(const runner::PreviewImage& image)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4)
        n += image.Pixels[i] < 90 && image.Pixels[i + 1] < 90 && image.Pixels[i + 2] < 100;
    return n;
}

int DifferingPixels(const runner::PreviewImage& a, const runner::PreviewImage& b)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.Pixels.size(); i += 4)
        n += std::abs(int(a.Pixels[i]) - int(b.Pixels[i])) > 60;
    return n;
}

class RunnerPreviewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mWindow = SharedWindow();
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        int w = 0, h = 0;
        mWindow->DrawableSize(w, h);
        mDevice = std::make_unique<platform::GlesRenderDevice>(w, h);
        mRenderer = std::make_unique<Renderer2D>(*mDevice);
        ASSERT_TRUE(mRenderer->IsReady());
    }
    platform::SdlWindow* mWindow = nullptr;
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<Renderer2D> mRenderer;
};
} // namespace

TEST_F(RunnerPreviewTest, SheetsAreWrittenAndEveryDeathEndsInItsOwnPicture)
{
    std::vector<std::string> moving = {"Run", "Jump"};
    for (int n = 1; n <= runner::VICTORY_COUNT; ++n)
        moving.push_back(runner::VictoryStateName(n));
    std::vector<std::string> deaths;
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
        deaths.push_back(runner::DeathStateName(n));

    runner::PreviewImage a = runner::RenderRunnerSheet(*mRenderer, moving, 6, 128);
    runner::PreviewImage b = runner::RenderRunnerSheet(*mRenderer, deaths, 6, 128);
    ASSERT_FALSE(a.Pixels.empty());
    ASSERT_FALSE(b.Pixels.empty());
    EXPECT_TRUE(platform::WritePng(OutputDir() + "/runner_moves.png", a.Width, a.Height, a.Pixels));
    EXPECT_TRUE(platform::WritePng(OutputDir() + "/runner_deaths.png", b.Width, b.Height, b.Pixels));

    // One test on purpose: a second context-heavy test in the same process trips the leak checker's
    // thread stop inside the software GL driver.
    runner::PreviewImage run = runner::RenderRunnerPose(*mRenderer, "Run", 0, 96);
    ASSERT_FALSE(run.Pixels.empty());
    EXPECT_GT(InkPixels(run), 300) << "the running figure should cover a good part of its cell";

    std::vector<runner::PreviewImage> ends;
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
        ends.push_back(runner::RenderRunnerPose(*mRenderer, runner::DeathStateName(n), 0.7f, 96));
    for (int i = 0; i < runner::DEATH_COUNT; ++i)
        for (int j = i + 1; j < runner::DEATH_COUNT; ++j)
            EXPECT_GT(DifferingPixels(ends[std::size_t(i)], ends[std::size_t(j)]), 40)
                << runner::DeathStateName(i + 1) << " and " << runner::DeathStateName(j + 1)
                << " look the same at 0.7 s";
}
