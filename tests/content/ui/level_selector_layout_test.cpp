// The level selection screen as laid out for phones held upright at 9:16, 3:4 and 9:21, over the
// shipped levels on a real GLES 2 context (SDL's offscreen driver), drawn into
// $LOOPWAY_PREVIEW_DIR/level_selector_<state>_<w>x<h>.png (else the test temp directory) so the look
// can be checked, and measured: the blocks stay on screen and apart, the cells are thumb-sized, the
// window ends in half a row, and nothing of the grid is drawn outside its window.

#include "content/ui/level_selector_layout.h"
#include "gl_preview.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/prefs_fixture.h"
#include "progression/profile_state.h"
#include "render/level_shader.h"
#include "ui/grid_layout.h"
#include "ui/level_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using engine::Vec2;

namespace
{
// Mesa's software rasteriser on the calling thread (see the screens layout test).
[[maybe_unused]] const bool RASTERISE_ON_THE_CALLING_THREAD = setenv("LP_NUM_THREADS", "0", 0) == 0;

struct Aspect
{
    int w, h;
};

constexpr float DPI = 420;

class LevelSelectorLayoutTest : public test::PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        mWindow = test::OffscreenWindow();
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        const Aspect aspect = GetParam();
        mDevice = std::make_unique<platform::GlesRenderDevice>(aspect.w, aspect.h);
        mRenderer = std::make_unique<engine::Renderer2D>(*mDevice);
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);
        mShader = LevelShader::Create(*mDevice);
        ASSERT_TRUE(mShader.IsValid());

        engine::Time::Reset(1.0f / 120.0f);
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        ASSERT_TRUE(LevelData::Instance().IsValid());
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({float(aspect.w), float(aspect.h)}, DPI);
        const int layer = mWorld->Layers().Add("UI", 10);
        mCanvas = &engine::CreateCanvas(*mWorld, "Screens", layer);
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        mLayout = BuildLevelSelectorScreen(*mCanvas, mShader);
        GameStateManager::ResetToState(GameState::Title);
    }

    void TearDown() override
    {
        mWorld.reset();
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        PrefsFixture::TearDown();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mWorld->RunFrame(1.0f / 120.0f);
    }

    /// Screen pixels of a UI object.
    engine::Rect ScreenBox(engine::SceneObject& object)
    {
        mCanvas->RefreshLayout();
        Vec2 c[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        const Vec2 a = mCanvas->WorldToScreen(c[0]), b = mCanvas->WorldToScreen(c[2]);
        return {Min(a, b), Max(a, b)};
    }

    /// Renders the screen, writes the PNG and keeps the pixels for Pixel().
    void Capture(const std::string& state)
    {
        const Aspect aspect = GetParam();
        engine::RenderTargetHandle target = mDevice->CreateRenderTarget(aspect.w, aspect.h);
        engine::CameraComponent& camera = *mCanvas->Owner().GetComponent<engine::CameraComponent>();
        camera.mCamera.Target = target;
        mSceneRenderer->Render(*mWorld, 1.0f);
        mPixels.assign(std::size_t(aspect.w) * std::size_t(aspect.h) * 4, 0);
        mDevice->SetRenderTarget(target);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, aspect.w, aspect.h}, mPixels));
        mDevice->SetRenderTarget({});
        camera.mCamera.Target = {};
        mDevice->DestroyRenderTarget(target);
        const std::string name =
            "level_selector_" + state + "_" + std::to_string(aspect.w) + "x" + std::to_string(aspect.h);
        EXPECT_TRUE(
            platform::WritePng(test::PreviewDir() + "/" + name + ".png", aspect.w, aspect.h, mPixels));
    }
    /// The captured colour at a screen pixel (origin bottom-left), 0..255 per channel.
    std::array<int, 3> Pixel(Vec2 at) const
    {
        const std::size_t x = std::size_t(at.x), y = std::size_t(at.y);
        const std::size_t i = (y * std::size_t(GetParam().w) + x) * 4;
        return {mPixels[i], mPixels[i + 1], mPixels[i + 2]};
    }
    static bool Near(std::array<int, 3> a, engine::Color c, int tolerance)
    {
        const int b[3] = {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                          int(std::lround(c.b * 255))};
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[std::size_t(k)] - b[k]) > tolerance)
                return false;
        return true;
    }
    Vec2 CellCentre(int i) { return ScreenBox(*mLayout.Selector->ButtonCells().at(std::size_t(i))).Center(); }

    /// Blocks on screen and apart; cells and the close button at least 7 mm across.
    void CheckLayout(const std::string& label)
    {
        const Aspect aspect = GetParam();
        const engine::Rect heading =
            ScreenBox(mLayout.Root->FindChild("Heading")->GetComponent<engine::Text>()->Owner());
        const engine::Rect close = ScreenBox(mLayout.CloseButton->Owner());
        const engine::Rect view = ScreenBox(mLayout.ScrollView->Owner());
        for (const engine::Rect& r : {heading, close, view})
            EXPECT_TRUE(r.Min.x >= 0 && r.Min.y >= 0 && r.Max.x <= float(aspect.w) &&
                        r.Max.y <= float(aspect.h))
                << label;
        EXPECT_LT(view.Max.y, std::min(heading.Min.y, close.Min.y))
            << label << ": the grid reaches the top bar";
        EXPECT_LT(heading.Max.x, close.Min.x) << label << ": the heading runs into the close button";
        const float minimum = 7.0f / 25.4f * DPI * float(aspect.w) / 1080.0f;
        const engine::Rect cell = ScreenBox(*mLayout.Selector->ButtonCells().front());
        EXPECT_GE(cell.Size().x, minimum) << label;
        EXPECT_GE(cell.Size().y, minimum) << label;
        EXPECT_GE(close.Size().x, minimum) << label;
        // The window ends in half a row, so the list shows that it scrolls.
        const float rows = view.Size().y / cell.Size().y;
        EXPECT_NEAR(rows - std::floor(rows), 0.5f, 1e-3f) << label;
    }

    platform::SdlWindow* mWindow = nullptr;
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    engine::ShaderHandle mShader;
    std::unique_ptr<engine::World> mWorld;
    engine::Canvas* mCanvas = nullptr;
    LevelSelectorLayout mLayout;
    std::vector<std::uint8_t> mPixels;
};
} // namespace

TEST_P(LevelSelectorLayoutTest, AFreshInstallShowsTheFirstLevelInColourAndTheRestGrey)
{
    GameStateManager::PushState(GameState::LevelSelection);
    Frames(3);
    CheckLayout("fresh");
    Capture("fresh");
    // The centre of a disc shows the middle of its gradient; a locked disc is plain grey.
    const Gld::LevelInfo& first = LevelData::Instance().GetLevelInfo(0);
    const engine::Color a = first.GetShapeColor(0), b = first.GetShapeColor(1);
    const engine::Color middle{(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, 1};
    // The number sits on the disc's centre: sample a little to its left.
    const Vec2 off{-0.25f * LEVEL_CELL_WIDTH * mCanvas->ScaleFactor() * first.radius, 0};
    EXPECT_TRUE(Near(Pixel(CellCentre(0) + off), middle, 40));
    EXPECT_TRUE(Near(Pixel(CellCentre(5) + off), LevelSelector::LOCKED_LEVEL_SHAPE_COLOR, 6));
}

TEST_P(LevelSelectorLayoutTest, MidwayTheGridIsScrolledToTheCurrentLevelAndClippedToItsWindow)
{
    ProfileState::SetBestLevel(46);
    ProfileState::SetCurrentLevel(41);
    GameStateManager::PushState(GameState::LevelSelection);
    Frames(3);
    CheckLayout("midway");
    // Scroll by a third of a row so a row is cut by the window's top edge.
    const float cellHeight = mLayout.Grid->CalculateButtonCellHeight();
    mLayout.Contents->SetAnchoredPosition(mLayout.Contents->AnchoredPosition() + Vec2{0, cellHeight / 3});
    Frames(1);
    Capture("midway");

    const engine::Rect view = ScreenBox(mLayout.ScrollView->Owner());
    const engine::Rect ring = ScreenBox(mLayout.Ring->Owner());
    EXPECT_GT(ring.Min.y, view.Min.y);
    EXPECT_LT(ring.Max.y, view.Max.y) << "the current level is in view";
    // Just above and below the window only the backdrop shows, though cells lie there.
    for (float y : {view.Max.y + 3, view.Min.y - 3})
        for (int column = 0; column < LEVEL_COLUMNS; ++column)
        {
            const float x = view.Min.x + (float(column) + 0.5f) * view.Size().x / float(LEVEL_COLUMNS);
            EXPECT_TRUE(Near(Pixel({x, y}), {0.075f, 0.082f, 0.118f, 1}, 2)) << "x " << x << " y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Aspects, LevelSelectorLayoutTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
