// The settings menu and the popups it leads to, on phones of three shapes (9:16, 3:4, 9:21): each
// card stays on screen, its controls stay inside it at thumb size, and each is drawn on a real GLES 2
// context (SDL's offscreen driver) over the game into $LOOPWAY_PREVIEW_DIR/menus_<popup>_<w>x<h>.png
// (else the test temp directory). The tutorial is drawn after 2.4 s of its live panels, mid-jump.

#include "content/ui/menu_popup_layout.h"
#include "gl_preview.h"

#include "content/ui/credits_popup_layout.h"
#include "content/ui/exit_confirmation_layout.h"
#include "content/ui/notice_popup_layout.h"
#include "content/ui/popup_layer.h"
#include "content/ui/social_not_connected_popup_layout.h"
#include "content/ui/theme.h"
#include "content/ui/tutorial_popup_layout.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "flow/game_context.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "platform/gl/gles_render_device.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/prefs_fixture.h"
#include "tutorial/tutorial_controller.h"
#include "ui/social_not_connected_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using engine::Vec2;

namespace
{
// The initialiser runs before main, so the variable is set before any GL context is created. The
// last argument 0 keeps a value already present in the environment.
[[maybe_unused]] const bool RASTERISE_ON_THE_CALLING_THREAD = setenv("LP_NUM_THREADS", "0", 0) == 0;

// Screen size in pixels, used as the test parameter.
struct Aspect
{
    int w, h;
};

class MenuPopupLayoutTest : public test::PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        mWindow = test::OffscreenWindow();
        // TearDown still runs after a skip, with the world, context and backend pointers null.
        // That is why it tests mWorld before touching the popups.
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        // The device's own size does not matter here, since Capture draws into a render target of
        // the aspect's size.
        mDevice = std::make_unique<platform::GlesRenderDevice>(64, 64);
        mRenderer = std::make_unique<engine::Renderer2D>(*mDevice);
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);
        // Time, the state stack and the level data are static, so they are reset here to keep an
        // earlier test from leaking into this one. The step of 1/120 s is what the frame counts in
        // the tests are reckoned in.
        engine::Time::Reset(1.0f / 120.0f);
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();

        const Aspect aspect = GetParam();
        mWorld = std::make_unique<engine::World>();
        platform::HeadlessConfig config;
        config.ScreenSize = {float(aspect.w), float(aspect.h)};
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld, config);
        // The backend's queue is ticked into the world's input once by hand, before the context
        // and the popups are built.
        mBackend->Queue().Tick(mWorld->Input());
        GameContextOptions options;
        // The context is handed a raw pointer, so mSceneRenderer must outlive it. TearDown resets
        // the context first.
        options.SceneRenderer = mSceneRenderer.get();
        mContext = std::make_unique<GameContext>(*mWorld, options);
        // A track behind the popups, as in a paused run.
        mContext->Shape().SetRadius(0.8f);
        mContext->Colors().SetColors({0.98f, 0.62f, 0.33f, 1}, {0.95f, 0.36f, 0.45f, 1}, {0, 0, 0, 0.3f});

        const int ui = mWorld->Layers().IdOf(GameContext::UI_LAYER);
        mLayer = BuildPopupLayer(*mWorld, ui);
        // All six popups are built on one layer, so a single manager opens and closes them and a
        // single camera draws them.
        mMenu = BuildMenuPopup(mLayer, {});
        mCredits = BuildCreditsPopup(mLayer);
        mExit = BuildExitConfirmationPopup(mLayer, {});
        mNoInternet = BuildNoInternetPopup(mLayer);
        mRestore = BuildRestorePopup(mLayer);
        // The tutorial draws live panels and is given the scene renderer, the main camera and the
        // factory. It therefore has to be taken down before the context and the renderer.
        mTutorial = BuildTutorialPopup(
            mLayer, {mSceneRenderer.get(), &mContext->MainCamera(), &mContext->GetFactory()});
        mBackend->RunFrames(2);
    }

    void TearDown() override
    {
        if (mWorld)
        {
            // The popups and the tutorial's world are destroyed while the context and renderer
            // they were given still exist. Resetting the context first would leave the tutorial
            // with a dead camera and factory.
            mWorld->Destroy(&mLayer.Root());
            DestroyTutorialPopupWorld(*mWorld, mTutorial);
            // Frees the objects just destroyed now, not at some later frame, so none of them
            // outlives the context reset on the next line.
            mWorld->FreeDestroyed();
            mContext.reset();
            mBackend.reset();
            mWorld.reset();
        }
        // Each of these was constructed from a reference to the next one, so they are released
        // from the top down, with the device last.
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        PrefsFixture::TearDown();
    }

    // Returns the object's bounds in screen pixels. The layout is refreshed first so that a change
    // made since the last frame is counted. Corners 0 and 2 are diagonal opposites, and taking the
    // minimum and maximum of each axis gives a proper rectangle whichever of them is lower.
    engine::Rect ScreenRect(engine::Canvas& canvas, engine::SceneObject& object)
    {
        canvas.RefreshLayout();
        Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const Vec2 a = canvas.WorldToScreen(corners[0]);
        const Vec2 b = canvas.WorldToScreen(corners[2]);
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }

    /// The card is on screen; every active control in it is inside it (the corner close button
    /// excepted), at least 7 mm across on a 420 dpi phone of this width, and overlaps no other.
    void CheckCard(const std::string& label, engine::Canvas& canvas, engine::SceneObject& card)
    {
        const Aspect aspect = GetParam();
        const engine::Rect panel = ScreenRect(canvas, card);
        EXPECT_TRUE(panel.Min.x >= 0 && panel.Min.y >= 0 && panel.Max.x <= float(aspect.w) &&
                    panel.Max.y <= float(aspect.h))
            << label << ": the card leaves the screen";
        // 7 mm at 420 dpi is 7 / 25.4 * 420, about 115.7 px on a screen 1080 px wide. The last
        // factor scales this with the width and is 1 for the three aspects used here.
        const float minimum = 7.0f / 25.4f * 420.0f * float(aspect.w) / 1080.0f;
        std::vector<engine::Selectable*> controls;
        card.GetComponentsInChildren(controls);
        std::vector<engine::Rect> placed;
        for (engine::Selectable* control : controls)
        {
            // Hidden controls are skipped, so two that take turns in the same place, such as login
            // and logout, are not reported as overlapping.
            if (!control->Owner().ActiveInHierarchy())
                continue;
            SCOPED_TRACE(label + ": " + control->Owner().Name());
            const engine::Rect r = ScreenRect(canvas, control->Owner());
            EXPECT_GE(r.Size().y, minimum) << "smaller than a thumb";
            EXPECT_GE(r.Size().x, minimum) << "smaller than a thumb";
            // The size checks above still apply to the close button. Leaving here also keeps it
            // out of placed, so it is exempt from the overlap check as well as from the card's
            // bounds.
            if (control->Owner().Name() == "CloseButton")
                continue;
            EXPECT_TRUE(r.Min.x >= panel.Min.x && r.Max.x <= panel.Max.x && r.Min.y >= panel.Min.y &&
                        r.Max.y <= panel.Max.y)
                << "outside its card";
            // Only controls placed earlier are compared, so each pair is tested once. The
            // comparisons are strict: spans 0..100 and 100..200 merely touch and pass.
            for (const engine::Rect& other : placed)
                EXPECT_FALSE(r.Min.x < other.Max.x && other.Min.x < r.Max.x && r.Min.y < other.Max.y &&
                             other.Min.y < r.Max.y)
                    << "overlaps another control";
            placed.push_back(r);
        }
    }

    void Capture(const std::string& name, std::vector<engine::CameraComponent*> cameras)
    {
        const Aspect aspect = GetParam();
        engine::RenderTargetHandle target = mDevice->CreateRenderTarget(aspect.w, aspect.h);
        // The main camera goes in front of the given ones so that the game is drawn first and the
        // popups over it. The list was passed by value, so the caller's copy is unchanged.
        cameras.insert(cameras.begin(), &mContext->MainCamera());
        for (engine::CameraComponent* camera : cameras)
        {
            camera->mCamera.Target = target;
            mSceneRenderer->RenderCamera(*mWorld, *camera);
            // The target is destroyed below, so no camera may keep its handle into the next frame.
            camera->mCamera.Target = {};
        }
        std::vector<std::uint8_t> pixels(std::size_t(aspect.w) * aspect.h * 4);
        // The target is bound again for reading and unbound before it is destroyed. The buffer
        // holds four bytes for each pixel.
        mDevice->SetRenderTarget(target);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, aspect.w, aspect.h}, pixels));
        mDevice->SetRenderTarget({});
        mDevice->DestroyRenderTarget(target);
        const std::string file =
            "menus_" + name + "_" + std::to_string(aspect.w) + "x" + std::to_string(aspect.h) + ".png";
        EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/" + file, aspect.w, aspect.h, pixels));
    }
    engine::CameraComponent* PopupCamera()
    {
        return mLayer.canvas->Owner().GetComponent<engine::CameraComponent>();
    }

    platform::SdlWindow* mWindow = nullptr;
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<GameContext> mContext;
    // The layouts are filled in SetUp and point at objects in mWorld, so they must not be used
    // once TearDown has destroyed the layer's root.
    PopupLayer mLayer;
    MenuPopupLayout mMenu;
    CreditsPopupLayout mCredits;
    ExitConfirmationLayout mExit;
    NoInternetPopupLayout mNoInternet;
    RestorePopupLayout mRestore;
    TutorialPopupLayout mTutorial;
};
} // namespace

TEST_P(MenuPopupLayoutTest, EveryCardFitsTheScreenWithThumbSizedControls)
{
    // One row for each popup: name labels failures and the picture, popup is what the manager
    // opens, and root is the object whose "Panel" child is the measured card.
    struct Case
    {
        const char* name;
        Popup popup;
        engine::SceneObject* root;
    };
    const Case cases[] = {
        {"menu", Popup::Menu, mMenu.Root},
        {"credits", Popup::Credits, mCredits.Root},
        {"exit", Popup::ExitConfirmation, mExit.Root},
        {"no_internet", Popup::NoInternet, mNoInternet.Root},
        {"restore", Popup::RestoreSuccessful, mRestore.Root},
        {"tutorial", Popup::Tutorial, mTutorial.Root},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mLayer.manager->OpenPopup(c.popup);
        // The tutorial's panels play for 2.4 s: the runners of the jump panels are in the air.
        mBackend->RunFrames(c.popup == Popup::Tutorial ? 288 : 3);
        CheckCard(c.name, *mLayer.canvas, *c.root->FindChild("Panel"));
        Capture(c.name, {PopupCamera()});
        // Each popup is closed before the next is opened, so every picture shows one card alone.
        mLayer.manager->ClosePopup();
    }

    // The menu in its other modes: privacy settings and signed in.
    mMenu.Menu->SetPrivacyMode(PrivacyMode::PrivacySettings);
    // The signed-in look is made by swapping the two buttons directly, with no login taking place.
    mMenu.LoginButton->Owner().SetActive(false);
    mMenu.LogoutButton->Owner().SetActive(true);
    mMenu.SoundToggle->SetIsOnWithoutNotify(false);
    mLayer.manager->OpenPopup(Popup::Menu);
    // Set again after opening, so the toggle is shown off even if opening the menu sets it anew.
    // No listener is told, so the switch changes only the look.
    mMenu.SoundToggle->SetIsOnWithoutNotify(false);
    mBackend->RunFrames(2);
    CheckCard("menu (privacy settings)", *mLayer.canvas, *mMenu.Root->FindChild("Panel"));
    Capture("menu_privacy_settings", {PopupCamera()});
    mLayer.manager->ClosePopup();

    // The credits scrolled to the end.
    mLayer.manager->OpenPopup(Popup::Credits);
    // Position 0 is the bottom of the list. It is set after opening, and the frames that follow
    // let the scroll take effect before the picture is drawn.
    mCredits.List->SetVerticalNormalizedPosition(0);
    mBackend->RunFrames(3);
    Capture("credits_end", {PopupCamera()});
    mLayer.manager->ClosePopup();

    // The SDK's not-connected notice, on a canvas of its own.
    SocialNotConnectedLayout notice =
        BuildSocialNotConnectedCanvas(*mWorld, mWorld->Layers().IdOf(GameContext::UI_LAYER));
    mBackend->RunFrames(2);
    // This notice does not belong to mLayer, so it is measured against its own canvas, drawn by
    // that canvas's camera and closed through its own object instead of the popup manager.
    CheckCard("not connected", *notice.Canvas, notice.Notice->mainPanelRectTransform->Owner());
    Capture("not_connected", {notice.Canvas->Owner().GetComponent<engine::CameraComponent>()});
    notice.Notice->Close();
}

TEST_P(MenuPopupLayoutTest, ButtonLabelsShareOneSizeThatReads)
{
    mLayer.manager->OpenPopup(Popup::Menu);
    mBackend->RunFrames(3);
    // Zero means not yet known: the first button's label sets the size and the others must equal
    // it exactly.
    float size = 0;
    for (engine::Button* button :
         {mMenu.ResumeButton, mMenu.HomeButton, mMenu.TutorialButton, mMenu.CreditsButton, mMenu.RateUsButton,
          mMenu.NoAdsButton, mMenu.RestoreButton, mMenu.AchievementsButton, mMenu.LoginButton})
    {
        engine::Text& label = *button->Owner().FindChild("Label")->GetComponent<engine::Text>();
        SCOPED_TRACE(label.GetText());
        if (size == 0)
            size = label.ResolvedFontSize();
        EXPECT_EQ(label.ResolvedFontSize(), size) << "one size for every button";
        EXPECT_TRUE(label.Layout().Fits) << "runs out of its button";
    }
    // The longest label ("Restore purchases", on two lines) may not pull the others down to a
    // size that reads small: nine tenths of the theme's button text at least.
    EXPECT_GE(size, 0.9f * theme::BUTTON_TEXT_SIZE);
    // Two lines are required, so a layout that squeezed this label onto one line would fail even
    // if the text fitted.
    engine::Text& restore = *mMenu.RestoreButton->Owner().FindChild("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(restore.Layout().Lines.size(), 2u);
    mLayer.manager->ClosePopup();
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuPopupLayoutTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             // Gives names such as "1080x1920". GoogleTest accepts only letters,
                             // digits and underscores here, hence the "x" as separator.
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
