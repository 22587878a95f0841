// The tutorial popup's live panels, frame by frame on a null render device: the set-up (cameras and
// textures in screen pixels), script 2's lap and replay, a state change during the replay's pause, and
// closing and reopening.

#include "tutorial/tutorial_controller.h"

#include "allocation_counter.h"

#include "content/ui/popup_layer.h"
#include "content/ui/tutorial_popup_layout.h"
#include "engine/core/time.h"
#include "engine/render/camera_component.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "flow/game_context.h"
#include "game/game_state_manager.h"
#include "game/popup_manager.h"
#include "simulation/jump_component.h"
#include "simulation/movement_component.h"
#include "simulation/position_component.h"
#include "simulation/tutorial_input_component.h"
#include "tutorial/tutorial_scripts.h"
#include "tutorial/tutorial_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace loopway;
using engine::Vec2;

namespace
{
// Opens and closes the real popup through its manager and reads each panel's state straight from
// its scene's components instead of from drawn pixels. The fixture builds a world, a game context,
// a renderer on the null device and the popup layer, in that order, because the panels receive
// pointers to the scene renderer, the main camera and the factory. Time moves only through fixed
// steps, so lap and pause lengths are counted in frames. The helpers find a panel's runner through
// its movement component, and the tests compare its angle, velocity, jump flag and painted share.
constexpr float DT = 1.0f / 120.0f;
constexpr float TWO_PI = 2 * std::numbers::pi_v<float>;

class TutorialControllerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The state stack and the clock are shared by the whole process, so both start afresh
        // before a world exists that could read them.
        GameStateManager::ClearStateStack();
        engine::Time::Reset(DT);
        mWorld = std::make_unique<engine::World>();
        mWorld->Input().SetScreen({1080, 1920}, 420);
        mContext = std::make_unique<GameContext>(*mWorld);
        mRenderer = std::make_unique<engine::Renderer2D>(mDevice);
        mSceneRenderer = std::make_unique<engine::SceneRenderer>(*mRenderer);
        mLayer = BuildPopupLayer(*mWorld, mWorld->Layers().Add("Popups", 20));
        mTutorial = BuildTutorialPopup(
            mLayer, {mSceneRenderer.get(), &mContext->MainCamera(), &mContext->GetFactory()});
    }
    void TearDown() override
    {
        // The popup's objects and the panels' worlds go first, and FreeDestroyed runs while the
        // context still lives, because the controllers were given pointers to its camera and
        // factory.
        mWorld->Destroy(&mLayer.Root());
        DestroyTutorialPopupWorld(*mWorld, mTutorial);
        mWorld->FreeDestroyed();
        mContext.reset();
        mWorld.reset();
        GameStateManager::ClearStateStack();
    }

    // Each step lasts 1/120 s, so 120 frames make one second of game time.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            mWorld->RunFrame(DT);
    }
    TutorialController& Panel(std::size_t i) { return *mTutorial.Controllers[i]; }
    /// The runner of a panel: the one entity with a movement component.
    float RunnerAngle(TutorialController& panel)
    {
        Scene& scene = panel.GetScene();
        auto& movement = scene.GetComponent<MovementComponent>();
        // The other entities of a panel carry no movement component, so index 0 must be the
        // runner. A closed panel has no entities, so this helper works only while the popup is
        // open.
        EXPECT_EQ(int(movement.GetComponentCount().Id), 1);
        const Entity runner = movement.GetOwner(MovementComponent::Index{0});
        auto& positions = scene.GetComponent<PositionComponent>();
        // The x of a position is the angle round the track in radians.
        return positions.mPositions[positions.GetComponentIndex(runner)].x;
    }
    // Reads 1 while the runner runs and 0 while it stands between laps, which is how the tests
    // notice the end of a lap. Like RunnerAngle it needs an open panel.
    float RunnerVelocity(TutorialController& panel)
    {
        auto& movement = panel.GetScene().GetComponent<MovementComponent>();
        return movement.mPerimeterVelocities[MovementComponent::Index{0}];
    }
    bool JumpRequested(TutorialController& panel)
    {
        Scene& scene = panel.GetScene();
        auto& jumps = scene.GetComponent<JumpComponent>();
        const Entity runner = scene.GetComponent<MovementComponent>().GetOwner(MovementComponent::Index{0});
        // The index is looked up by entity, since a component's slot for the runner need not match
        // its slot in the movement component.
        return HasFlag(jumps.mJumpInfo[jumps.GetComponentIndex(runner)], JumpInfo::IsRequested);
    }
    int EntityCount(TutorialController& panel)
    {
        // Capacity minus free slots gives the entities in use.
        return Config::MAX_ENTITIES - panel.GetScene().GetEntityManager().GetAvailableEntityCount();
    }

    // Members are destroyed in reverse order, so the device outlives the renderer that draws on
    // it, and the renderer outlives the scene renderer.
    engine::NullRenderDevice mDevice;
    std::unique_ptr<engine::Renderer2D> mRenderer;
    std::unique_ptr<engine::SceneRenderer> mSceneRenderer;
    std::unique_ptr<engine::World> mWorld;
    std::unique_ptr<GameContext> mContext;
    PopupLayer mLayer;
    TutorialPopupLayout mTutorial;
};
} // namespace

TEST(TutorialControllerCamera, WiderThanTallSeesTheUnitSquareTallerStretchesByTheAspect)
{
    struct Case
    {
        Vec2 panel;
        float size;
    };
    // A panel taller than wide gets height / width: 450 / 300 = 1.5 and 800 / 200 = 4. Wider ones
    // stay at 1, and so does an empty panel, where the division would have no meaning.
    const Case cases[] = {{{400, 300}, 1}, {{300, 300}, 1}, {{300, 450}, 1.5f}, {{200, 800}, 4}, {{0, 0}, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TutorialController::ElementsCameraSize(c.panel), c.size)
            << c.panel.x << "x" << c.panel.y;
}

TEST_F(TutorialControllerTest, OpeningSetsEachPanelUpWithTexturesInScreenPixels)
{
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Panel(i).IsSetUp()) << "nothing is built before the first opening";
    mLayer.manager->OpenPopup(Popup::Tutorial);

    // One entity in each panel is the runner, so the second panel holds one more and the third two
    // more.
    const int expectedEntities[] = {1, 2, 3};
    for (std::size_t i = 0; i < 3; ++i)
    {
        TutorialController& panel = Panel(i);
        ASSERT_TRUE(panel.IsSetUp());
        const Vec2 pixels = panel.GetRequiredOffscreenTextureSize();
        EXPECT_NEAR(pixels.x, 306 * mLayer.canvas->ScaleFactor(), 0.01f);
        // The description is read back from the device, which checks the texture really created
        // and not just the size the panel asked for.
        const engine::TextureDesc& complete =
            mDevice.GetTextureDesc(mDevice.GetRenderTargetTexture(panel.CompleteTexture()));
        const engine::TextureDesc& track =
            mDevice.GetTextureDesc(mDevice.GetRenderTargetTexture(panel.LevelShapeTexture()));
        EXPECT_EQ(complete.Width, int(std::lround(pixels.x)));
        EXPECT_EQ(complete.Height, int(std::lround(pixels.y)));
        // The track's texture is a square on the panel's shorter side.
        EXPECT_EQ(track.Width, std::min(complete.Width, complete.Height));
        EXPECT_EQ(track.Width, track.Height);
        EXPECT_EQ(complete.Filter, engine::TextureFilter::Point);
        EXPECT_EQ(track.Filter, engine::TextureFilter::Point);
        // Both ends of the chain must meet in one texture: the elements camera draws into it and
        // the popup's image shows it.
        EXPECT_EQ(panel.mTargetImage->Texture(), mDevice.GetRenderTargetTexture(panel.CompleteTexture()));
        EXPECT_EQ(panel.mElementsCamera->mCamera.Target, panel.CompleteTexture());
        EXPECT_FLOAT_EQ(panel.Shape().Radius(), TutorialController::TRACK_RADIUS);
        EXPECT_EQ(EntityCount(panel), expectedEntities[i]);
    }
    // The game's camera sees the figures' layer (the title's demonstration lives there), so the
    // panels' worlds stand far outside its view.
    const engine::Camera& game = mContext->MainCamera().mCamera;
    const float reach = game.OrthographicSize * 4; // wider than any screen's half-width
    for (std::size_t i = 0; i < tutorial_layout::PANEL_COUNT; ++i)
    {
        const engine::SceneObject* root = mWorld->Find("TutorialPanel" + std::to_string(i + 1));
        ASSERT_NE(root, nullptr);
        EXPECT_GT(std::abs(root->GetTransform().WorldPosition().x - game.Position.x), reach);
    }
}

TEST_F(TutorialControllerTest, ScriptTwoHoldsItsJumpOverItsRangeAndReplaysOneSecondAfterEachLap)
{
    mLayer.manager->OpenPopup(Popup::Tutorial);
    TutorialController& panel = Panel(1);
    const float start = TUTORIAL_RUNNER_ANGLE;
    bool jumped = false, lapped = false;
    float previous = RunnerAngle(panel);
    // One lap at one radian per second is a little over six seconds.
    for (int frame = 0; frame < 120 * 8 && !lapped; ++frame)
    {
        // The loop allows 960 frames, while a lap of 2π radians at one radian per second needs
        // about 754, so a runner that never stops ends in the assertion below and not in an
        // endless loop.
        Frames(1);
        const float angle = RunnerAngle(panel);
        EXPECT_EQ(JumpRequested(panel), TutorialSystem::IsPositionInJumpRange(angle, TutorialScript2::JUMP))
            << angle;
        jumped = jumped || JumpRequested(panel);
        lapped = RunnerVelocity(panel) == 0;
        if (!lapped)
        {
            // Adding a full turn before fmod handles the seam: a step from 6.28 to 0.005 gives
            // about 0.008 instead of a negative number. A frame without movement gives 0 and
            // fails.
            EXPECT_GT(std::fmod(angle - previous + TWO_PI, TWO_PI), 0.0f);
        }
        previous = angle;
    }
    ASSERT_TRUE(lapped) << "the runner should stop after one lap";
    EXPECT_TRUE(jumped);
    // Steps of 1/120 radian do not add up to exactly 2π, so this match shows that the runner is
    // put back on its start angle.
    EXPECT_FLOAT_EQ(RunnerAngle(panel), start);
    // Everything but the stretch flown over is painted.
    EXPECT_GT(panel.Progress().TotalFillPercentage(), 0.9f);
    // The upper bound proves that the jump left a gap in the paint.
    EXPECT_LT(panel.Progress().TotalFillPercentage(), 0.99f);

    // 110 frames are about 0.92 s; the 12 that follow bring the pause to about 1.02 s, just past
    // its end.
    Frames(110); // still inside the second
    EXPECT_EQ(RunnerVelocity(panel), 0);
    EXPECT_FLOAT_EQ(RunnerAngle(panel), start);
    Frames(12);
    EXPECT_EQ(RunnerVelocity(panel), 1);
    // The runner has painted a few steps of about 0.008 radian again by now, roughly half a
    // percent of the circle, hence a small bound and not zero.
    Frames(2);
    EXPECT_LT(panel.Progress().TotalFillPercentage(), 0.01f) << "the replay empties the track";
    EXPECT_GT(RunnerAngle(panel), start);
}

TEST_F(TutorialControllerTest, AStateChangeDuringThePauseKeepsTheRunnerStandingUntilReopened)
{
    mLayer.manager->OpenPopup(Popup::Tutorial);
    TutorialController& panel = Panel(0);
    for (int frame = 0; frame < 120 * 8 && RunnerVelocity(panel) != 0; ++frame)
        Frames(1);
    ASSERT_EQ(RunnerVelocity(panel), 0);
    // Script 1 never jumps: the lap paints the whole track.
    EXPECT_FLOAT_EQ(RunnerAngle(panel), TUTORIAL_RUNNER_ANGLE);
    EXPECT_FLOAT_EQ(panel.Progress().TotalFillPercentage(), 1.0f);
    // The loop above ended on the frame the runner stopped, so this change falls inside the
    // one-second pause, while the replay is still waiting.
    GameStateManager::PushState(GameState::Title);
    // Two seconds are twice the pause, so a replay that had survived the change would have started
    // by now.
    Frames(240);
    EXPECT_EQ(RunnerVelocity(panel), 0);
    EXPECT_FLOAT_EQ(RunnerAngle(panel), TUTORIAL_RUNNER_ANGLE);
    EXPECT_FLOAT_EQ(panel.Progress().TotalFillPercentage(), 1.0f) << "the dropped replay never emptied it";

    mLayer.manager->ClosePopup();
    mLayer.manager->OpenPopup(Popup::Tutorial);
    // No frame has run since the reopening: opening the popup itself sets the runner going.
    EXPECT_EQ(RunnerVelocity(panel), 1);
}

TEST_F(TutorialControllerTest, ClosingDestroysTheFiguresAndReopeningStartsFromTheFirstFrame)
{
    mLayer.manager->OpenPopup(Popup::Tutorial);
    std::array<float, 3> firstAngles{};
    for (std::size_t i = 0; i < 3; ++i)
        firstAngles[i] = RunnerAngle(Panel(i));
    const std::size_t objectsWhileOpen = mWorld->ObjectCount();
    // 2.5 seconds take the runners well into their first lap, so the angles and paint compared
    // after reopening differ from those reached here.
    Frames(300);

    mLayer.manager->ClosePopup();
    // Checked before another frame runs, so closing itself must remove the entities.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(EntityCount(Panel(i)), 0) << i;
    EXPECT_LT(mWorld->ObjectCount(), objectsWhileOpen) << "the figures' objects go with their entities";
    Frames(10);

    mLayer.manager->OpenPopup(Popup::Tutorial);
    const int expectedEntities[] = {1, 2, 3};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(EntityCount(Panel(i)), expectedEntities[i]);
        EXPECT_FLOAT_EQ(RunnerAngle(Panel(i)), firstAngles[i]);
        EXPECT_LT(Panel(i).Progress().TotalFillPercentage(), 0.01f);
    }
    // An equal count shows that reopening neither leaves old objects behind nor builds the panel's
    // lasting parts twice.
    EXPECT_EQ(mWorld->ObjectCount(), objectsWhileOpen);
}

TEST_F(TutorialControllerTest, ARunningPanelAllocatesNothingPerFrameOnceWarm)
{
    mLayer.manager->OpenPopup(Popup::Tutorial);
    // One whole lap and its replay warm every buffer that grows to its largest size once; the
    // replay's own timed step is the only allocation of a lap.
    Frames(1000);
    // A lap of about 754 frames and a pause of 120 end near frame 874, so the second lap is some
    // 126 frames old. The 500 updates below reach about frame 626 of it, short of the next timed
    // step.
    ASSERT_EQ(RunnerVelocity(Panel(0)), 1) << "the second lap is under way";
    test_support::AllocationCounter counter;
    // Most of the second lap: running, painting across the seam, the jumps of scripts 2 and 3.
    for (int i = 0; i < 500; ++i)
    {
        mDevice.BeginFrame(); // as every real frame does; the null device keeps one frame's draw log
        // Calling the panels directly keeps the rest of the world's frame out of the count.
        for (TutorialController* panel : mTutorial.Controllers)
            panel->Update();
    }
    EXPECT_EQ(counter.Stop(), 0);
}
