// Draws the runner on a real GLES 2 context (SDL's offscreen driver) and writes contact sheets to
// $LOOPWAY_PREVIEW_DIR (else the test temp directory), so the art can be looked at. Skips where no
// context can be made.

#include "content/runner/runner_preview.h"
#include "gl_preview.h"

#include "content/runner/runner_animations.h"
#include "engine/core/log.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using namespace loopway::engine;

namespace
{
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

// The drawing runs in a child process that ends with _Exit: the software GL driver's threads make the
// leak checker's end-of-process stop crash now and then, and the child never reaches that check. The
// exit code carries the verdict; the messages go to stderr.
[[noreturn]] void RenderAndCheckSheets()
{
    platform::SdlWindow* window = test::OffscreenWindow();
    if (!window)
    {
        std::fprintf(stderr, "skipped: no GLES 2 context on this machine\n");
        std::_Exit(0);
    }
    window->MakeCurrent();
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    platform::GlesRenderDevice device(w, h);
    Renderer2D renderer(device);
    bool ok = renderer.IsReady();
    auto check = [&ok](bool condition, const std::string& what)
    {
        if (!condition)
        {
            std::fprintf(stderr, "FAILED: %s\n", what.c_str());
            ok = false;
        }
    };

    std::vector<std::string> moving = {"Run", "Jump"};
    for (int n = 1; n <= runner::VICTORY_COUNT; ++n)
        moving.push_back(runner::VictoryStateName(n));
    std::vector<std::string> deaths;
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
        deaths.push_back(runner::DeathStateName(n));

    runner::PreviewImage a = runner::RenderRunnerSheet(renderer, moving, 6, 128);
    runner::PreviewImage b = runner::RenderRunnerSheet(renderer, deaths, 6, 128);
    check(!a.Pixels.empty() && !b.Pixels.empty(), "the sheets have pixels");
    check(platform::WritePng(test::PreviewDir() + "/runner_moves.png", a.Width, a.Height, a.Pixels),
          "runner_moves.png written");
    check(platform::WritePng(test::PreviewDir() + "/runner_deaths.png", b.Width, b.Height, b.Pixels),
          "runner_deaths.png written");

    runner::PreviewImage run = runner::RenderRunnerPose(renderer, "Run", 0, 96);
    check(InkPixels(run) > 300, "the running figure should cover a good part of its cell");

    std::vector<runner::PreviewImage> ends;
    for (int n = 1; n <= runner::DEATH_COUNT; ++n)
        ends.push_back(runner::RenderRunnerPose(renderer, runner::DeathStateName(n), 0.7f, 96));
    for (int i = 0; i < runner::DEATH_COUNT; ++i)
        for (int j = i + 1; j < runner::DEATH_COUNT; ++j)
            check(DifferingPixels(ends[std::size_t(i)], ends[std::size_t(j)]) > 40,
                  runner::DeathStateName(i + 1) + " and " + runner::DeathStateName(j + 1) +
                      " look the same at 0.7 s");
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}
} // namespace

TEST(RunnerPreviewTest, SheetsAreWrittenAndEveryDeathEndsInItsOwnPicture)
{
    // A fresh process for the child: a forked one would inherit a GL context whose driver threads
    // did not come along, when an earlier test of this process made one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RenderAndCheckSheets(), ::testing::ExitedWithCode(0), "");
}
