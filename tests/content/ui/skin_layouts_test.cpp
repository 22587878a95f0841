// The skin selection screen and the two skin popups as laid out for phones held upright at 9:16, 3:4
// and 9:21, with the skins' real pictures, drawn on a real GLES 2 context (SDL's offscreen driver)
// into $LOOPWAY_PREVIEW_DIR/skins_<screen>_<w>x<h>.png (else the test temp directory) so the look can
// be checked, and measured: everything stays on screen, controls are thumb-sized, the frame shows
// around the worn skin and the pictures are drawn upright.

#include "content/skins/skin_thumbnail.h"
#include "content/skins/skins_builder.h"
#include "content/ui/popup_layer.h"
#include "content/ui/skin_popups_layout.h"
#include "content/ui/skin_selector_layout.h"
#include "content/ui/theme.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_state_manager.h"
#include "game/popup_manager.h"
#include "gl_preview.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/mission_config.h"
#include "progression/prefs_fixture.h"
#include "progression/skin_state.h"
#include "ui/locked_skin_info_popup.h"
#include "ui/skin_selector.h"
#include "ui/skin_unlocked_popup.h"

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
// Fixed step for every RunFrame call, so game time depends only on the frame count: the 200-frame
// wait in the test is 200 / 120, about 1.67 seconds, on a fast or a slow machine.
constexpr float DT = 1.0f / 120.0f;
// Side in pixels of the square skin pictures. RenderSkinThumbnails draws at this size, and
// ReadPicture and Mismatch read and index with it, so all three must keep using the same value.
constexpr int PICTURE_SIZE = 384;

// Compares red, green and blue one by one and ignores alpha. The colour's 0 to 1 channels are
// scaled to bytes first: 0.55 becomes 140, so with the default tolerance a byte from 126 to 154
// passes.
bool Near(const std::uint8_t* px, engine::Color c, int tolerance = 14)
{
    const float rgb[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - int(std::lround(rgb[i] * 255.0f))) > tolerance)
            return false;
    return true;
}

struct Aspect
{
    int w, h;
};

// Builds the whole scene once per aspect: device and renderers, then progression state, then the
// pictures, then the world with its canvases. The order matters, because each stage is handed
// something made by the one before.
class SkinLayoutsTest : public test::PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        mWindow = test::OffscreenWindow();
        // The skip leaves SetUp here, but GoogleTest still calls TearDown, which is why that has
        // to cope with a device that was never made.
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        mDevice = std::make_unique<platform::GlesRenderDevice>(64, 64);
        mRenderer = std::make_unique<engine::Renderer2D>(*mDevice);
        ASSERT_TRUE(mRenderer->IsReady());
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);

        MissionConfig::ResetInstance();
        MissionConfig::Instance().SetAbOptions(MissionConfig::BuiltInOptions());
        SkinState::Reset();
        GameStateManager::ClearStateStack();
        engine::Time::Reset(DT);
        // KingScreamNinja is left out of this list on purpose: the test first shows its locked
        // popup and unlocks it only for the announcement.
        for (Skin s : {Skin::Ninja, Skin::Pirate, Skin::Scream, Skin::PotusStick, Skin::RobinHood})
            SkinState::UnlockSkin(s);
        SkinState::SetCurrentSkin(Skin::Pirate);
        SkinState::ResetPendingSkin();

        mTargets = RenderSkinThumbnails(*mRenderer, PICTURE_SIZE);
        // The textures are pushed in the order of the targets, so one index means the same skin in
        // both lists. ReadPicture relies on the list being indexed by the Skin value.
        for (engine::RenderTargetHandle t : mTargets.UnlockedThumbnails)
            mPictures.UnlockedThumbnails.push_back(mDevice->GetRenderTargetTexture(t));
        mPictures.LockedThumbnail = mDevice->GetRenderTargetTexture(mTargets.LockedThumbnail);

        const Aspect aspect = GetParam();
        mWorld = std::make_unique<engine::World>();
        // The density stays at 420 for every aspect, and ExpectThumbSized repeats that number;
        // change one and the other must follow.
        mWorld->Input().SetScreen({float(aspect.w), float(aspect.h)}, 420);
        const int backdropLayer = mWorld->Layers().Add("Backdrop", 10);
        const int layer = mWorld->Layers().Add("UI", 20);
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        // The skins holder is built before the layouts, since both the popups and the selection
        // screen are given it.
        mSkins = BuildSkinsHolder(*mWorld);
        // A stand-in for the post-run screen behind the popups: a bright page with a track ring.
        mBackdrop = &engine::CreateCanvas(*mWorld, "Backdrop", backdropLayer);
        auto& camera = mBackdrop->Owner().GetComponent<engine::CameraComponent>()->mCamera;
        camera.ClearMode = engine::CameraClearMode::SolidColor;
        camera.BackgroundColor = {0.95f, 0.55f, 0.35f, 1};
        theme::MakeRoundedRect(mBackdrop->Owner(), "Track", {820, 820}, {0, 0}, {1, 1, 1, 1}, 0)
            .SetShape(engine::ImageShape::Ellipse);
        mScreens = &engine::CreateCanvas(*mWorld, "Screens", layer);
        mLayer = BuildPopupLayer(*mWorld, layer);
        // The popups come before the selection screen because the screen's builder needs the
        // finished locked-skin popup. Both are given the address of mPictures, which is therefore
        // a fixture member already filled above.
        mPopups = BuildSkinPopups(mLayer, mSkins, &mPictures);
        mSelection = BuildSkinSelectorScreen(*mScreens, mSkins, &mPictures, mPopups.LockedInfo);
        // The stack starts at the title, so the test's own push is what brings up the selection
        // screen, and its pop leads back here.
        GameStateManager::ResetToState(GameState::Title);
        mWorld->RunFrame(DT);
    }
    void TearDown() override
    {
        // Taken down in reverse order of dependence: the world goes before the pictures it was
        // given, the targets are released while their device still exists, and the renderers go
        // before the device they were constructed on.
        mWorld.reset();
        // The device is null when SetUp skipped, and then there are no targets to release.
        if (mDevice)
            mTargets.Release(*mDevice);
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
        GameStateManager::ClearStateStack();
        SkinState::Reset();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    // Gives an object's bounds in capture pixels, with y growing downwards, so the result can be
    // passed on to At. The layout is refreshed first so that the corners are current.
    engine::Rect ScreenBox(engine::Canvas& canvas, engine::SceneObject& object)
    {
        canvas.RefreshLayout();
        Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const Vec2 a = canvas.WorldToScreen(corners[0]);
        const Vec2 b = canvas.WorldToScreen(corners[2]);
        // Corners 0 and 2 are opposite each other. Taking the smaller and larger of each
        // coordinate gives a proper box whichever way the y axis turns between world and screen.
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    void ExpectOnScreen(engine::Canvas& canvas, engine::SceneObject& object)
    {
        const Aspect aspect = GetParam();
        const engine::Rect r = ScreenBox(canvas, object);
        EXPECT_TRUE(r.Min.x >= 0 && r.Min.y >= 0 && r.Max.x <= float(aspect.w) && r.Max.y <= float(aspect.h))
            << object.Name() << " leaves the screen";
    }
    void ExpectThumbSized(engine::Canvas& canvas, engine::SceneObject& object)
    {
        // Seven millimetres turned into pixels at 420 dots per inch, scaled by the width relative
        // to 1080. At width 1080 that is 7 / 25.4 * 420, about 115.7 pixels, required of both the
        // width and the height.
        const float minimum = 7.0f / 25.4f * 420.0f * float(GetParam().w) / 1080.0f;
        const engine::Rect r = ScreenBox(canvas, object);
        EXPECT_GE(r.Size().x, minimum) << object.Name();
        EXPECT_GE(r.Size().y, minimum) << object.Name();
    }

    /// Draws the canvases into a screen-sized target; returns the pixels (top row first).
    std::vector<std::uint8_t> Capture(const std::string& name, const std::vector<engine::Canvas*>& canvases)
    {
        const Aspect aspect = GetParam();
        engine::RenderTargetHandle target = mDevice->CreateRenderTarget(aspect.w, aspect.h);
        // The canvases share one target and are drawn in list order, so callers must name the
        // rearmost first, such as the backdrop before the popup layer.
        for (engine::Canvas* canvas : canvases)
        {
            auto& camera = *canvas->Owner().GetComponent<engine::CameraComponent>();
            camera.mCamera.Target = target;
            mSceneRenderer->RenderCamera(*mWorld, camera);
            // The camera lets go of the target after its draw, because the target is destroyed
            // below while the world goes on running frames.
            camera.mCamera.Target = {};
        }
        std::vector<std::uint8_t> pixels(std::size_t(aspect.w) * aspect.h * 4);
        mDevice->SetRenderTarget(target);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, aspect.w, aspect.h}, pixels));
        mDevice->SetRenderTarget({});
        mDevice->DestroyRenderTarget(target);
        const std::string file = test::PreviewDir() + "/skins_" + name + "_" + std::to_string(aspect.w) +
                                 "x" + std::to_string(aspect.h) + ".png";
        EXPECT_TRUE(platform::WritePng(file, aspect.w, aspect.h, pixels));
        return pixels;
    }
    // Turns a screen point into the address of its four bytes, dropping fractions: in a 1080-wide
    // capture (540, 5) is byte (5 * 1080 + 540) * 4 = 23760. There is no range check, so the point
    // must lie on the screen, and the pointer is good only while the vector keeps its contents.
    const std::uint8_t* At(const std::vector<std::uint8_t>& pixels, Vec2 p) const
    {
        return &pixels[(std::size_t(p.y) * std::size_t(GetParam().w) + std::size_t(p.x)) * 4];
    }
    /// The pixels of a skin's picture as drawn into its target (the same row order as a capture).
    std::vector<std::uint8_t> ReadPicture(Skin skin)
    {
        std::vector<std::uint8_t> pixels(std::size_t(PICTURE_SIZE) * PICTURE_SIZE * 4);
        // Reads the picture's own target directly, so the comparison does not depend on how the
        // popup draws it.
        mDevice->SetRenderTarget(mTargets.UnlockedThumbnails[std::size_t(skin)]);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, PICTURE_SIZE, PICTURE_SIZE}, pixels));
        mDevice->SetRenderTarget({});
        return pixels;
    }
    /// How far the screen inside rect differs from the picture, sampled on a grid; flipped compares
    /// with the picture upside down.
    int Mismatch(const std::vector<std::uint8_t>& screen, const engine::Rect& rect,
                 const std::vector<std::uint8_t>& picture, bool flipped)
    {
        // 24 by 24 samples with three channels each can add up to at most 576 * 3 * 255 = 440640,
        // which fits easily in an int.
        constexpr int GRID = 24;
        int total = 0;
        for (int gy = 0; gy < GRID; ++gy)
            for (int gx = 0; gx < GRID; ++gx)
            {
                // Sampling at cell centres keeps u and v strictly between 0 and 1, so neither
                // image is read past its edge. In a 384-pixel picture the samples fall about 16
                // pixels apart, from around 8 to around 376.
                const float u = (float(gx) + 0.5f) / GRID, v = (float(gy) + 0.5f) / GRID;
                const std::uint8_t* s =
                    At(screen, {rect.Min.x + u * rect.Size().x, rect.Min.y + v * rect.Size().y});
                // Only the row is mirrored: a sample near row 8 of the picture is taken near row
                // 376 instead, while the column stays the same.
                const int px = int(u * PICTURE_SIZE), py = int((flipped ? 1 - v : v) * PICTURE_SIZE);
                const std::uint8_t* p = &picture[(std::size_t(py) * PICTURE_SIZE + std::size_t(px)) * 4];
                for (int c = 0; c < 3; ++c)
                    total += std::abs(int(s[c]) - int(p[c]));
            }
        return total;
    }

    // Borrowed from the preview helper; TearDown leaves it alone.
    platform::SdlWindow* mWindow = nullptr;
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    // Holds handles only, so the targets must be released through the device by hand. mPictures
    // refers to the textures of these same targets.
    SkinThumbnails mTargets;
    SkinThumbnailTextures mPictures;
    std::unique_ptr<engine::World> mWorld;
    SkinsHolder mSkins;
    engine::Canvas* mBackdrop = nullptr;
    engine::Canvas* mScreens = nullptr;
    PopupLayer mLayer;
    SkinPopupsLayout mPopups;
    SkinSelectorLayout mSelection;
};
} // namespace

TEST_P(SkinLayoutsTest, SelectionScreenAndSkinPopupsFitAndLookFinished)
{
    // --- The selection screen ------------------------------------------------------------------
    GameStateManager::PushState(GameState::SkinSelection);
    // The pushed state needs a frame to take effect before anything is measured.
    mWorld->RunFrame(DT);
    SkinSelector& selector = *mSelection.Selector;
    ExpectOnScreen(*mScreens, mSelection.Header->Owner());
    ExpectOnScreen(*mScreens, mSelection.CloseButton->Owner());
    ExpectThumbSized(*mScreens, mSelection.CloseButton->Owner());
    engine::SceneObject& worn = *selector.ButtonCell(Skin::Pirate);
    ExpectThumbSized(*mScreens, *worn.FindChild("Holder/Button"));
    // The title and the close button do not meet.
    const engine::Rect title = ScreenBox(*mScreens, *mSelection.Header->Owner().FindChild("Title"));
    const engine::Rect close = ScreenBox(*mScreens, mSelection.CloseButton->Owner());
    EXPECT_LE(title.Max.x, close.Min.x);
    // The visible window ends in a cut row: the bottom of the view is not on a row boundary.
    const engine::Rect view = ScreenBox(*mScreens, mSelection.ScrollView->Owner());
    const engine::Rect first = ScreenBox(*mScreens, *selector.ButtonCell(Skin::Default));
    // The view height in units of one cell. A height of 4.5 cells leaves 0.5 and passes; exactly 4
    // cells leaves 0 and fails, because nothing would hint that the list scrolls on.
    const float rows = view.Size().y / first.Size().y;
    EXPECT_NEAR(rows - std::floor(rows), 0.5f, 0.02f) << rows << " rows visible";

    std::vector<std::uint8_t> pixels = Capture("selection", {mScreens, mLayer.canvas});
    // The frame shows in the worn cell's margin; another cell has none.
    const engine::Rect wornBox = ScreenBox(*mScreens, worn);
    // Five pixels below the cell's top edge, at its middle, lies the margin where the frame should
    // show. Ninja is probed at the same spot: it is unlocked too, so being worn is the only
    // difference.
    EXPECT_TRUE(Near(At(pixels, {wornBox.Center().x, wornBox.Min.y + 5}), theme::PRIMARY));
    const engine::Rect plainBox = ScreenBox(*mScreens, *selector.ButtonCell(Skin::Ninja));
    EXPECT_FALSE(Near(At(pixels, {plainBox.Center().x, plainBox.Min.y + 5}), theme::PRIMARY));

    // --- The locked skin's popup over the screen ------------------------------------------------
    mPopups.LockedInfo->ShowSkin(Skin::KingScreamNinja);
    mLayer.manager->OpenPopup(Popup::LockedSkinInfo);
    mWorld->RunFrame(DT);
    engine::SceneObject& lockedPanel = *mPopups.LockedInfo->Owner().FindChild("Panel");
    ExpectOnScreen(*mLayer.canvas, lockedPanel);
    ExpectThumbSized(*mLayer.canvas, mPopups.OkButton->Owner());
    Capture("locked_info", {mScreens, mLayer.canvas});
    // Closing the popup and popping the selection state brings back the title, so the announcement
    // is not opened on top of the selection screen.
    mLayer.manager->ClosePopup();
    GameStateManager::PopState();
    mWorld->RunFrame(DT);

    // --- The announcement over the post-run screen, before and after its close button shows -----
    SkinState::UnlockSkin(Skin::KingScreamNinja);
    // Nothing here hands the popup a skin. The unlock just before makes KingScreamNinja the one
    // announced, which the picture comparison further down confirms.
    mLayer.manager->OpenPopup(Popup::SkinUnlocked);
    mWorld->RunFrame(DT);
    engine::SceneObject& panel = *mPopups.Unlocked->Owner().FindChild("Panel");
    ExpectOnScreen(*mLayer.canvas, panel);
    ExpectThumbSized(*mLayer.canvas, mPopups.UseButton->Owner());
    // The close button is measured from its transform, so its size can be checked even before it
    // shows.
    ExpectThumbSized(*mLayer.canvas, mPopups.CloseButton->Owner());
    Capture("unlocked_opening", {mBackdrop, mLayer.canvas});
    for (int i = 0; i < 200; ++i)
        mWorld->RunFrame(DT);
    // Fatal, because the second capture is meant to show the finished popup, close button
    // included.
    ASSERT_TRUE(mPopups.CloseButton->Owner().ActiveSelf());
    pixels = Capture("unlocked", {mBackdrop, mLayer.canvas});
    // The picture is the skin's, the right way up.
    const engine::Rect big = ScreenBox(*mLayer.canvas, mPopups.Unlocked->mThumbnail->Owner());
    const std::vector<std::uint8_t> picture = ReadPicture(Skin::KingScreamNinja);
    // Scaling makes an exact match unlikely, so the upright error only has to be under half of the
    // flipped one: 20000 against 50000 passes, 30000 against 50000 does not. A picture that looked
    // the same upside down would fail, so the chosen skin's must differ from top to bottom.
    EXPECT_LT(Mismatch(pixels, big, picture, false), Mismatch(pixels, big, picture, true) / 2);
    EXPECT_TRUE(
        Near(At(pixels, ScreenBox(*mLayer.canvas, mPopups.UseButton->Owner()).Center() + Vec2{-200, 0}),
             theme::PRIMARY));
}

// All three aspects are 1080 wide and differ in height only, so the fixed pixel offsets and the
// thumb minimum mean the same in each run.
INSTANTIATE_TEST_SUITE_P(Aspects, SkinLayoutsTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             // Yields names such as 1080x1920, with letters and digits only, as
                             // GoogleTest requires of parameter names.
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
