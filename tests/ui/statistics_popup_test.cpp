// The statistics popup: its number formats, and the popup built by its layout, opened for a level
// from the global table, read at phone size and closed by a tap.

#include "gl_preview.h"
#include "ui/statistics_popup.h"

#include "content/ui/popup_layer.h"
#include "content/ui/statistics_popup_layout.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/file_service.h"
#include "game/popup_manager.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/prefs_fixture.h"
#include "stats/global_player_statistics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace loopway;
using engine::Vec2;

// Runs each share through both steps, rounding to a whole percentage and then formatting, and each
// attempts figure through its formatter alone. Decimals shrink as values grow: a percentage of 0
// prints two, 7 prints one and 10 prints none, while attempts go from one decimal to none at 10.
TEST(StatisticsPopupFormat, PercentagesAndAttemptsReadAsTheGameShowsThem)
{
    struct Case
    {
        float share;
        float attempts;
        const char* percentage;
        const char* average;
    };
    const Case cases[] = {
        {0.004f, 3.46f, "0.00%", "3.5"}, // 0.4 % rounds to 0 before it is formatted
        {0.005f, 1.0f, "0.00%", "1.0"},  // 0.5 goes to the even 0
        {0.015f, 9.94f, "2.0%", "9.9"},  // 1.5 goes to the even 2
        {0.07f, 12.6f, "7.0%", "13"},
        {0.095f, 10.0f, "10%", "10"}, // 9.5 goes to 10, the whole-number
                                      // form
        {0.125f, 12.5f, "12%", "13"}, // halves of a percentage go to even, attempts away from zero
        {0.455f, 2.25f, "46%", "2.3"},
        {1.0f, 99.4f, "100%", "99"},
        {0.0f, 0.0f, "0.00%", "0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.share);
        // The entry takes attempts before share, the reverse of the order in Case. Both are
        // floats, so swapping them would still compile.
        const LevelStatisticsEntry entry{1, c.attempts, c.share};
        EXPECT_EQ(StatisticsPopup::FormatPercentage(StatisticsPopup::RoundedPercentage(entry)), c.percentage);
        EXPECT_EQ(StatisticsPopup::FormatValue(entry.AverageAttempts()), c.average);
    }
    // The formats themselves, for values that are not whole.
    EXPECT_EQ(StatisticsPopup::FormatPercentage(0.456), "0.46%");
    // These calls skip RoundedPercentage, so the formatter's own rounding shows: 7.25 becomes 7.3,
    // a half going away from zero, where half-to-even would give 7.2.
    EXPECT_EQ(StatisticsPopup::FormatPercentage(7.25), "7.3%");
    EXPECT_EQ(StatisticsPopup::FormatPercentage(45.5), "46%");
}

namespace
{
constexpr float DT = 1.0f / 120.0f;

// Supplies the statistics table from memory, so the figures the tests expect depend on no file on
// disk. It answers to one name and returns nothing for the rest.
class ShippedTable final : public FileReader
{
  public:
    std::optional<std::string> ReadFile(const std::string& filename) override
    {
        if (filename != "statistics")
            return std::nullopt;
        // The two rows exercise different formats: level 3 gives 46% and 3.5, level 4 gives 0.00%
        // and 13. Levels count from 1 here, while ShowStatisticsForLevel counts from 0, so
        // argument 2 selects level 3.
        return R"({"levels": [{"level": 3, "avg_runs_per_user": 3.46, "users_percent_of_total": 0.455},
                              {"level": 4, "avg_runs_per_user": 12.6, "users_percent_of_total": 0.004}]})";
    }
};

// Builds a headless world with an event system, a popup layer and the statistics popup, which
// stays closed until a test shows it. The table reader is registered before anything can ask for
// figures.
class StatisticsPopupTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        GlobalPlayerStatistics::Reset();
        FileService::AddFileReader(std::make_shared<ShippedTable>());
        engine::Time::Reset(DT);
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({1080, 1920}, 420);
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        mLayer = BuildPopupLayer(*mWorld, mWorld->Layers().Add("Popups", 20));
        mPopup = &BuildStatisticsPopup(mLayer);
    }
    void TearDown() override
    {
        // The world goes first, so no popup is still alive when the readers and the statistics are
        // reset. The base fixture was set up first and is therefore torn down last.
        mWorld.reset();
        FileService::ResetReaders();
        GlobalPlayerStatistics::Reset();
        PrefsFixture::TearDown();
    }

    // Corners 0 and 2 are diagonal opposites, so their mean is the centre. The layout is refreshed
    // first, because the corners are only meaningful once it is up to date.
    Vec2 ScreenCentre(engine::Component& component)
    {
        mLayer.canvas->RefreshLayout();
        Vec2 corners[4];
        component.Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return mLayer.canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    // Press and release get a frame each, under the same finger id 1, so they arrive as one touch.
    // The last frame runs with no touches, so the next tap starts from a released state.
    void Tap(Vec2 at)
    {
        for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended})
        {
            mWorld->Input().ClearTouches();
            mWorld->Input().AddTouch({1, phase, at});
            mWorld->RunFrame(DT);
        }
        mWorld->Input().ClearTouches();
        mWorld->RunFrame(DT);
    }
    // The path is relative to the popup's root object and must lead to a child with a Button,
    // since the result is dereferenced.
    engine::Button& ButtonNamed(const char* path)
    {
        engine::SceneObject* object = mPopup->Owner().FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<engine::Button>();
    }

    std::unique_ptr<engine::World> mWorld;
    // The layer and the popup pointer refer to objects owned by mWorld, so they are usable only
    // until TearDown resets it.
    PopupLayer mLayer;
    StatisticsPopup* mPopup = nullptr;
};
} // namespace

TEST_F(StatisticsPopupTest, ShowsTheLevelsRowAndRegistersOnlyOnceOpened)
{
    EXPECT_EQ(mLayer.manager->GetPopupObject(Popup::Statistics), &mPopup->Owner());
    EXPECT_FALSE(mPopup->Owner().ActiveSelf());
    EXPECT_EQ(StatisticsPopup::TryInstance(), nullptr); // not awake until its first opening

    // Argument 2 finds the row of level 3: 0.455 is 45.5%, which rounds to 46, and 3.46 attempts
    // print as 3.5.
    StatisticsPopup::ShowStatisticsForLevel(2);
    EXPECT_EQ(mLayer.manager->Top(), Popup::Statistics);
    EXPECT_EQ(StatisticsPopup::TryInstance(), mPopup);
    EXPECT_EQ(mPopup->mPercentageOfPlayers->GetText(),
              "<color=#FF669CFF>46%</color> OF THE PLAYERS PASSED THIS LEVEL");
    EXPECT_EQ(mPopup->mAverageAttempts->GetText(),
              "LEVEL PASS AVERAGE IS <color=#FF669CFF>3.5</color> ATTEMPTS");

    Tap(ScreenCentre(ButtonNamed("Panel/OkButton")));
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());

    // A second showing must replace both texts. Level 4's share of 0.004 is 0.4%, which rounds to
    // 0 and prints as 0.00%, and 12.6 attempts print as 13.
    StatisticsPopup::ShowStatisticsForLevel(3);
    EXPECT_EQ(mPopup->mPercentageOfPlayers->GetText(),
              "<color=#FF669CFF>0.00%</color> OF THE PLAYERS PASSED THIS LEVEL");
    EXPECT_EQ(mPopup->mAverageAttempts->GetText(),
              "LEVEL PASS AVERAGE IS <color=#FF669CFF>13</color> ATTEMPTS");
    Tap({40, 40}); // the mask takes taps outside the card
    EXPECT_TRUE(mLayer.manager->IsAnyPopupOpen());
    Tap(ScreenCentre(ButtonNamed("Panel/CloseButton")));
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    EXPECT_FALSE(mLayer.mask->IsEnabled());
}

TEST_F(StatisticsPopupTest, LinesAreReadableAtPhoneSizeAndFitTheCard)
{
    StatisticsPopup::ShowStatisticsForLevel(2);
    mLayer.canvas->RefreshLayout();
    Vec2 p[4];
    mPopup->Owner().FindChild("Panel")->GetComponent<engine::RectTransform>()->GetWorldCorners(p);
    EXPECT_LE(p[2].x - p[0].x, mLayer.canvas->Size().x);
    EXPECT_LE(p[2].y - p[0].y, mLayer.canvas->Size().y);
    for (engine::Text* line : {mPopup->mPercentageOfPlayers, mPopup->mAverageAttempts})
    {
        SCOPED_TRACE(line->Owner().Name());
        // At least the theme's body size on a 1080-wide reference screen: no squinting.
        EXPECT_GE(line->ResolvedFontSize(), 48.0f);
        Vec2 b[4];
        // Compares the line's rectangle with the card's, from corner 0 (low x and y) to corner 2
        // (high x and y). It says nothing about whether the glyphs stay inside that rectangle.
        line->Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(b);
        EXPECT_GE(b[0].x, p[0].x);
        EXPECT_LE(b[2].x, p[2].x);
        EXPECT_GE(b[0].y, p[0].y);
        EXPECT_LE(b[2].y, p[2].y);
    }
    for (const char* path : {"Panel/OkButton", "Panel/CloseButton"})
    {
        Vec2 b[4];
        ButtonNamed(path).Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(b);
        EXPECT_GE(b[2].y - b[0].y, 120.0f) << path << " is smaller than a thumb";
    }
}

// --- Drawn on GLES 2 ---------------------------------------------------------------------------

namespace
{
} // namespace

TEST_F(StatisticsPopupTest, DrawsTheFiguresInTheHighlightColour)
{
    platform::SdlWindow* window = test::OffscreenWindow();
    if (!window)
        GTEST_SKIP() << "no GLES 2 context on this machine";
    // GL calls act on the current context, so this has to come before the device and the renderer
    // are created.
    window->MakeCurrent();
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    platform::GlesRenderDevice device(w, h);
    engine::Renderer2D renderer(device);
    ASSERT_TRUE(renderer.IsReady());

    StatisticsPopup::ShowStatisticsForLevel(2);
    mWorld->RunFrame(DT); // lays the canvas out

    constexpr int W = 1080, H = 1920;
    // Drawing goes to a target of the phone's size rather than to the window, so the picture and
    // the pixel positions below don't depend on the window's drawable size.
    engine::RenderTargetHandle target = device.CreateRenderTarget(W, H);
    engine::SceneRenderer scene(renderer);
    auto& camera = *mLayer.canvas->Owner().GetComponent<engine::CameraComponent>();
    camera.mCamera.Target = target;
    scene.RenderCamera(*mWorld, camera);
    std::vector<std::uint8_t> pixels(std::size_t(W) * H * 4);
    // The target is bound for the read-back and unbound before it is destroyed. The buffer holds
    // four bytes a pixel, 1080 × 1920 × 4 = 8,294,400 in all.
    device.SetRenderTarget(target);
    ASSERT_TRUE(device.ReadPixels({0, 0, W, H}, pixels));
    device.SetRenderTarget({});
    device.DestroyRenderTarget(target);
    // An unset or empty variable falls back to the test's temporary directory. The picture is
    // there to be looked at; the checks below use the pixels in memory.
    const char* dir = std::getenv("LOOPWAY_PREVIEW_DIR");
    EXPECT_TRUE(platform::WritePng(
        (dir && *dir ? std::string(dir) : ::testing::TempDir()) + "/statistics_popup.png", W, H, pixels));

    // Inside each line's card some pixels carry the markup's pink (#FF669C) and some the body text.
    for (engine::Text* line : {mPopup->mPercentageOfPlayers, mPopup->mAverageAttempts})
    {
        SCOPED_TRACE(line->Owner().Name());
        Vec2 c[4];
        line->Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // Taking the smaller and larger of each coordinate keeps the loops running whichever way
        // the corners come out on the screen.
        const Vec2 lo = mLayer.canvas->WorldToScreen(c[0]), hi = mLayer.canvas->WorldToScreen(c[2]);
        int pink = 0, dark = 0;
        for (int y = int(std::min(lo.y, hi.y)); y < int(std::max(lo.y, hi.y)); ++y)
            for (int x = int(std::min(lo.x, hi.x)); x < int(std::max(lo.x, hi.x)); ++x)
            {
                const std::uint8_t* px = &pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
                // The markup colour is 255, 102, 156, and the bounds leave some room on either
                // side of it. Each test yields 0 or 1, so adding it counts the matching pixels.
                pink += px[0] > 230 && px[1] > 80 && px[1] < 130 && px[2] > 130 && px[2] < 180;
                dark += px[0] < 60 && px[1] < 60 && px[2] < 70;
            }
        EXPECT_GT(pink, 200);
        EXPECT_GT(dark, 2000);
    }
}
