// The mission popups as laid out for phones held upright at 9:16, 3:4 and 9:21: measured (the card
// fits the screen, every visible block stays on the card and apart from the others, buttons are
// thumb-sized) and drawn on a real GLES 2 context (SDL's offscreen driver) into
// $LOOPWAY_PREVIEW_DIR/mission_<view>_<w>x<h>.png (else the test temp directory) so the look can be
// checked: the announcement, the running mission, the won chest shut, and both prizes.

#include "content/ui/mission_popups_layout.h"
#include "gl_preview.h"
#include "ui/mission_fixture.h"

#include "content/ui/theme.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace loopway::test
{
namespace
{
struct Aspect
{
    int w, h;
};

using Blocks = std::vector<std::pair<const char*, engine::SceneObject*>>;

// The world, popups, clock and mission state come from MissionFixture. GL is used only inside
// Capture, so the measurements also run on a machine without a context.
class MissionPopupsLayoutTest : public MissionFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        // The base SetUp has to come first because it provides mWorld. The screen takes the
        // aspect's size at 420 dpi, and one frame runs before the test opens a popup.
        mWorld->Input().SetScreen({float(GetParam().w), float(GetParam().h)}, 420);
        Frames(1);
    }

    // Gives the object's bounds in screen pixels from two opposite corners, after refreshing the
    // layout so that blocks just shown or moved are measured where they are now.
    engine::Rect ScreenRect(engine::SceneObject& object)
    {
        mLayer.canvas->RefreshLayout();
        engine::Vec2 c[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        const engine::Vec2 a = mLayer.canvas->WorldToScreen(c[0]), b = mLayer.canvas->WorldToScreen(c[2]);
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    // Strict comparisons: blocks that share only an edge do not overlap.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b)
    {
        return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
    }
    // Edges count as inside, so a card exactly as wide as the screen passes.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer)
    {
        return inner.Min.x >= outer.Min.x && inner.Max.x <= outer.Max.x && inner.Min.y >= outer.Min.y &&
               inner.Max.y <= outer.Max.y;
    }

    /// The card is on screen; the visible blocks lie on it apart from each other; buttons are at least
    /// 7 mm high on a 420 dpi phone of this width.
    void CheckLayout(const std::string& view, engine::SceneObject& root, const Blocks& blocks)
    {
        const engine::Rect screen{{0, 0}, {float(GetParam().w), float(GetParam().h)}};
        const engine::Rect card = ScreenRect(*root.FindChild("Panel"));
        EXPECT_TRUE(Inside(card, screen)) << view << ": the card leaves the screen";
        // Blocks hidden in the current view are dropped here, which lets one list of blocks serve
        // several views. The names are kept for the failure messages.
        std::vector<std::pair<const char*, engine::Rect>> shown;
        for (const auto& [name, object] : blocks)
            if (object->ActiveInHierarchy())
                shown.emplace_back(name, ScreenRect(*object));
        for (std::size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE(Inside(shown[i].second, card))
                << view << ": " << shown[i].first << " leaves the card";
            // Starting at i + 1 tests each pair once and never a block against itself.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
                    << view << ": " << shown[i].first << " overlaps " << shown[j].first;
        }
        std::vector<engine::Button*> buttons;
        root.GetComponentsInChildren(buttons);
        // About 115.7 px for the 1080 px widths used here: 7 / 25.4 * 420 * 1080 / 1080.
        const float thumb = 7.0f / 25.4f * 420.0f * float(GetParam().w) / 1080.0f;
        for (engine::Button* button : buttons)
            EXPECT_GE(ScreenRect(button->Owner()).Size().y, thumb) << view << ": " << button->Owner().Name();
    }
    // Lists the blocks of all the progress popup's views at once; CheckLayout picks those that are
    // showing. The chest is represented by its "Body" child, with the item and the coins as blocks
    // of their own, so a prize that covers the chest body is reported as an overlap.
    Blocks ProgressBlocks()
    {
        engine::SceneObject& panel = *mProgress.Root->FindChild("Panel");
        return {{"title", panel.FindChild("Title")},
                {"timer", &mProgress.Timer->Owner()},
                {"chest", panel.FindChild("Chest/Body")},
                {"item", mProgress.Popup->mChestItem},
                {"coins", mProgress.Popup->mChestCoins},
                {"description", &mProgress.Popup->mDescriptionLabel->Owner()},
                {"progress", &mProgress.Progress->Owner()},
                {"run", &mProgress.RunButton->Owner()},
                {"openChest", &mProgress.OpenChestButton->Owner()},
                {"useSkin", &mProgress.UseSkinButton->Owner()},
                {"later", &mProgress.LaterButton->Owner()}};
    }

    /// Draws the popup layer over a stand-in for the game and writes the picture.
    void Capture(const std::string& view)
    {
        platform::SdlWindow* window = OffscreenWindow();
        // Without a context the picture is left out and the test goes on measuring, instead of
        // being skipped.
        if (!window)
            return;
        window->MakeCurrent();
        const int W = GetParam().w, H = GetParam().h;
        // The context must be current before the device is made. Device and renderers live for
        // this call only and are destroyed in reverse order, the device last.
        platform::GlesRenderDevice device(W, H);
        engine::Renderer2D renderer(device);
        // A failed assertion in a helper returns from the helper alone, so the test body carries
        // on to its next view.
        ASSERT_TRUE(renderer.IsReady());
        // The backdrop and its layer are added on the first picture and reused for later ones in
        // the same test. Adding them on every call would pile up canvases in the world.
        if (!mBackdrop)
        {
            const int gameLayer = mWorld->Layers().Add("Game", 10);
            mBackdrop = &engine::CreateCanvas(*mWorld, "Backdrop", gameLayer);
            auto& camera = mBackdrop->Owner().GetComponent<engine::CameraComponent>()->mCamera;
            camera.ClearMode = engine::CameraClearMode::SolidColor;
            camera.BackgroundColor = {0.07f, 0.08f, 0.12f, 1};
            // A square of 700 by 700 turned into an ellipse gives a disc.
            theme::MakeRoundedRect(mBackdrop->Owner(), "Track", {700, 700}, {0, 0}, {0.95f, 0.55f, 0.35f, 1},
                                   0)
                .SetShape(engine::ImageShape::Ellipse);
        }
        // Runs a frame so that a backdrop created just above has been through an update before it
        // is drawn.
        Frames(1);
        engine::RenderTargetHandle target = device.CreateRenderTarget(W, H);
        engine::SceneRenderer scene(renderer);
        // The order is the drawing order: the backdrop clears the target to its solid colour and
        // the popups go on top. Swapped, that clear would wipe out the popups.
        for (engine::Canvas* canvas : {mBackdrop, mLayer.canvas})
        {
            auto& camera = *canvas->Owner().GetComponent<engine::CameraComponent>();
            camera.mCamera.Target = target;
            scene.RenderCamera(*mWorld, camera);
            // The handle is taken back from the camera because the target is destroyed below,
            // while both canvases stay in use.
            camera.mCamera.Target = {};
        }
        std::vector<std::uint8_t> pixels(std::size_t(W) * H * 4);
        device.SetRenderTarget(target);
        EXPECT_TRUE(device.ReadPixels({0, 0, W, H}, pixels));
        device.SetRenderTarget({});
        device.DestroyRenderTarget(target);
        const std::string name = "mission_" + view + "_" + std::to_string(W) + "x" + std::to_string(H);
        EXPECT_TRUE(platform::WritePng(PreviewDir() + "/" + name + ".png", W, H, pixels));
    }

    // Stays null until the first picture is drawn. The canvas belongs to mWorld.
    engine::Canvas* mBackdrop = nullptr;
};
} // namespace

TEST_P(MissionPopupsLayoutTest, EveryViewOfThePopupsFitsAndIsDrawn)
{
    // The announcement.
    Activate(MissionStatus::ReadyToAnnounce);
    mClock.Advance(1);
    // Asserted because the measurements below need the popup open: hidden blocks are skipped, so a
    // popup that never opened could pass most of the checks.
    ASSERT_TRUE(MissionAnnouncementPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    engine::SceneObject& card = *mAnnouncement.Root->FindChild("Panel");
    CheckLayout("announcement", *mAnnouncement.Root,
                {{"title", card.FindChild("Title")},
                 {"chest", card.FindChild("Chest")},
                 {"message", card.FindChild("Message")},
                 {"timer", &mAnnouncement.Timer->Owner()},
                 {"ok", &mAnnouncement.OkButton->Owner()}});
    Capture("announcement");
    // Each view is closed before the mission is changed, so the next one opens afresh from the new
    // state.
    Popups().ClosePopup();

    // The running mission, two levels won.
    mState->MarkMissionUnlocked(MissionId::HarmlessSpree);
    mMission->SetCurrentProgress(2);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    CheckLayout("progress", *mProgress.Root, ProgressBlocks());
    Capture("progress");
    Popups().ClosePopup();

    // Won: the chest shut, then the first prize (the skin) and a later one (coins).
    mMission->SetCurrentProgress(4);
    mState->MarkReadyToAwardPrice(MissionId::HarmlessSpree);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    CheckLayout("chest", *mProgress.Root, ProgressBlocks());
    Capture("chest");
    mProgress.Popup->OnOpenChestButtonClicked();
    // The frames let the chest opening play on, so that the prize is measured and not the shut
    // chest.
    Frames(120);
    CheckLayout("skin", *mProgress.Root, ProgressBlocks());
    Capture("skin");
    Popups().ClosePopup();

    // The mission is activated a second time, already won, because the skin was the first prize
    // and the coins come only with a later one.
    Activate(MissionStatus::ReadyToAwardPrice);
    mMission->SetCurrentProgress(4);
    ASSERT_TRUE(MissionProgressPopup::ShowIfMissionIsActive(PopupOpenMode::Auto));
    mProgress.Popup->OnOpenChestButtonClicked();
    Frames(100);
    // Makes sure this really is the coins view. With the coins hidden, CheckLayout would leave
    // their block out and the layout could pass unmeasured.
    ASSERT_TRUE(mProgress.Popup->mChestCoins->ActiveInHierarchy());
    CheckLayout("coins", *mProgress.Root, ProgressBlocks());
    Capture("coins");
}

INSTANTIATE_TEST_SUITE_P(Aspects, MissionPopupsLayoutTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             // The size becomes part of the test's name, as in "1080x2520",
                             // matching the ending of the picture's file name.
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
} // namespace loopway::test
