// The first level's lesson hints as a player sees them, at 9:16, 3:4 and 9:21: the shipped first level
// runs on a real GLES 2 context (SDL's offscreen driver) with the in-run HUD, and each lesson's frozen
// frame is drawn into $LOOPWAY_PREVIEW_DIR/tutorial_<lesson>_<w>x<h>.png (else the test temp directory)
// with the hand caught mid-press. Measured too: the caption and the hand stay on screen, off the track
// and off the top bar, and the longest caption fits on one line at a readable size. Without a display:
// the hand's two animations and the caption's pill.

#include "content/ui/hud_layout.h"
#include "content/ui/revive_popup_layout.h"
#include "content/ui/tutorial_hint_layout.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_context.h"
#include "flow/game_run_controller.h"
#include "flow/standard_run_outcome_handler.h"
#include "game/coin_config.h"
#include "game/game_state_manager.h"
#include "game/level_data.h"
#include "game/popup_manager.h"
#include "gl_preview.h"
#include "platform/gl/gles_render_device.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"
#include "progression/coin_manager.h"
#include "progression/prefs_fixture.h"
#include "progression/revive_state.h"
#include "services/interstitial_service.h"
#include "services/rv_service.h"
#include "tutorial/interactive_tutorial_system.h"
#include "ui/coins_indicator.h"
#include "ui/game_run_view.h"
#include "ui/hud_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace loopway;
using engine::Vec2;
using State = InteractiveTutorialComponent::State;

namespace
{
// WARNING: applies to every test in this binary (see screens_layout_test.cpp): Mesa's software
// rasteriser works on the calling thread, so LeakSanitizer's exit pass never meets its workers.
[[maybe_unused]] const bool RASTERISE_ON_THE_CALLING_THREAD = setenv("LP_NUM_THREADS", "0", 0) == 0;

// Screen size in pixels. It sets the simulated screen, the size of the captured picture and the
// bounds that the hints are measured against, so all three agree.
struct Aspect
{
    int w, h;
};

// Strict comparisons make boxes that merely share an edge count as apart: x ranges 0..10 and
// 10..20 give 10 < 10, which is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

// Builds the renderer, world, game context, run objects and HUD afresh for each aspect. The
// helpers fall into three groups: RunUntil, PoseHandAt and Tap move the game on, ScreenBox and
// TrackBox turn objects into pixel rectangles for CheckLayout, and Capture draws the current state
// without running a frame.
class TutorialHintLayoutTest : public test::PrefsFixture, public ::testing::WithParamInterface<Aspect>
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        // Without a window the skip leaves SetUp here, with the world and everything after it
        // still null. GoogleTest calls TearDown even then, which is why TearDown tests mWorld
        // first.
        mWindow = test::OffscreenWindow();
        if (!mWindow)
            GTEST_SKIP() << "no GLES 2 context on this machine";
        mWindow->MakeCurrent();
        mDevice = std::make_unique<platform::GlesRenderDevice>(64, 64);
        mRenderer = std::make_unique<engine::Renderer2D>(*mDevice);
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);

        // One frame is 1/120 s of game time. RunUntil turns seconds into frames with the same 120,
        // so the two must change together.
        engine::Time::Reset(1.0f / 120.0f);
        // A fixed seed keeps the run, and so the captured pictures, repeatable.
        engine::Random::Seed(3);
        GameStateManager::ClearStateStack();
        GameStateManager::PushState(GameState::Title);
        LevelData::ResetInstance();
        ASSERT_TRUE(LevelData::Instance().IsValid());
        CoinConfig::ResetInstance();
        CoinConfig::Instance().SetAbOptions(CoinConfig::BuiltInOptions());
        RvService::Instance().SetServiceImplementation(std::make_unique<NullRvService>());
        InterstitialService::SetServiceImplementation(std::make_unique<NullInterstitialService>());

        const Aspect aspect = GetParam();
        mWorld = std::make_unique<engine::World>();
        platform::HeadlessConfig config;
        // The headless screen has the same size as the render target in Capture, so positions
        // measured through the canvas match the pixels of the picture.
        config.ScreenSize = {float(aspect.w), float(aspect.h)};
        mBackend = std::make_unique<platform::HeadlessBackend>(*mWorld, config);
        mBackend->Queue().Tick(mWorld->Input());
        GameContextOptions options;
        options.SceneRenderer = mSceneRenderer.get();
        mContext = std::make_unique<GameContext>(*mWorld, options);
        ASSERT_NE(mContext->RunCanvas(), nullptr);
        engine::Canvas& canvas = *mContext->RunCanvas();

        mPopupRoot = &mWorld->CreateObject("Popups");
        mPopupRoot->AddComponent<PopupManager>();
        mRun = &mWorld->CreateObject("Run");
        mRun->AddComponent<ReviveState>();
        mRun->AddComponent<CoinManager>();
        auto& handler = mRun->AddComponent<StandardRunOutcomeHandler>();
        mController = &mRun->AddComponent<GameRunController>();
        mController->mStandardRunOutcomeHandler = &handler;
        Scene& scene = mContext->GetScene();
        // The same controller is registered under two types, so that scene lookups by either
        // GameRunController or GameRun reach it. This comes before the Init calls, which are
        // handed the scene.
        scene.AddObject<GameRunController>(*mController);
        scene.AddObject<GameRun>(*mController);
        mController->Init(scene);
        mRun->GetComponent<ReviveState>()->Init(scene);
        mHud = BuildHud(canvas, &mContext->LevelRoot());
        mHud.RunView->Init(scene);
        mHud.Hud->Init(scene);
        mHud.Coins->Init(scene);
        mBackend->RunFrames(2);
    }

    // Takes things down in the reverse of their dependencies: the run, popup and HUD objects go
    // while the context still stands, then the context and the backend, which were both built on
    // the world, then the world itself. The scene renderer, 2D renderer and device follow, each
    // holding a reference to the next.
    void TearDown() override
    {
        if (mWorld)
        {
            mWorld->Destroy(mRun);
            mWorld->Destroy(mPopupRoot);
            mWorld->Destroy(mHud.Root);
            mContext.reset();
            mBackend.reset();
            mWorld.reset();
        }
        mSceneRenderer.reset();
        mRenderer.reset();
        mDevice.reset();
        // The state stack and the two singletons outlive the fixture, so they are cleared here to
        // keep one aspect's run from leaking into the next test.
        GameStateManager::ClearStateStack();
        LevelData::ResetInstance();
        CoinConfig::ResetInstance();
        PrefsFixture::TearDown();
    }

    const TutorialHintLayout& Hint() { return mContext->TutorialHint(); }
    State Now() { return mContext->GetScene().GetSystem<InteractiveTutorialSystem>().CurrentState(); }
    // Steps the game one frame at a time until the condition holds. The condition is tested before
    // each frame, so one that already holds costs no frame, and once more after the last. The
    // limit is game time, not wall time: the default 20 s is at most 2400 frames.
    bool RunUntil(const std::function<bool()>& done, float limitSeconds = 20)
    {
        for (int i = 0; i < int(limitSeconds * 120); ++i)
        {
            if (done())
                return true;
            mBackend->RunFrames(1);
        }
        return done();
    }
    /// Runs the frozen frame on until the hand's clip is `seconds` into a loop.
    void PoseHandAt(float seconds)
    {
        auto* animator = Hint().TapAnimation->GetComponent<engine::Animator>();
        // StateTime may run past the clip's end as it loops, so it is reduced by the length of the
        // clip now playing before it is compared.
        const float length =
            animator->Controller()->States()[std::size_t(animator->CurrentState())].Clip->Length;
        // The accepted window is 0.02 s wide and a frame lasts about 0.0083 s, so stepping cannot
        // jump over it. If the hand is already past the wanted moment, this waits for the next
        // loop, for up to 5 s.
        ASSERT_TRUE(RunUntil(
            [&] { return std::fabs(std::fmod(animator->StateTime(), length) - seconds) < 0.01f; }, 5));
    }
    // Press and release go into separate frames, so the game sees the finger down for one frame
    // before it lifts. The position is in screen pixels.
    void Tap(Vec2 at)
    {
        mBackend->Queue().PushPress(0, at);
        mBackend->RunFrames(1);
        mBackend->Queue().PushRelease(0, at);
        mBackend->RunFrames(1);
    }

    // Bounding box of an object in screen pixels, with y growing downwards as in TrackBox. The
    // layout is refreshed first, so that changes made since the last frame count.
    engine::Rect ScreenBox(engine::SceneObject& object)
    {
        engine::Canvas& canvas = *mContext->RunCanvas();
        canvas.RefreshLayout();
        Vec2 corners[4];
        object.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const Vec2 a = canvas.WorldToScreen(corners[0]);
        const Vec2 b = canvas.WorldToScreen(corners[2]);
        // Two opposite corners are enough for an unrotated rectangle. Taking the minimum and
        // maximum per axis keeps Min below Max even where world y and screen y run in opposite
        // directions.
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }
    // Square around the track in screen pixels. It encloses the circle, so a hint that only enters
    // a corner of the square is rejected too, which is stricter than testing the ring itself.
    engine::Rect TrackBox()
    {
        const Aspect aspect = GetParam();
        const float size = mContext->MainCamera().mCamera.OrthographicSize;
        // The orthographic size is half the visible height in world units. With a size of 10 on a
        // 1920 pixel high screen, 20 units fill the height and one unit is 96 pixels.
        const float pixelsPerUnit = float(aspect.h) / (2 * size);
        // The rim's glow reaches a little beyond the radius.
        const float radius = mContext->Shape().Radius() * pixelsPerUnit * 1.04f;
        // World y points up and screen y down, hence the subtraction: at 96 pixels per unit, a
        // level root raised by 1 unit has its centre at 960 - 96 = 864. The camera is taken to
        // look at the origin.
        const float y =
            float(aspect.h) * 0.5f - mContext->LevelRoot().GetTransform().LocalPosition().y * pixelsPerUnit;
        const Vec2 centre{float(aspect.w) * 0.5f, y};
        return {centre - Vec2{radius, radius}, centre + Vec2{radius, radius}};
    }

    /// The visible hints stay on screen, off the track and the top bar, and apart.
    void CheckLayout(const std::string& lesson)
    {
        const Aspect aspect = GetParam();
        std::vector<std::pair<std::string, engine::Rect>> hints;
        engine::SceneObject& caption = Hint().Label->Owner();
        // The pill stands in for the caption because it reaches past the text on both sides, so it
        // is the box that would collide first.
        hints.push_back({"caption", ScreenBox(*caption.Parent()->FindChild("Pill"))});
        // A lesson may show its caption without the hand; then only the caption is measured and
        // the test for the two meeting is skipped.
        if (Hint().TapAnimation->ActiveInHierarchy())
        {
            hints.push_back({"ring", ScreenBox(*Hint().TapAnimation)});
            hints.push_back({"hand", ScreenBox(*Hint().TapAnimation->FindChild("Hand"))});
        }
        const std::pair<std::string, engine::SceneObject*> bar[] = {
            {"menu", &mHud.MenuButton->Owner()},
            {"coins", &mHud.Coins->Owner()},
            {"badge", &mHud.RunView->mCurrentLevelImage->Owner()}};
        for (const auto& [name, box] : hints)
        {
            // Touching the screen's edge is allowed; only crossing it fails.
            EXPECT_TRUE(box.Min.x >= 0 && box.Min.y >= 0 && box.Max.x <= float(aspect.w) &&
                        box.Max.y <= float(aspect.h))
                << lesson << ": the " << name << " leaves the screen";
            EXPECT_FALSE(Overlap(box, TrackBox())) << lesson << ": the " << name << " covers the track";
            for (const auto& [other, object] : bar)
            {
                // A hidden bar item covers nothing on screen, so its rectangle is ignored.
                if (object->ActiveInHierarchy())
                {
                    EXPECT_FALSE(Overlap(box, ScreenBox(*object)))
                        << lesson << ": the " << name << " covers the " << other;
                }
            }
        }
        if (hints.size() > 1)
        {
            // The order of the pushes above matters here: entry 0 is the caption's pill and entry
            // 1 the box of the tap animation, which holds the ring.
            EXPECT_FALSE(Overlap(hints[0].second, hints[1].second))
                << lesson << ": the caption meets the hand";
        }
        // One line, at least 36 canvas units high (about 2.4 mm on a 420 dpi phone this wide).
        engine::Text& label = *Hint().Label;
        EXPECT_TRUE(label.Layout().Fits) << lesson;
        EXPECT_EQ(label.Layout().Lines.size(), 1u) << lesson;
        EXPECT_GE(label.ResolvedFontSize(), 36.0f) << lesson;
    }

    // Draws the world as it stands into a texture of the aspect's size, reads it back and writes a
    // PNG. No frame is run, so the pose reached by PoseHandAt is the one in the picture.
    void Capture(const std::string& lesson)
    {
        const Aspect aspect = GetParam();
        engine::RenderTargetHandle target = mDevice->CreateRenderTarget(aspect.w, aspect.h);
        engine::CameraComponent& main = mContext->MainCamera();
        engine::CameraComponent& ui = *mContext->RunCanvas()->Owner().GetComponent<engine::CameraComponent>();
        // The level and the canvas are drawn by separate cameras. Both must point at the texture,
        // or the picture would lack either the track or the hints.
        main.mCamera.Target = target;
        ui.mCamera.Target = target;
        mSceneRenderer->Render(*mWorld, 1.0f);
        // Four bytes per pixel: 1080 x 1920 needs 8,294,400 bytes. The cast comes first so that
        // the whole product is computed as size_t.
        std::vector<std::uint8_t> pixels(std::size_t(aspect.w) * aspect.h * 4);
        // Bound again after rendering, because the pixels are read from the target that is
        // currently set.
        mDevice->SetRenderTarget(target);
        EXPECT_TRUE(mDevice->ReadPixels({0, 0, aspect.w, aspect.h}, pixels));
        mDevice->SetRenderTarget({});
        // Both cameras let go of the texture before it is destroyed; otherwise the next frame
        // would draw into a dead handle.
        main.mCamera.Target = {};
        ui.mCamera.Target = {};
        mDevice->DestroyRenderTarget(target);
        // For example tutorial_long_tap_1080x1440, so the lessons and aspects do not overwrite
        // each other's pictures.
        const std::string name =
            "tutorial_" + lesson + "_" + std::to_string(aspect.w) + "x" + std::to_string(aspect.h);
        EXPECT_TRUE(platform::WritePng(test::PreviewDir() + "/" + name + ".png", aspect.w, aspect.h, pixels));
    }

    // Borrowed from test::OffscreenWindow() and not released in TearDown. Null when the machine
    // has no GLES 2 context.
    platform::SdlWindow* mWindow = nullptr;
    // Declared in the order in which they are built, each relying on earlier ones, so destruction
    // by the compiler would also run in a workable order.
    std::unique_ptr<platform::GlesRenderDevice> mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<platform::HeadlessBackend> mBackend;
    std::unique_ptr<GameContext> mContext;
    engine::SceneObject* mPopupRoot = nullptr;
    engine::SceneObject* mRun = nullptr;
    GameRunController* mController = nullptr;
    HudLayout mHud;
};
} // namespace

// Plays the tutorial through once, since each lesson can only be reached by answering the one
// before it. Every stop follows the same pattern: wait for the state, check and capture the frame,
// then give the input that the lesson asks for.
TEST_P(TutorialHintLayoutTest, EachLessonsFrozenFrameShowsItsCaptionAndHand)
{
    const Aspect aspect = GetParam();
    // Centred in the lower part of the screen: (540, 1536) on 1080 x 1920.
    const Vec2 finger{float(aspect.w) * 0.5f, float(aspect.h) * 0.8f};
    mController->StartLevel(0, LevelMode::New, ChallengeType::Regular, nullptr);

    ASSERT_TRUE(RunUntil([&] { return Now() == State::WaitForTap; }));
    PoseHandAt(0.4f); // just after the press, the ring bursting out
    CheckLayout("tap");
    Capture("tap");
    Tap(finger);

    ASSERT_TRUE(RunUntil([&] { return Now() == State::WaitForLongTap; }));
    PoseHandAt(1.3f); // late in the hold, the ring grown wide
    CheckLayout("long_tap");
    Capture("long_tap");
    // Pressed without a release, as Tap would let go after one frame. The finger lifts only once
    // the state shows that the hold was accepted.
    mBackend->Queue().PushPress(0, finger);
    ASSERT_TRUE(RunUntil([&] { return Now() == State::WaitForLargeObstacleToDisappear; }, 3));
    mBackend->Queue().PushRelease(0, finger);

    ASSERT_TRUE(RunUntil([&] { return Now() == State::WaitForTapAfterObstacleDisappearance; }, 3));
    // Ten frames are 1/12 s. No hand pose is awaited here, so the frame is taken at a fixed delay
    // after the state begins.
    mBackend->RunFrames(10);
    CheckLayout("complete_the_circle");
    Capture("complete_the_circle");
    // Tap runs two frames, and the tutorial has to be finished by the end of them; no further
    // waiting is granted.
    Tap(finger);
    EXPECT_EQ(Now(), State::Finished);
}

INSTANTIATE_TEST_SUITE_P(Aspects, TutorialHintLayoutTest,
                         ::testing::Values(Aspect{1080, 1920}, Aspect{1080, 1440}, Aspect{1080, 2520}),
                         [](const ::testing::TestParamInfo<Aspect>& testInfo) {
                             // Gives names such as 1080x1920. GoogleTest accepts only letters,
                             // digits and underscores here, so a colon as in 9:16 would not do.
                             return std::to_string(testInfo.param.w) + "x" + std::to_string(testInfo.param.h);
                         });

namespace
{
// The hint alone on a bare canvas, with no renderer or game, so these tests also run where no GLES
// context exists. The world must be declared before the backend, which is constructed from it.
struct HintOnly
{
    engine::World world;
    platform::HeadlessBackend backend{world};
    TutorialHintLayout hint;
    engine::Animator* animator = nullptr;

    HintOnly()
    {
        engine::Time::Reset(1.0f / 120.0f);
        backend.Queue().Tick(world.Input());
        engine::Canvas& canvas = engine::CreateCanvas(world, "Canvas", world.Layers().Add("UI", 10));
        hint = BuildTutorialHint(canvas.Owner());
        animator = hint.TapAnimation->GetComponent<engine::Animator>();
    }
    // Looks the part up by its object name, so renaming "Ring", "Dot" or "Hand" in the layout
    // breaks these tests.
    float Alpha(const char* bone)
    {
        return hint.TapAnimation->FindChild(bone)->GetComponent<engine::Image>()->GetColor().a;
    }
    float HandLift() { return hint.TapAnimation->FindChild("Hand")->GetTransform().LocalPosition().y; }
};
} // namespace

TEST(TutorialHint, ATapPressesBrieflyAndAHoldKeepsTheFingerDownWhileTheRingGrows)
{
    HintOnly h;
    // Read before any clip has played, so it is the height of the hand on the touch point, against
    // which the lift is measured.
    const float handRest = h.HandLift();
    struct Case
    {
        const char* trigger;
        float seconds; // into the clip
        bool pressed;  // the dot under the fingertip shows
    };
    const Case cases[] = {
        {"Tap", 0.1f, false},    {"Tap", 0.4f, true},      {"Tap", 0.8f, false},
        {"Tap", 1.1f, false},    {"LongTap", 0.1f, false}, {"LongTap", 0.4f, true},
        {"LongTap", 1.0f, true}, {"LongTap", 1.5f, true},  {"LongTap", 2.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.trigger << " at " << c.seconds);
        // Shown as the lesson shows it: activated, then triggered; hidden again in between.
        h.hint.TapAnimation->SetActive(true);
        h.animator->SetTrigger(c.trigger);
        h.backend.RunFrames(1);
        ASSERT_EQ(h.animator->CurrentStateName(), c.trigger);
        // The frame that entered the state counts as the first, hence the minus one: 0.4 s is 48
        // frames, 1 above and 47 here. Rounding avoids losing a frame when a product such as 1.1f
        // * 120 falls just short of a whole number.
        h.backend.RunFrames(std::uint64_t(std::lround(c.seconds * 120.0f)) - 1);
        EXPECT_EQ(h.Alpha("Dot") > 0.5f, c.pressed);
        // Pressed, the hand rests on the touch point; lifted, it stands above it.
        EXPECT_EQ(h.HandLift() > handRest + 10, !c.pressed);
        h.hint.TapAnimation->SetActive(false);
    }
    // Held, the ring is wider late in the hold than early; a tap's ring has faded by then.
    h.hint.TapAnimation->SetActive(true);
    h.animator->SetTrigger("LongTap");
    // 60 frames are 0.5 s into the hold; the 96 below bring it to 156 frames, or 1.3 s, the moment
    // that the layout test captures.
    h.backend.RunFrames(60);
    const float early = h.hint.TapAnimation->FindChild("Ring")->GetTransform().LocalScale().x;
    h.backend.RunFrames(96);
    const float late = h.hint.TapAnimation->FindChild("Ring")->GetTransform().LocalScale().x;
    EXPECT_GT(late, early + 0.3f);
    EXPECT_GT(h.Alpha("Ring"), 0.5f);
}

TEST(TutorialHint, ThePillFollowsTheCaptionAndNothingTakesATouch)
{
    HintOnly h;
    engine::Image& pill = *h.hint.Label->Owner().Parent()->FindChild("Pill")->GetComponent<engine::Image>();
    h.backend.RunFrames(1);
    // The caption starts disabled, and an empty pill must not show without it.
    EXPECT_FALSE(pill.IsEnabled());
    float widths[2] = {};
    const char* texts[2] = {InteractiveTutorialSystem::TAP_TO_JUMP_MESSAGE,
                            InteractiveTutorialSystem::TAP_AND_HOLD_MESSAGE};
    for (int i = 0; i < 2; ++i)
    {
        h.hint.Label->SetText(texts[i]);
        h.hint.Label->SetEnabled(true);
        // The pill takes its size and visibility from the label during a frame, so one has to run
        // before either is read.
        h.backend.RunFrames(1);
        EXPECT_TRUE(pill.IsEnabled());
        widths[i] = pill.GetRectTransform().SizeDelta().x;
        EXPECT_GT(widths[i], h.hint.Label->Layout().Width) << "the pill reaches past the text";
    }
    // The hold message is the longer one. A pill of fixed width, roomy enough for both, would pass
    // the check above but fail here.
    EXPECT_GT(widths[1], widths[0] + 200) << "the pill hugs its text";
    h.hint.Label->SetEnabled(false);
    h.backend.RunFrames(1);
    EXPECT_FALSE(pill.IsEnabled());

    h.hint.TapAnimation->SetActive(true);
    std::vector<engine::Graphic*> graphics;
    h.hint.Root->GetComponentsInChildren<engine::Graphic>(graphics, true);
    // Guards the loop below, which would pass without checking anything if the search found no
    // graphics.
    EXPECT_GE(graphics.size(), 5u);
    // The hints lie over the game while it waits for a touch, so a graphic that accepted raycasts
    // could catch the very tap being taught.
    for (engine::Graphic* g : graphics)
        EXPECT_FALSE(g->IsRaycastTarget()) << g->Owner().Name();
}
