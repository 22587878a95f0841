// The popup layer's fit rule, the button panel's row and the title's stack, on the whole game as
// built at start-up (headless) on phones held upright at 3:4, 9:16 and 9:21: every card stays on
// screen and clear of the top bar with thumb-sized controls, the row's buttons (the starter pack's
// gift among them while the offer stands) are centred and evenly spaced, and the title's name, track
// and play row are spread with even gaps between the top bar and the button panel.

#include "content/ui/popup_layer.h"

#include "flow/run_fixture.h"

#include "content/ui/hud_layout.h"
#include "content/ui/theme.h"
#include "content/ui/title_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "flow/app_init.h"
#include "game/popup_manager.h"
#include "progression/mission_config.h"
#include "progression/skin_state.h"
#include "services/iap_service.h"
#include "ui/back_button_handler.h"
#include "ui/button_panel.h"
#include "ui/starter_pack.h"
#include "ui/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace loopway::test
{
namespace
{
using engine::Rect;
using engine::Vec2;

// Width and height of the simulated screen in pixels, the parameter each test of the suite runs
// with.
struct Aspect
{
    int w, h;
};

// Starts the whole game through AppInit on a headless backend of the given screen size. The tests
// then open popups or change state, run a few frames and compare rectangles in screen pixels, with
// y running up from the bottom edge.
class PopupLayerTest : public PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        engine::Time::Reset(1.0f / 120.0f);
        // The state stack, the configs and the services are shared by the whole process, so they
        // are put into a known state before AppInit is built on them.
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance(&ReadFixtureLevel);
        // A failed assertion here leaves SetUp before the world exists, which is why TearDown
        // checks mWorld before using it.
        ASSERT_TRUE(LevelData::Instance().IsValid());
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        SkinState::Reset();
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());
        IapService::SetServiceImplementation(std::make_unique<NullIapService>());
        mWorld = std::make_unique<engine::World>();
        platform::HeadlessConfig config;
        config.ScreenSize = {float(GetParam().w), float(GetParam().h)};
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld, config);
        mBackend->Queue().Tick(mWorld->Input()); // start-up sizes the camera from the screen
        mApp = std::make_unique<AppInit>(*mWorld, AppInitOptions{});
        mBackend->RunFrames(3);
    }
    void TearDown() override
    {
        // The app and the backend were both built on a reference to the world, so they go first
        // and the world last. The objects marked as destroyed are freed in between, while the
        // world is still there.
        mApp.reset();
        if (mWorld)
            mWorld->FreeDestroyed();
        mBackend.reset();
        mWorld.reset();
        AnimationCompletionEvent::OnAnimationComplete.Clear();
        GameStateManager::ClearStateStack();
        BackButtonHandler::SetExternalBackButtonHandler(nullptr);
        LevelData::ResetInstance();
        ReviveConfig::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        SkinState::Reset();
        PrefsFixture::TearDown();
    }

    /// The object's rect in screen pixels (y up), scale included.
    static Rect ScreenRect(engine::Canvas& canvas, engine::SceneObject& object)
    {
        // Corners are read from the laid-out transforms, so the layout is brought up to date
        // before measuring.
        canvas.RefreshLayout();
        Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonally opposite, which is enough to span the rectangle. Taking
        // the minimum and maximum keeps Min below Max whichever of them comes out lower on screen.
        const Vec2 a = canvas.WorldToScreen(corners[0]);
        const Vec2 b = canvas.WorldToScreen(corners[2]);
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    // The smallest rectangle around both. It also covers the empty space between them, so the
    // result can be larger than the two areas together.
    static Rect Union(Rect a, const Rect& b)
    {
        a.Min = {std::min(a.Min.x, b.Min.x), std::min(a.Min.y, b.Min.y)};
        a.Max = {std::max(a.Max.x, b.Max.x), std::max(a.Max.y, b.Max.y)};
        return a;
    }
    // The comparisons are strict, so rectangles that merely touch do not overlap: one ending at x
    // = 100 and one starting at x = 100 give false.
    static bool Overlap(const Rect& a, const Rect& b)
    {
        return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
    }
    // Edges lying exactly on the screen's border count as inside.
    bool OnScreen(const Rect& r) const
    {
        return r.Min.x >= 0 && r.Min.y >= 0 && r.Max.x <= float(GetParam().w) &&
               r.Max.y <= float(GetParam().h);
    }
    /// Screen pixels per canvas unit (the canvas matches the width).
    float PixelsPerUnit() const { return float(GetParam().w) / 1080.0f; }
    // The theme's thumb size is in canvas units and is turned into pixels here; on a screen 1080
    // pixels wide the factor is 1.
    float Thumb() const { return theme::THUMB_SIZE * PixelsPerUnit(); }

    // Declared in order of dependence, so that the reverse order of destruction also releases the
    // app before the backend and the backend before the world.
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<AppInit> mApp;
};
} // namespace

// Opens the popups one at a time on the running game and measures the card against the screen, the
// two top bar buttons and the minimum control size.
TEST_P(PopupLayerTest, EveryCardFitsBelowTheTopBarWithThumbSizedControls)
{
    PopupManager& popups = *mApp->Popups().manager;
    engine::Canvas& canvas = *mApp->Popups().canvas;
    engine::Canvas& screens = mApp->ScreensCanvas();
    // The top bar is on the screens' canvas and the cards are on the popups' canvas. Both are
    // converted to screen pixels, which makes them comparable.
    const Rect menu = ScreenRect(screens, mApp->Hud().MenuButton->Owner());
    const Rect coins = ScreenRect(screens, mApp->Hud().CoinsButton->Owner());
    for (Popup popup : {Popup::Store, Popup::ExitConfirmation, Popup::StarterPack, Popup::SkipLevel,
                        Popup::RateUs, Popup::Revive, Popup::MissionRevive})
    {
        SCOPED_TRACE(std::string(PopupName(popup)));
        popups.OpenPopup(popup);
        // The frame gives the newly opened card a chance to be laid out and fitted before it is
        // measured.
        mBackend->RunFrames(1);
        engine::SceneObject* root = popups.GetPopupObject(popup);
        ASSERT_TRUE(root && root->ActiveSelf());
        engine::SceneObject* panel = root->FindChild("Panel");
        ASSERT_NE(panel, nullptr);
        // The card with what sticks out of it (the close button on its corner).
        Rect card = ScreenRect(canvas, *panel);
        // Only the panel's direct children are added. Inactive ones are left out, since they are
        // not drawn and could enlarge the card for nothing.
        for (std::size_t i = 0; i < panel->ChildCount(); ++i)
            if (panel->Child(i).ActiveSelf())
                card = Union(card, ScreenRect(canvas, panel->Child(i)));
        EXPECT_TRUE(OnScreen(card)) << "the card leaves the screen";
        EXPECT_FALSE(Overlap(card, menu)) << "the card covers the menu button";
        EXPECT_FALSE(Overlap(card, coins)) << "the card covers the coins";
        std::vector<engine::Selectable*> controls;
        panel->GetComponentsInChildren(controls);
        for (engine::Selectable* control : controls)
        {
            const Rect r = ScreenRect(canvas, control->Owner());
            // The shorter side decides, so a wide but flat control fails. The 0.01 pixel allowance
            // absorbs float rounding for controls built at exactly the minimum.
            EXPECT_GE(std::min(r.Size().x, r.Size().y), Thumb() - 0.01f)
                << control->Owner().Name() << " is smaller than a thumb";
        }
        // Closed again before the next pass, so that no two cards of the loop are open together.
        popups.ClosePopup();
        mBackend->RunFrames(1);
    }
}

// Uses a card made for the test, since its height has to exceed the canvas at the tallest aspect
// too: 3000 units against 2520 at 9:21.
TEST_P(PopupLayerTest, ACardTooTallForTheScreenShrinksToFitItAndComesBackWhenTheScreenGrows)
{
    const PopupLayer& layer = mApp->Popups();
    engine::SceneObject& root = CreatePopupRoot(layer, "TallPopup");
    engine::Image& panel = theme::MakeRoundedRect(root, "Panel", {900, 3000}, {0, 0}, theme::PANEL, 40);
    theme::MakeCloseButton(panel.Owner(), {900, 3000});
    root.SetActive(true);
    mBackend->RunFrames(1);
    PopupPanelFit& fit = *root.GetComponent<PopupPanelFit>();
    const Rect card = ScreenRect(*layer.canvas, panel.Owner());
    EXPECT_TRUE(OnScreen(card));
    EXPECT_LT(fit.Scale(), 1.0f);
    // The width to height ratio must stay 0.3, which fails if just one of the sides is shrunk.
    EXPECT_NEAR(card.Size().x / card.Size().y, 900.0f / 3000.0f, 1e-3f) << "scaled uniformly";

    // A screen tall enough for it: full size, where it was built.
    mBackend->Queue().SetScreen({float(GetParam().w), float(GetParam().w) * 4}, 420);
    // With four times the width as height, the 1080 unit wide canvas is 4320 units high, so the
    // 3000 unit card has room at scale 1.
    mBackend->RunFrames(2);
    EXPECT_FLOAT_EQ(fit.Scale(), 1.0f);
    EXPECT_FLOAT_EQ(panel.Owner().GetComponent<engine::RectTransform>()->AnchoredPosition().y, 0.0f);
}

// Runs twice over the same row, first with the gift on offer and then with the pack's state set to
// expired, and expects even spacing and equal margins both times.
TEST_P(PopupLayerTest, TheButtonPanelRowCentresItsButtonsWithTheGiftUntilThePackIsBought)
{
    engine::Canvas& canvas = mApp->ScreensCanvas();
    engine::SceneObject& row = mApp->Hud().Panel->Owner();
    engine::SceneObject& gift = mApp->StarterPackButton().Button->Owner();
    for (bool bought : {false, true})
    {
        SCOPED_TRACE(bought ? "bought" : "on offer");
        if (bought)
        {
            StarterPack::SetState(StarterPack::StarterPackState::Expired);
            // The title state is entered again after the pack's state has changed, so the row is
            // measured in a title that started without the offer.
            GameStateManager::ResetToState(GameState::Title);
            mBackend->RunFrames(2);
        }
        ASSERT_EQ(gift.ActiveInHierarchy(), !bought);
        std::vector<Rect> buttons;
        for (std::size_t i = 0; i < row.ChildCount(); ++i)
            if (row.Child(i).ActiveSelf())
                buttons.push_back(ScreenRect(canvas, row.Child(i)));
        // Six buttons with the gift, five without it. This is an assertion because the code below
        // reads the first two entries.
        ASSERT_EQ(buttons.size(), bought ? 5u : 6u);
        // Sorted by left edge, so that neighbours in the list are neighbours on screen whatever
        // order the children have.
        std::sort(buttons.begin(), buttons.end(),
                  [](const Rect& a, const Rect& b) { return a.Min.x < b.Min.x; });
        // The distance between the first two centres is the yardstick for the remaining pairs.
        const float step = buttons[1].Center().x - buttons[0].Center().x;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_TRUE(OnScreen(buttons[i]));
            EXPECT_GE(buttons[i].Size().x, Thumb());
            EXPECT_NEAR(buttons[i].Center().y, buttons[0].Center().y, 0.5f);
            if (i > 0)
            {
                EXPECT_NEAR(buttons[i].Center().x - buttons[i - 1].Center().x, step, 0.5f) << "even spacing";
                EXPECT_FALSE(Overlap(buttons[i], buttons[i - 1]));
            }
        }
        // The margin left of the first button must equal the one right of the last, which holds
        // only if the row as a whole is centred.
        EXPECT_NEAR(buttons.front().Min.x, float(GetParam().w) - buttons.back().Max.x, 1.0f) << "centred";
    }
}

// Turns the track from world units into screen pixels, so that it can be compared with the canvas
// elements above and below it.
TEST_P(PopupLayerTest, TheTitleSpreadsNameTrackAndPlayRowEvenlyBetweenTheBars)
{
    engine::Canvas& canvas = mApp->ScreensCanvas();
    const TitleScreen& title = *mApp->Title().Screen;
    GameContext& context = mApp->Context();
    // The track's square on screen: the camera shows 2 × its size vertically.
    const float pixelsPerWorldUnit =
        float(GetParam().h) / (2 * context.MainCamera().mCamera.OrthographicSize);
    // For example, with a screen 1920 high and an orthographic size of 10, a world unit is 1920 /
    // 20 = 96 pixels, and a radius of 3 becomes 288 pixels.
    const float radius = context.Shape().Radius() * pixelsPerWorldUnit;
    // The level root's height is added to the middle of the screen, which takes the camera to be
    // at height zero.
    const float trackY = float(GetParam().h) * 0.5f +
                         context.LevelRoot().GetTransform().LocalPosition().y * pixelsPerWorldUnit;

    const float topBar = ScreenRect(canvas, mApp->Hud().MenuButton->Owner()).Min.y;
    const Rect name = ScreenRect(canvas, title.mTitleImage->Owner());
    // The label below the play symbol belongs to the row, so the gap to the panel is measured from
    // the two together.
    const Rect play = Union(ScreenRect(canvas, *title.mPlayButtonObject),
                            ScreenRect(canvas, *title.mPlayButtonObject->FindChild("TapToPlay")));
    const float panelTop = ScreenRect(canvas, mApp->Hud().Panel->Owner()).Max.y;
    // Top to bottom: bar, name, track, play row, button panel.
    const float gaps[] = {topBar - name.Max.y, name.Min.y - (trackY + radius), (trackY - radius) - play.Max.y,
                          play.Min.y - panelTop};
    // An overlap shows up as a negative gap, so the check on the smallest gap catches it as well.
    const auto [smallest, largest] = std::minmax_element(std::begin(gaps), std::end(gaps));
    EXPECT_GT(*smallest, 10 * PixelsPerUnit()) << "something touches its neighbour";
    EXPECT_LT(*largest - *smallest, 40 * PixelsPerUnit())
        << "uneven gaps: " << gaps[0] << ", " << gaps[1] << ", " << gaps[2] << ", " << gaps[3];
    // The level-map button sits beside the play symbol, on its right.
    const Rect map = ScreenRect(canvas, mApp->Title().LevelMapButton->Owner());
    const Rect symbol = ScreenRect(canvas, *title.mPlayButtonObject);
    EXPECT_GT(map.Min.x, symbol.Max.x);
    EXPECT_NEAR(map.Center().y, symbol.Center().y, 1.0f);
    EXPECT_NEAR(symbol.Center().x, float(GetParam().w) * 0.5f, 1.0f) << "the play symbol is centred";
}

// The function names the instances after their size, as in "1080x1920", so a failing aspect can be
// told from the test's name.
INSTANTIATE_TEST_SUITE_P(Aspects, PopupLayerTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
} // namespace loopway::test
