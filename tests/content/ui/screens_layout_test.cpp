// The title, in-run and post-run screens as laid out for phones held upright at 9:16, 3:4 and 9:21,
// and in the portrait column of landscape (16:9, 4:3) and square windows:
// the shipped levels on a real GLES 2 context (SDL's offscreen driver), drawn into
// $LOOPWAY_PREVIEW_DIR/screens_<state>_<w>x<h>.png (else the test temp directory) so the look can be
// checked, and measured: no two visible blocks overlap, none leaves the screen or covers the track,
// buttons are thumb-sized.

#include "content/runner/runner_template.h"
#include "content/ui/hud_layout.h"
#include "content/ui/post_run_layout.h"
#include "content/ui/revive_popup_layout.h"
#include "content/ui/title_layout.h"
#include "engine/core/log.h"
#include "engine/core/screen_area.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/app_init.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/coin_config.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "gl_preview.h"
#include "platform/gl/gles_render_device.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/coin_manager.h"
#include "progression/mission_config.h"
#include "progression/mission_state.h"
#include "progression/prefs_fixture.h"
#include "progression/profile_state.h"
#include "progression/revive_state.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "simulation/movement_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "ui/button_panel.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/hud_view.h"
#include "ui/mission_indicator.h"
#include "ui/mission_timer_view.h"
#include "ui/post_game_run_screen.h"
#include "ui/title_screen.h"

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
// WARNING: applies to every test in this binary. Mesa's software rasteriser starts worker threads
// that LeakSanitizer's exit-time tracer can crash on (signal 11 after all tests passed), depending on
// how the binary happens to be laid out; rasterising on the calling thread avoids that. Set before
// main, so it holds before any test makes a GL context.
[[maybe_unused]] const bool RASTERISE_ON_THE_CALLING_THREAD = setenv("LP_NUM_THREADS", "0", 0) == 0;

// A measured block. The name is carried along for the failure messages, where it tells which block
// is at fault.
struct Box
{
    std::string name;
    engine::Rect rect; // screen pixels
};

// Strict comparisons, so blocks that share an edge are not reported as overlapping.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// A window's size in pixels, or that of the portrait column inside it. The tests are given
// windows; Column turns one into the area that is measured.
struct Aspect
{
    int w, h;
};

/// The screen the game lays out for in a window of this aspect: its portrait column.
Aspect Column(const Aspect& window)
{
    // The column's size is kept and its offset in the window is dropped, so the checks below take
    // positions as running from 0 to the column's width and height.
    const engine::ScreenArea area = engine::PortraitArea(window.w, window.h);
    return {area.Width, area.Height};
}

// Wires up a game context, the run controller, the popups and the three screens by hand, with a
// real renderer behind them. CheckLayout and CheckThumbSize measure the live objects, while
// Capture draws the same state into a picture. The tests drive the game through mController and
// mBackend between measurements.
class ScreensLayoutTest : public test::PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        // Without a context the test is skipped from here with mWorld still null, so TearDown has
        // to cope with a fixture that is only partly built.
        mWindow = test::OffscreenWindow();
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        // The device needs the window's context to be current. The renderer is then built on the
        // device and the scene renderer on the renderer, so this order is fixed.
        mDevice = std::make_unique<platform::GlesRenderDevice>(64, 64);
        mRenderer = std::make_unique<engine::Renderer2D>(*mDevice);
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);

        engine::Time::Reset(1.0f / 120.0f);
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        ASSERT_TRUE(LevelData::Instance().IsValid());
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(CoinConfig::BuiltInOptions());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());

        const Aspect aspect = GetParam();
        mWorld = std::make_unique<engine::World>();
        platform::HeadlessConfig config;
        // The backend gets the full window size, even for landscape. The expected values are
        // worked out from the portrait column instead.
        config.ScreenSize = {float(aspect.w), float(aspect.h)};
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld, config);
        // Handles the queued screen size before the context is created, so that the context starts
        // with the right dimensions.
        mBackend->Queue().Tick(mWorld->Input());
        GameContextOptions options;
        // The context is handed a plain pointer while the fixture keeps ownership, so the scene
        // renderer has to outlive the context.
        options.SceneRenderer = mSceneRenderer.get();
        mContext = std::make_unique<GameContext>(*mWorld, options);
        ASSERT_NE(mContext->RunCanvas(), nullptr);
        engine::Canvas& canvas = *mContext->RunCanvas();

        mPopupRoot = &mWorld->CreateObject("Popups");
        mPopups = &mPopupRoot->AddComponent<PopupManager>();
        mRevivePopup = BuildRevivePopup(canvas.Owner(), true);
        mPopups->SetPopup(Popup::Revive, mRevivePopup.Root);
        mRun = &mWorld->CreateObject("Run");
        mRun->AddComponent<ReviveState>();
        mRun->AddComponent<CoinManager>();
        // A mission period is running, so the screens show their mission button.
        MissionConfig::ResetInstance();
        MissionOptions missions;
        // The default option's name has to match the id of the entry added below, as that is how
        // the enabled option is picked out.
        missions.defaultOption = "on";
        missions.options.resize(1);
        missions.options[0].optionId = "on";
        missions.options[0].isEnabled = true;
        MissionConfig::Instance().SetAbOptions(missions);
        mRun->AddComponent<MissionState>().ActivateMission(MissionId::HarmlessSpree);
        auto& handler = mRun->AddComponent<StandardRunOutcomeHandler>();
        mController = &mRun->AddComponent<GameRunController>();
        // The controller's handler and countdown label are filled in before Init, so they are in
        // place when it starts working with the scene.
        mController->mStandardRunOutcomeHandler = &handler;
        mController->mCountdownLabel = &BuildReviveCountdownLabel(canvas.Owner());
        Scene& scene = mContext->GetScene();
        // The same controller is registered under two types, so code asking the scene for either
        // GameRunController or GameRun gets this one object.
        scene.AddObject<GameRunController>(*mController);
        scene.AddObject<GameRun>(*mController);
        mController->Init(scene);
        mRun->GetComponent<ReviveState>()->Init(scene);

        mHud = BuildHud(canvas, &mContext->LevelRoot());
        mTitle = BuildTitleScreen(canvas, &mContext->LevelRoot(), &mContext->MainCamera());
        mPostRun = BuildPostRunScreen(canvas);
        // The views are initialised after the controller and the revive state have been registered
        // or initialised with the scene.
        mHud.RunView->Init(scene);
        mHud.Hud->Init(scene);
        mHud.Coins->Init(scene);
        mTitle.Screen->Init(scene);
        mPostRun.Screen->Init(scene);
        // Replaces the lookup of recorded runs, so the post-run screens treat any level as having
        // statistics and can show that button for measuring.
        mPostRun.Screen->mHasStatisticsForLevel = [](int) { return true; };
        TitleScreen::StartTitleScreen();
        mBackend->RunFrames(3);
    }

    void TearDown() override
    {
        // The world is missing when SetUp was skipped or stopped early; the renderer and the
        // shared state below still have to be reset.
        if (mWorld)
        {
            // The run, the popups and the screens were initialised with the context's scene, so
            // they are destroyed while the context still exists.
            mWorld->Destroy(mRun);
            mWorld->Destroy(mPopupRoot);
            mWorld->Destroy(mHud.Root);
            mWorld->Destroy(mTitle.Root);
            mWorld->Destroy(mPostRun.Root);
            mContext.reset();
            mBackend.reset();
            mWorld.reset();
        }
        // Released in the reverse of the order they were built in, and after the context that was
        // given the scene renderer.
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        CoinConfig::ResetInstance();
        MissionConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    // Returns the object's rectangle in screen pixels, with y running up. The layout is refreshed
    // first, so the result reflects changes made since the last frame.
    Box ScreenBox(const char* name, engine::SceneObject& object)
    {
        engine::Canvas& canvas = *mContext->RunCanvas();
        canvas.RefreshLayout();
        Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Two opposite corners span the rectangle, and sorting their coordinates keeps Min at the
        // lower left.
        const Vec2 a = canvas.WorldToScreen(corners[0]);
        const Vec2 b = canvas.WorldToScreen(corners[2]);
        return {name, {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}}};
    }

    /// The square around the track on screen, in pixels.
    engine::Rect TrackBox()
    {
        const Aspect aspect = Column(GetParam());
        // The orthographic size is half of the visible height in world units. With a column 1920
        // high and a size of 10, one unit is 1920 / 20 = 96 pixels.
        const float size = mContext->MainCamera().mCamera.OrthographicSize;
        const float pixelsPerUnit = float(aspect.h) / (2 * size);
        const float radius = mContext->Shape().Radius() * pixelsPerUnit;
        // Screen pixels run up from the bottom edge, as world y does.
        const float cameraY = mContext->MainCamera().Owner().GetTransform().WorldPosition().y;
        // The camera's own height is subtracted, so the box stays right when the camera has been
        // moved and not just the level.
        const float y = float(aspect.h) * 0.5f +
                        (mContext->LevelRoot().GetTransform().LocalPosition().y - cameraY) * pixelsPerUnit;
        const Vec2 centre{float(aspect.w) * 0.5f, y};
        return {centre - Vec2{radius, radius}, centre + Vec2{radius, radius}};
    }

    /// Visible blocks do not overlap each other nor (unless they belong on it) the track, stay on
    /// screen, and controls are at least 7 mm across on a 420 dpi phone of this width.
    void CheckLayout(const std::string& label,
                     const std::vector<std::pair<const char*, engine::SceneObject*>>& blocks, bool trackShown)
    {
        const Aspect aspect = Column(GetParam());
        // Null and hidden objects are dropped here, so callers can list blocks that show only in
        // some states. It also means that a block hidden by mistake passes unnoticed unless the
        // caller checks for it.
        std::vector<Box> boxes;
        for (const auto& [name, object] : blocks)
            if (object && object->ActiveInHierarchy())
                boxes.push_back(ScreenBox(name, *object));
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            const engine::Rect& r = boxes[i].rect;
            EXPECT_TRUE(r.Min.x >= 0 && r.Min.y >= 0 && r.Max.x <= float(aspect.w) &&
                        r.Max.y <= float(aspect.h))
                << label << ": " << boxes[i].name << " leaves the screen";
            if (trackShown)
            {
                // The track is compared as its bounding square, so a block in one of the square's
                // corners fails even though it would miss the circle itself.
                EXPECT_FALSE(Overlap(r, TrackBox())) << label << ": " << boxes[i].name << " covers the track";
            }
            // Starting at i + 1 compares each pair once and never a block with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(r, boxes[j].rect))
                    << label << ": " << boxes[i].name << " overlaps " << boxes[j].name;
        }
    }

    void CheckThumbSize(const std::string& label, engine::Button& button)
    {
        // 7 mm is 7 / 25.4 inch, which at 420 dpi comes to about 115.7 pixels on a column 1080
        // wide. A narrower column lowers the limit in proportion.
        const float minimum = 7.0f / 25.4f * 420.0f * float(Column(GetParam()).w) / 1080.0f;
        const Box box = ScreenBox("button", button.Owner());
        EXPECT_GE(box.rect.Size().x, minimum) << label << ": " << button.Owner().Name();
        EXPECT_GE(box.rect.Size().y, minimum) << label << ": " << button.Owner().Name();
    }

    // Renders the present state off screen at the column's size and writes it as a PNG. It does
    // not advance the game, so the picture shows what was just measured.
    void Capture(const std::string& state)
    {
        const Aspect aspect = Column(GetParam());
        engine::RenderTargetHandle target = mDevice->CreateRenderTarget(aspect.w, aspect.h);
        engine::CameraComponent& main = mContext->MainCamera();
        engine::CameraComponent& ui = *mContext->RunCanvas()->Owner().GetComponent<engine::CameraComponent>();
        // The world and the interface are drawn by separate cameras, so both are pointed at the
        // same target; otherwise one of them would be missing from the picture.
        main.mCamera.Target = target;
        ui.mCamera.Target = target;
        mSceneRenderer->Render(*mWorld, 1.0f);
        // Four bytes per pixel, matching the full area that is read back.
        std::vector<std::uint8_t> pixels(std::size_t(aspect.w) * aspect.h * 4);
        mDevice->SetRenderTarget(target);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, aspect.w, aspect.h}, pixels));
        mDevice->SetRenderTarget({});
        // Both cameras must let go of the target before it is destroyed, or the next render would
        // use a handle that no longer exists.
        main.mCamera.Target = {};
        ui.mCamera.Target = {};
        mDevice->DestroyRenderTarget(target);
        // The name carries the window's size and not the column's, so windows that share a column
        // size do not overwrite each other's pictures.
        const std::string name =
            "screens_" + state + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
        EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/" + name + ".png", aspect.w, aspect.h, pixels));
    }

    // The blocks shared by the screens, at the bottom as well as the top. The banner entry is null
    // unless a test has set mBanner, and CheckLayout skips it then.
    std::vector<std::pair<const char*, engine::SceneObject*>> TopBar()
    {
        return {{"menu", &mHud.MenuButton->Owner()},
                {"coins", &mHud.Coins->Owner()},
                {"badge", &mHud.RunView->mCurrentLevelImage->Owner()},
                {"panel", &mHud.Panel->Owner()},
                {"banner", mBanner}};
    }

    platform::SdlWindow* mWindow = nullptr;
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<GameContext> mContext;
    // The plain pointers from here on refer to objects that live in the world, so they must not be
    // used once the world is gone.
    engine::SceneObject* mPopupRoot = nullptr;
    PopupManager* mPopups = nullptr;
    RevivePopupLayout mRevivePopup;
    engine::SceneObject* mRun = nullptr;
    GameRunController* mController = nullptr;
    HudLayout mHud;
    TitleLayout mTitle;
    PostRunLayout mPostRun;
    /// The strip a banner takes at the bottom, when one shows (else null).
    engine::SceneObject* mBanner = nullptr;
    // Appended to the state in the picture names, so that the run with a banner keeps its own
    // files, such as "title_banner" beside "title".
    std::string mPictureSuffix;

    /// The title, a run and both post-run screens, each measured and pictured.
    void CheckEveryScreen();
};
} // namespace

// Walks one game through the title, a run and the two post-run states, so the order matters: each
// part starts from the state the one before it left behind.
void ScreensLayoutTest::CheckEveryScreen()
{
    // The title.
    std::vector<std::pair<const char*, engine::SceneObject*>> title = TopBar();
    title.insert(title.end(), {{"title", &mTitle.Screen->mTitleImage->Owner()},
                               {"best", &mTitle.Screen->mBestLevelPanel->Owner()},
                               {"play", mTitle.Screen->mPlayButtonObject},
                               {"tapToPlay", mTitle.Screen->mPlayButtonObject->FindChild("TapToPlay")},
                               {"levelMap", &mTitle.LevelMapButton->Owner()},
                               {"mission", &mTitle.MissionButton.Button->Owner()},
                               {"missionTime", &mTitle.MissionButton.Timer->Owner()}});
    // CheckLayout ignores hidden blocks, so the mission button's presence has to be asserted on
    // its own for its measurements to mean anything.
    ASSERT_TRUE(mTitle.MissionButton.Indicator->mHolder->ActiveInHierarchy());
    CheckLayout("title", title, true);
    CheckThumbSize("title", *mTitle.MissionButton.Button);
    CheckThumbSize("title", *mTitle.LevelMapButton);
    CheckThumbSize("title", *mHud.MenuButton);
    Capture("title" + mPictureSuffix);

    // A run of the first level, a little way in.
    mController->StartLevel(0, LevelMode::New, ChallengeType::Regular, nullptr);
    // At a time step of 1/120 second, 240 frames are two seconds of play.
    mBackend->RunFrames(240);
    // If the runner had failed by now, the layout of another screen would be measured, so the test
    // stops here instead.
    ASSERT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
    CheckLayout("run", TopBar(), true);
    // The percentage stands below the track, clear of it and of the top bar, and inside the screen.
    CheckLayout("run",
                {{"progress", &mHud.RunView->mProgressText->Owner()}, {"menu", &mHud.MenuButton->Owner()}},
                true);
    Capture("run" + mPictureSuffix);

    // After a success and after a failure on a difficult level, with statistics to show.
    const int difficult = []
    {
        // Takes the first level marked as difficult, so that the failure screen has a reason to
        // show its difficulty tag. Without such a level, index 1 is used.
        for (int i = 0; i < LevelData::Instance().LevelCount(); ++i)
            if (LevelData::Instance().GetDifficultyForLevel(i) == Gld::Difficulty::Difficult)
                return i;
        return 1;
    }();
    for (GameState state : {GameState::LevelSuccessful, GameState::LevelFailed})
    {
        // Ends the run started above before the post-run state is forced. The success pass leaves
        // no new run behind, so the second call has nothing further to end.
        mController->StopLevel();
        // The level is set before the state changes, so a screen that reads it on entering the
        // state sees the new one.
        ProfileState::SetCurrentLevel(state == GameState::LevelFailed ? difficult : 1);
        GameStateManager::ResetToState(state);
        // Thirty frames are a quarter of a second, in which the screen can settle before it is
        // measured.
        mBackend->RunFrames(30);
        PostGameRunScreen& screen = *mPostRun.Screen;
        std::vector<std::pair<const char*, engine::SceneObject*>> post = TopBar();
        post.insert(post.end(), {{"card", &screen.mLevelMap->Owner()},
                                 {"levelSelect", &mPostRun.LevelSelectButton->Owner()},
                                 {"tag", &screen.mDifficultTag->Owner()},
                                 {"statistics", &mPostRun.StatisticsButton->Owner()},
                                 {"mission", &mPostRun.MissionButton.Button->Owner()},
                                 {"missionTime", &mPostRun.MissionButton.Timer->Owner()}});
        EXPECT_TRUE(mPostRun.MissionButton.Indicator->mHolder->ActiveInHierarchy());
        CheckThumbSize(state == GameState::LevelFailed ? "failed" : "success",
                       *mPostRun.MissionButton.Button);
        const std::string label = state == GameState::LevelFailed ? "failed" : "success";
        // The track is left out of the comparison here, as the card is allowed to stand over it.
        CheckLayout(label, post, false);
        CheckThumbSize(label, *mPostRun.StartButton);
        CheckThumbSize(label, *mPostRun.LevelSelectButton);
        // Title, narrative and circle stand on the card, apart from each other.
        const engine::Rect card = ScreenBox("card", screen.mLevelMap->Owner()).rect;
        // These three lie on the card by design and would count as overlaps in CheckLayout, so
        // they are measured apart from the other blocks.
        const Box onCard[] = {ScreenBox("levelTitle", screen.mCurrentLevel->Owner()),
                              ScreenBox("narrative", screen.mLevelNarrative->Owner()),
                              ScreenBox("circle", screen.mCircle->Owner())};
        // Sharing an edge with the card still counts as inside.
        const auto inside = [&](const engine::Rect& r) {
            return r.Min.x >= card.Min.x && r.Max.x <= card.Max.x && r.Min.y >= card.Min.y &&
                   r.Max.y <= card.Max.y;
        };
        for (const Box& box : onCard)
            EXPECT_TRUE(inside(box.rect)) << label << ": " << box.name << " leaves the card";
        // Three boxes give three pairs: title with narrative, title with circle, and narrative
        // with circle.
        for (std::size_t i = 0; i < std::size(onCard); ++i)
            for (std::size_t j = i + 1; j < std::size(onCard); ++j)
                EXPECT_FALSE(Overlap(onCard[i].rect, onCard[j].rect))
                    << label << ": " << onCard[i].name << " overlaps " << onCard[j].name;
        Capture(label + mPictureSuffix);
    }
}

// Runs without a banner: mBanner stays null and the picture suffix stays empty.
TEST_P(ScreensLayoutTest, TitleInRunAndPostRunScreensFitTheScreen)
{
    CheckEveryScreen();
}

// The sandbox SDK's banner strip (100 units and the 10 its background shows above it) at the bottom:
// every screen makes room for it, and nothing stands on it.
TEST_P(ScreensLayoutTest, EveryScreenMakesRoomForTheBanner)
{
    constexpr float ROOM = 110;
    engine::Canvas& canvas = *mContext->RunCanvas();
    engine::RectTransform& strip = engine::CreateUiObject(canvas.Owner(), "Banner");
    // Anchored to both bottom corners with no extra width, the strip spans its parent. With the
    // pivot on its lower edge it rises ROOM units from the bottom.
    strip.SetAnchors({0, 0}, {1, 0});
    strip.SetPivot({0.5f, 0});
    strip.SetSizeDelta({0, ROOM});
    // Keeps the strip at the true bottom edge, even where a safe area would push other elements
    // up.
    strip.SetIgnoreSafeArea(true);
    // From here on TopBar includes the strip, so CheckLayout compares it with the other blocks of
    // each screen.
    mBanner = &strip.Owner();
    engine::Canvas* const canvases[] = {&canvas};
    MakeRoomAtTheBottom(*mContext, canvases, ROOM);
    mPictureSuffix = "_banner";
    // The frames let the screens take up their new places before the first measurement.
    mBackend->RunFrames(2);
    CheckEveryScreen();
}

// The revive card leaves in sight what the player needs to decide: the runner where it fell and the
// track's middle (centre cannons, the countdown afterwards), wherever on the circle the runner is.
TEST_P(ScreensLayoutTest, TheReviveCardLeavesTheFallenRunnerAndTheTracksMiddleInSight)
{
    // The fixture leaves the card's placement without a locator. This one reports where the track
    // and the runner are, which the card needs to keep clear of them.
    mRevivePopup.Placement->mLocate = TrackAndRunnerLocator(*mContext);
    mController->StartLevel(1, LevelMode::New, ChallengeType::Regular, nullptr);
    mBackend->RunFrames(5);
    Scene& scene = mContext->GetScene();
    auto& players = scene.GetComponent<PlayerComponent>();
    // Exactly one runner is required, which also makes index 0 below valid.
    ASSERT_EQ(players.GetCount(), 1u);
    const Entity runner = players.GetOwner(PlayerComponent::Index{0});
    auto& positions = scene.GetComponent<PositionComponent>();
    auto& movement = scene.GetComponent<MovementComponent>();
    // The runner's speed along the circle is set to zero, so that it stays at the angle given
    // below while the frames run.
    movement.mPerimeterVelocities[movement.GetComponentIndex(runner)] = 0;
    const Aspect column = Column(GetParam());
    const engine::Camera& camera = mContext->MainCamera().mCamera;
    const float height = runner::GAME_FIGURE_SCALE * 0.135f; // the figure's height in the shipped levels
    // Angles run anticlockwise from the right: 0 is right, 90 top, 180 left and 270 bottom. The
    // others are slanted positions, where the card has to clear the runner sideways as well as up
    // and down.
    for (const float degrees : {90.0f, 270.0f, 180.0f, 0.0f, 225.0f, 315.0f, 160.0f})
    {
        SCOPED_TRACE("runner at " + std::to_string(int(degrees)) + " degrees");
        const float angle = degrees * engine::PI / 180.0f;
        // Positions are polar, an angle in radians and a distance from the centre; at the full
        // radius the feet are on the track.
        positions.mPositions[positions.GetComponentIndex(runner)] = {angle, mContext->Shape().Radius()};
        // The runner is moved and a frame is run before the popup opens, so the card is placed for
        // the new position and not the previous one.
        mBackend->RunFrames(1);
        mPopups->OpenPopup(Popup::Revive);
        mBackend->RunFrames(2);
        const engine::Rect card = ScreenBox("card", *mRevivePopup.Root->FindChild("Panel")).rect;
        EXPECT_TRUE(card.Min.x >= 0 && card.Min.y >= 0 && card.Max.x <= float(column.w) &&
                    card.Max.y <= float(column.h))
            << "the card leaves the screen";
        // The feet, the figure's middle and its head, from where the level puts the runner.
        const engine::Transform& level = mContext->LevelRoot().GetTransform();
        for (const float up : {0.0f, 0.5f, 1.0f})
        {
            // The figure stands inside the circle with its head towards the centre, so going up
            // its body makes the distance smaller. At 90 degrees the feet are at (0, radius) and
            // the head is at (0, radius - height).
            const float r = mContext->Shape().Radius() - up * height;
            const Vec2 at = camera.WorldToPixel(
                level.TransformPoint({r * std::cos(angle), r * std::sin(angle)}), column.w, column.h);
            EXPECT_FALSE(card.Contains(at)) << "the card hides the runner (" << up << " of its height)";
        }
        // The level's own origin is the centre of the circle, so transforming (0, 0) also follows
        // any shift of the level root.
        const Vec2 middle = camera.WorldToPixel(level.TransformPoint({0, 0}), column.w, column.h);
        EXPECT_FALSE(card.Contains(middle)) << "the card hides the track's middle";
        // Comparing floats for equality works here because the angles come unchanged from the
        // literals in the list.
        if (degrees == 270.0f)
            Capture("revive_runner_below");
        else if (degrees == 90.0f)
            Capture("revive");
        // Closed after each angle, so the next pass opens the card afresh and its place is chosen
        // again.
        mPopups->ClosePopup();
    }
    mController->StopLevel();
}

// Three upright phones, then two landscape windows and a square one, for which Column supplies the
// area to measure.
INSTANTIATE_TEST_SUITE_P(Aspects, ScreensLayoutTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520},
                                           Aspect{1920, 1080}, Aspect{1440, 1080}, Aspect{1080, 1080}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });
