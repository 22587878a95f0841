// The store popup as the player meets it: built by its layout on the popup layer, tapped through the
// event system, and drawn on a real GLES 2 context (SDL's offscreen driver) into
// $LOOPWAY_PREVIEW_DIR/store_popup.png (else the test temp directory) so the look can be checked.

#include "content/ui/store_popup_layout.h"
#include "gl_preview.h"

#include "content/ui/popup_layer.h"
#include "content/ui/theme.h"
#include "engine/core/log.h"
#include "engine/core/screen_area.h"
#include "engine/core/time.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/coin_config.h"
#include "game/popup_manager.h"
#include "platform/gl/gles_render_device.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/coin_manager.h"
#include "progression/in_app_purchase_handler.h"
#include "progression/prefs_fixture.h"
#include "services/iap_service.h"
#include "services/rv_service.h"
#include "ui/store_popup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

using namespace loopway;
using engine::Vec2;

namespace
{
// Fixed step for each simulated frame; a Tap runs three of them, 0.025 seconds of game time.
constexpr float DT = 1.0f / 120.0f;

// Sets up a world with the coin manager, the purchase handler and the store popup, but no GL. The
// layout and tap tests therefore run on any machine, and only the drawing test adds a window and a
// device.
class StorePopupLayoutTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        // A single coin option of the test's own fixes the video reward at 25 coins, which the
        // balances in the tap test count on. defaultOption has to name the optionId given below.
        CoinOptions options;
        options.defaultOption = "a";
        CoinOption option;
        option.optionId = "a";
        option.coinsRewardedFromRv = 25;
        option.dailyRvAllowed = -1;
        options.options.push_back(option);
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(options);
        // Both null services are in place before the world and its coin and purchase components
        // are created.
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());

        engine::Time::Reset(DT);
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({1080, 1920}, 420);
        mLayerId = mWorld->Layers().Add("Popups", 20);
        // The coin manager and the purchase handler live in the same world as the popup, so a tap
        // runs the whole way from the button to the balance.
        engine::SceneObject& game = mWorld->CreateObject("Game");
        mCoins = &game.AddComponent<CoinManager>();
        game.AddComponent<InAppPurchaseHandler>();
        mWorld->CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        // The popup layer comes first, because the store is built onto it and registered with its
        // manager.
        mLayer = BuildPopupLayer(*mWorld, mLayerId);
        mStore = &BuildStorePopup(mLayer);
    }
    void TearDown() override
    {
        // The world goes first, while the coin configuration its components were created under is
        // still there. mCoins, mStore and the layer's pointers dangle from here on.
        mWorld.reset();
        CoinConfig::ResetInstance();
        // The entry location is static and Open sets it, so without this reset it would carry over
        // into the next test.
        StorePopup::smStoreEntryLocation = StoreEntryLocation::MainScreen;
        PrefsFixture::TearDown();
    }

    /// The screen pixel at the centre of a UI object.
    Vec2 ScreenCentre(engine::Component& component)
    {
        // Refreshed first so that a popup opened a moment ago is measured where it now stands.
        mLayer.canvas->RefreshLayout();
        Vec2 corners[4];
        component.Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // The mean of two opposite corners is the centre: (100, 200) and (300, 260) give (200,
        // 230). It is then converted to screen pixels, the units in which touches are fed in.
        return mLayer.canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
    }
    // Runs one frame with exactly one finger in the given phase. Old touches are cleared first, so
    // the finger with id 1 is not listed twice.
    void Frame(engine::TouchPhase phase, Vec2 at)
    {
        mWorld->Input().ClearTouches();
        mWorld->Input().AddTouch({1, phase, at});
        mWorld->RunFrame(DT);
    }
    // Press and release go into separate frames, as from a real finger. The touch is then cleared
    // and one more frame runs, so the release is not seen again and the effects of the tap can
    // settle before the checks.
    void Tap(Vec2 at)
    {
        Frame(engine::TouchPhase::Began, at);
        Frame(engine::TouchPhase::Ended, at);
        mWorld->Input().ClearTouches();
        mWorld->RunFrame(DT);
    }
    // The path starts below the popup's root object, so it has to include the panel, as in
    // Panel/HundredCoins/BuyButton.
    engine::Button& ButtonNamed(const char* path)
    {
        engine::SceneObject* object = mLayer.manager->GetPopupObject(Popup::Store)->FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<engine::Button>();
    }

    // Owns all scene objects; the raw pointers below only refer into it.
    std::unique_ptr<engine::World> mWorld;
    int mLayerId = 0;
    PopupLayer mLayer;
    CoinManager* mCoins = nullptr;
    StorePopup* mStore = nullptr;
};
} // namespace

// Looks at the popup exactly as SetUp left it: known to the manager, but with its object inactive
// and the mask off, so it neither shows nor blocks taps.
TEST_F(StorePopupLayoutTest, BuiltClosedAndRegisteredWithEveryReferenceSet)
{
    EXPECT_EQ(mLayer.manager->GetPopupObject(Popup::Store), &mStore->Owner());
    EXPECT_FALSE(mStore->Owner().ActiveSelf());
    EXPECT_FALSE(mLayer.mask->IsEnabled());
    // The references have different types; casting each to const void* lets one list hold them
    // all.
    for (const void* ref :
         {static_cast<const void*>(mStore->mNoAdsButton), static_cast<const void*>(mStore->mRvButton),
          static_cast<const void*>(mStore->mHundredCoinsPriceText),
          static_cast<const void*>(mStore->mFourHundredCoinsPriceText),
          static_cast<const void*>(mStore->mTwoThousandConsPriceText),
          static_cast<const void*>(mStore->mNoAdsPriceText), static_cast<const void*>(mStore->mCoinsText)})
        EXPECT_NE(ref, nullptr);
}

TEST_F(StorePopupLayoutTest, TapsReachTheHandlersAndTheMaskSwallowsTheRest)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    EXPECT_TRUE(mLayer.mask->IsEnabled());
    // The balance starts at 5 coins, and the later totals build on it: 5 + 100 = 105, then 105 +
    // 2000 = 2105, then 25 for the video makes 2130.
    EXPECT_EQ(mStore->mCoinsText->GetText(), "5");
    EXPECT_EQ(mStore->mHundredCoinsPriceText->GetText(), "$0.01");

    // The null store sells at once: the handler grants, the balance label follows.
    Tap(ScreenCentre(ButtonNamed("Panel/HundredCoins/BuyButton")));
    EXPECT_EQ(mCoins->TotalCoins(), 105);
    // The label is compared as well as the coin manager, so a balance that changed without
    // reaching the screen would be noticed.
    EXPECT_EQ(mStore->mCoinsText->GetText(), "105");
    Tap(ScreenCentre(ButtonNamed("Panel/TwoThousandCoins/BuyButton")));
    EXPECT_EQ(mCoins->TotalCoins(), 2105);
    Tap(ScreenCentre(*mStore->mRvButton));
    EXPECT_EQ(mCoins->TotalCoins(), 2130);

    // Outside the card only the mask is hit.
    Tap({40, 40});
    // The store must survive a tap beside the card; only its close button may shut it.
    EXPECT_TRUE(mLayer.manager->IsAnyPopupOpen());

    Tap(ScreenCentre(ButtonNamed("Panel/CloseButton")));
    EXPECT_FALSE(mLayer.manager->IsAnyPopupOpen());
    // The mask has to go with the popup, or it would keep swallowing taps meant for the game.
    EXPECT_FALSE(mLayer.mask->IsEnabled());
}

// Measures in world units rather than screen pixels: the corners are compared with each other and
// with the canvas size, without a conversion.
TEST_F(StorePopupLayoutTest, EveryButtonFitsInsideTheCardAtThumbSize)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    mLayer.canvas->RefreshLayout();
    engine::SceneObject& panel = *mStore->Owner().FindChild("Panel");
    Vec2 p[4];
    panel.GetComponent<engine::RectTransform>()->GetWorldCorners(p);
    const Vec2 screenSize = mLayer.canvas->Size();
    // Corner 2 minus corner 0 is the card's width and height, and neither may exceed the canvas.
    EXPECT_LE(p[2].x - p[0].x, screenSize.x);
    EXPECT_LE(p[2].y - p[0].y, screenSize.y);

    std::vector<engine::Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    // The exact count keeps the loop below from passing over an empty or shortened list. Adding a
    // button to the card means updating this number.
    EXPECT_EQ(buttons.size(), 6u); // close, three packs, no-ads, video
    for (engine::Button* button : buttons)
    {
        SCOPED_TRACE(button->Owner().Name());
        Vec2 b[4];
        button->Owner().GetComponent<engine::RectTransform>()->GetWorldCorners(b);
        // The height is checked for every button, the close button included, before that one is
        // let off the edge checks.
        EXPECT_GE(b[2].y - b[0].y, 120.0f) << "smaller than a thumb at phone size";
        if (button->Owner().Name() == "CloseButton")
            continue; // sits on the corner on purpose
        EXPECT_GE(b[0].x, p[0].x);
        EXPECT_LE(b[2].x, p[2].x);
        EXPECT_GE(b[0].y, p[0].y);
        EXPECT_LE(b[2].y, p[2].y);
    }
}

// Opens the store once and then changes the screen under it, so each shape also tests that an open
// popup lays itself out again.
TEST_F(StorePopupLayoutTest, TheTitleHasItsRowsMiddleToItselfAtEveryWindowShape)
{
    StorePopup::Open(StoreEntryLocation::MainScreen);
    engine::SceneObject& panel = *mStore->Owner().FindChild("Panel");
    engine::Text& title = *panel.FindChild("Title")->GetComponent<engine::Text>();
    // Converts an object's corners to a box in screen pixels. It does not refresh the layout
    // itself, so the loop does that before the first call for each shape.
    const auto screenRect = [&](engine::SceneObject& object)
    {
        Vec2 c[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        const Vec2 a = mLayer.canvas->WorldToScreen(c[0]), b = mLayer.canvas->WorldToScreen(c[2]);
        return engine::Rect{{std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)}};
    };
    // Phones of 9:16, 3:4 and 9:21, and the portrait column of 16:9, 4:3 and square windows.
    for (const auto& [w, h] :
         {std::pair{1080, 1920}, {1080, 1440}, {1080, 2520}, {1920, 1080}, {1440, 1080}, {1080, 1080}})
    {
        // For the wide windows the canvas is given the portrait column's size, not the whole
        // window's, and the margins below are measured against that column.
        const engine::ScreenArea column = engine::PortraitArea(w, h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        mWorld->Input().SetScreen({float(column.Width), float(column.Height)}, 420);
        mWorld->RunFrame(DT);
        mLayer.canvas->RefreshLayout();
        const engine::Rect box = screenRect(title.Owner());
        const engine::Rect pill = screenRect(*panel.FindChild("Balance"));
        const engine::Rect close = screenRect(*panel.FindChild("CloseButton"));
        // The drawn word, centred in its box, in screen pixels.
        const float pixelsPerUnit =
            box.Size().x / title.Owner().GetComponent<engine::RectTransform>()->Size().x;
        // Half the width of the drawn word rather than of its box. The layout width is in canvas
        // units, so it is scaled by the box's pixels per unit: a 600-unit box drawn 540 pixels
        // wide gives 0.9, and a 300-unit word then reaches 135 pixels either side of the centre.
        const float half = title.Layout().Width * 0.5f * pixelsPerUnit;
        const float centre = (box.Min.x + box.Max.x) * 0.5f;
        const float panelCentre = (screenRect(panel).Min.x + screenRect(panel).Max.x) * 0.5f;
        EXPECT_NEAR(centre, panelCentre, 1.0f) << "the title is centred on the card";
        // A word with no width would make both gap checks far too easy, so it ends the test.
        ASSERT_GT(half, 0.0f);
        // Apart by at least 4 % of the screen's width on either side: nothing crowds the word.
        const float gap = 0.04f * float(column.Width);
        EXPECT_GE(centre - half - pill.Max.x, gap) << "the balance pill crowds the title";
        EXPECT_GE(close.Min.x - (centre + half), gap) << "the close button crowds the title";
    }
}

// --- Drawn on GLES 2 ---------------------------------------------------------------------------

namespace
{
// Alpha is ignored and each colour channel may be off by the tolerance: 0.95 becomes 242, so bytes
// from 230 to 254 pass.
bool Near(const std::uint8_t* px, engine::Color c, int tolerance = 12)
{
    const float rgb[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - int(std::lround(rgb[i] * 255.0f))) > tolerance)
            return false;
    return true;
}
} // namespace

// Draws into a target of 1080 by 1920, the same size SetUp gave the screen, so positions from
// ScreenCentre can index the pixels directly.
TEST_F(StorePopupLayoutTest, DrawsTheCardOverADimmedGame)
{
    platform::SdlWindow* window = test::OffscreenWindow();
    // Only this test needs a GL context, so only this one is skipped without it.
    if (!window)
        GTEST_SKIP() << "no GLES 2 context on this machine";
    window->MakeCurrent();
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    platform::GlesRenderDevice device(w, h);
    // The renderer is constructed on the device and the scene renderer on the renderer. As locals
    // they are destroyed in reverse order, before the device goes.
    engine::Renderer2D renderer(device);
    ASSERT_TRUE(renderer.IsReady());

    // A stand-in for the game behind: a bright background with a track ring.
    constexpr engine::Color BACKDROP{0.95f, 0.55f, 0.35f, 1};
    // The backdrop gets a layer of its own, apart from the popups' one, so each canvas can be
    // drawn by its own camera.
    const int gameLayer = mWorld->Layers().Add("Game", 10);
    engine::Canvas& game = engine::CreateCanvas(*mWorld, "Backdrop", gameLayer);
    game.Owner().GetComponent<engine::CameraComponent>()->mCamera.ClearMode =
        engine::CameraClearMode::SolidColor;
    game.Owner().GetComponent<engine::CameraComponent>()->mCamera.BackgroundColor = BACKDROP;
    theme::MakeRoundedRect(game.Owner(), "Track", {820, 820}, {0, 0}, {1, 1, 1, 1}, 0)
        .SetShape(engine::ImageShape::Ellipse);

    StorePopup::Open(StoreEntryLocation::MainScreen);
    mWorld->RunFrame(DT); // lays the canvases out

    constexpr int W = 1080, H = 1920;
    engine::RenderTargetHandle target = device.CreateRenderTarget(W, H);
    engine::SceneRenderer scene(renderer);
    // The game is drawn first and the popup layer over it, in the same target; the other way round
    // the backdrop would cover the card.
    for (engine::Canvas* canvas : {&game, mLayer.canvas})
    {
        auto& camera = *canvas->Owner().GetComponent<engine::CameraComponent>();
        camera.mCamera.Target = target;
        scene.RenderCamera(*mWorld, camera);
    }
    std::vector<std::uint8_t> pixels(std::size_t(W) * H * 4);
    device.SetRenderTarget(target);
    ASSERT_TRUE(device.ReadPixels({0, 0, W, H}, pixels));
    device.SetRenderTarget({});
    device.DestroyRenderTarget(target);
    EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/store_popup.png", W, H, pixels));

    // Finds the first of a pixel's four bytes, top row first. Points are not range-checked and
    // must lie within the target.
    const auto at = [&](Vec2 p) { return &pixels[(std::size_t(p.y) * W + std::size_t(p.x)) * 4]; };
    // The game shows through the mask, darkened.
    const std::uint8_t* corner = at({20, 20});
    // Undimmed, the backdrop's red would be about 242, so a value under 110 shows that the mask
    // darkens it. Red must still exceed blue, 242 against 89 in the backdrop, because a mask that
    // hid the game behind plain black would leave the two equal.
    EXPECT_LT(corner[0], 110);
    EXPECT_GT(corner[0], corner[2]) << "the game's colour should still show through";
    // The card (at its left margin, beside the offers), a buy button and the video button in their
    // colours.
    EXPECT_TRUE(Near(
        at(ScreenCentre(*mStore->Owner().FindChild("Panel")->GetComponent<engine::Image>()) + Vec2{-450, 0}),
        theme::PANEL));
    // The offsets are in screen pixels, with y growing downwards. This one lands left of and below
    // the button's centre, to meet its background rather than its label.
    EXPECT_TRUE(Near(at(ScreenCentre(ButtonNamed("Panel/FourHundredCoins/BuyButton")) + Vec2{-140, 50}),
                     theme::PRIMARY));
    // The video button is probed 400 pixels left of its centre, so it has to be wide enough to
    // reach that far.
    EXPECT_TRUE(Near(at(ScreenCentre(*mStore->mRvButton) + Vec2{-400, 0}), theme::SECONDARY));
}
