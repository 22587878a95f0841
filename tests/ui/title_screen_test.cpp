// The title screen in the game world: taps through InputManager, the level-map button through the
// event system, the first-activation queue, the demonstration and stored progress brought into range.

#include "screens_fixture.h"

#include "engine/ui/text.h"
#include "game/level_data.h"
#include "game/notification_controller.h"
#include "geometry/level_shape.h"
#include "simulation/level_progress.h"
#include "simulation/movement_component.h"
#include "simulation/physics_component.h"
#include "simulation/position_component.h"
#include "simulation/tutorial_input_component.h"
#include "simulation/tutorial_revolution_component.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway;

namespace
{
/// Counts how often the queue asks it; never has anything to show.
class CountingController final : public NotificationController
{
  public:
    int Asked = 0;
    bool Show(NotificationCallback) override
    {
        // The callback goes unused and the count is the only effect, so a test can tell how often
        // the queue ran without anything appearing over the title.
        ++Asked;
        return false;
    }
};

class TitleScreenTest : public test::ScreensFixture
{
};

// Halfway up the 1920 pixel height that the band test passes on; the first test needs this point
// to be free of controls.
constexpr engine::Vec2 TRACK_CENTRE{540, 960};
} // namespace

TEST_F(TitleScreenTest, ATapOutsideTheControlsStartsARegularRunOfTheCurrentLevelOnlyOnTheTitle)
{
    // The title gets two frames to come up, and the events recorded meanwhile are taken out, so
    // the count below covers the tap alone.
    Frames(2);
    TakeEvents();
    Tap(TRACK_CENTRE);
    EXPECT_EQ(CountOf("play"), 1);
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::InGame);
    EXPECT_TRUE(Saw("started:New"));

    // Same point, same gesture: only the game state differs from the first tap, so a count of 2
    // would mean that the state is not consulted.
    Tap(TRACK_CENTRE);
    EXPECT_EQ(CountOf("play"), 1) << "taps during a run are jumps, not plays";
}

TEST_F(TitleScreenTest, TheLevelMapButtonOpensTheSelectorWithoutStartingTheGame)
{
    // The test supplies the reaction to the button itself, so the state reached at the end also
    // proves that the click got through to this event.
    mTitle.Screen->OnLevelSelectButtonClicked.Add(
        [] { GameStateManager::PushState(GameState::LevelSelection); });
    Frames(2);
    TakeEvents();
    Tap(ScreenCentre(mTitle.LevelMapButton->Owner()));
    EXPECT_TRUE(Saw("click:titleScreen:levelSelectButton"));
    EXPECT_FALSE(Saw("play")) << "a touch that began over a control is no click";
    EXPECT_EQ(GameStateManager::GetTopLevelState(), GameState::LevelSelection);
    // The title's own controls must make way while the selector lies on top of it.
    EXPECT_FALSE(mTitle.Screen->mPlayButtonObject->ActiveSelf());
    EXPECT_FALSE(mTitle.Screen->mBestLevelPanel->Owner().ActiveSelf());
}

TEST_F(TitleScreenTest, ReturningFromTheSelectorRebuildsTheDemonstrationButRunsTheQueueOnlyOnce)
{
    CountingController controller;
    mTitle.Screen->SetNotificationControllers({&controller});
    int activations = 0;
    mTitle.Screen->OnTitleScreenActivated.Add([&] { ++activations; });
    Frames(3);
    EXPECT_EQ(controller.Asked, 1);
    EXPECT_EQ(EntityCount(), 3) << "the runner and two obstacles";
    EXPECT_FLOAT_EQ(mContext->Shape().Radius(), TitleScreen::TITLE_LEVEL_RADIUS);

    // Emptying the world while the selector is open makes the check meaningful: the three entities
    // found after the return can only come from a rebuild, not from the first demonstration left
    // standing.
    GameStateManager::PushState(GameState::LevelSelection);
    mContext->GetScene().GetEntityManager().DestroyAllEntities();
    GameStateManager::PopState();
    Frames(3);
    // Coming back counts as no new activation, so both the event and the notification queue stay
    // at one.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(EntityCount(), 3);
    EXPECT_TRUE(mTitle.Screen->mPlayButtonObject->ActiveSelf());
    EXPECT_EQ(controller.Asked, 1);
}

TEST_F(TitleScreenTest, TheBestLevelShowsOneMoreAndFollowsEveryChange)
{
    // The best level is stored from zero and shown from one, and the text must be right before any
    // change has been made.
    EXPECT_EQ(mTitle.Screen->mBestLevelText->GetText(), std::to_string(ProfileState::BestLevel() + 1));
    // The game completed: the best level is the count, and the last level is shown, not one more.
    const int count = LevelData::Instance().LevelCount();
    // With fewer than two levels, count - 2 would be negative and the first cases would overlap.
    ASSERT_GE(count, 2);
    // With 120 levels the cases read 0 → 1, 118 → 119, 119 → 120 and 120 → 120; only the last one
    // departs from adding one.
    const std::pair<int, int> cases[] = {{0, 1}, {count - 2, count - 1}, {count - 1, count}, {count, count}};
    for (auto [best, shown] : cases)
    {
        ProfileState::SetBestLevel(best);
        // No frame runs between the change and this check, so the label has to follow the change
        // itself and not a later update.
        EXPECT_EQ(mTitle.Screen->mBestLevelText->GetText(), std::to_string(shown)) << best;
    }
}

TEST_F(TitleScreenTest, StoredProgressFromABuildWithMoreLevelsIsBroughtIntoRange)
{
    struct Case
    {
        int current, best, expectedCurrent, expectedBest;
    };
    // For 120 levels the current level is an index and ends at 119, while the best level may reach
    // 120. That is why 150 and 130 come back as two different limits.
    const Case cases[] = {
        {150, 130, 119, 120}, // beyond the end
        {119, 120, 119, 120}, // the game completed: best equal to the count stays
        {4, 9, 4, 9},         // in range
        {-5, -2, 0, 0},       // negative: a hand-edited save
    };
    for (const Case& c : cases)
    {
        ProfileState::SetCurrentLevel(c.current);
        ProfileState::SetBestLevel(c.best);
        // The level count is passed in, so the table holds however many levels the game data
        // contains.
        TitleScreen::RevertStateOvercome(120);
        EXPECT_EQ(ProfileState::CurrentLevel(), c.expectedCurrent) << c.current;
        EXPECT_EQ(ProfileState::BestLevel(), c.expectedBest) << c.best;
    }
}

TEST_F(TitleScreenTest, TheWorldSitsInTheMiddleBandSnappedDownToAWholePixel)
{
    struct Case
    {
        float bottom, top, cameraSize, screenHeight;
    };
    const Case cases[] = {{0.34f, 0.70f, 16.0f / 9.0f, 1920},
                          {0.34f, 0.70f, 4.0f / 3.0f, 1440},
                          {0.2f, 0.4f, 21.0f / 9.0f, 2520},
                          {0.5f, 0.5f, 1.0f, 1000}};
    for (const Case& c : cases)
    {
        // The band edges are shares of the screen height, and the camera shows from -cameraSize to
        // +cameraSize. The band's middle is therefore (bottom + top) / 2 of 2 * cameraSize, less
        // cameraSize. The first case gives 1.04 * 1.778 - 1.778, about 0.0711.
        const float exact = (c.bottom + c.top) * c.cameraSize - c.cameraSize;
        // One pixel in world units. In the first case it is about 0.00185, so the exact middle
        // lies at 38.4 pixels and the snapped one at 38.
        const float pixel = 2 * c.cameraSize / c.screenHeight;
        const float y = TitleScreen::WorldPositionForBand(c.bottom, c.top, c.cameraSize, c.screenHeight);
        // The three checks together pin the result: not above the exact middle, less than a pixel
        // below it, and on a whole pixel. The small allowances absorb float rounding.
        EXPECT_LE(y, exact + 1e-6f);
        EXPECT_LT(exact - y, pixel);
        EXPECT_NEAR(std::round(y / pixel), y / pixel, 1e-3f);
    }
    // The second half checks that the screen really applies the function to the level root, using
    // the fixture's own camera size.
    const float cameraSize = mContext->MainCamera().mCamera.OrthographicSize;
    EXPECT_FLOAT_EQ(
        mContext->LevelRoot().GetTransform().LocalPosition().y,
        TitleScreen::WorldPositionForBand(TITLE_MIDDLE_BOTTOM, TITLE_MIDDLE_TOP, cameraSize, 1920));
}

TEST_F(TitleScreenTest, TheDemonstrationRunnerJumpsItsObstaclesLapsAndSetsOffAgainASecondLater)
{
    Frames(3);
    Scene& scene = mContext->GetScene();
    auto& inputs = scene.GetComponent<TutorialInputComponent>();
    ASSERT_EQ(inputs.GetComponentCount().Id, 1);
    const Entity runner = inputs.GetOwner(TutorialInputComponent::Index{0});
    auto& positions = scene.GetComponent<PositionComponent>();
    auto& physics = scene.GetComponent<PhysicsComponent>();
    auto& movements = scene.GetComponent<MovementComponent>();
    // The component index is looked up at every call, so the reading follows the entity and does
    // not depend on a slot remembered from earlier.
    const auto angle = [&] { return positions.mPositions[positions.GetComponentIndex(runner)].x; };
    auto& revolutions = scene.GetComponent<TutorialRevolutionComponent>();
    const float start = revolutions.mEndingPositions[revolutions.GetComponentIndex(runner)];
    EXPECT_FLOAT_EQ(start, 3.5342917f) << "202.5 degrees";

    // Around the lap: it leaves the ground in both jump ranges and stops on its start angle.
    bool airborne = false, stopped = false;
    // The limit of 1200 frames turns a lap that does not end into a failed assertion instead of an
    // endless loop.
    for (int frame = 0; frame < 120 * 10 && !stopped; ++frame)
    {
        Frames(1);
        // Once set, the flag stays set, since the runner is back on the ground by the time the
        // loop ends.
        airborne = airborne || !physics.mIsGrounded[physics.GetComponentIndex(runner)];
        stopped = movements.mPerimeterVelocities[movements.GetComponentIndex(runner)] == 0;
    }
    ASSERT_TRUE(stopped) << "the lap never completed";
    EXPECT_TRUE(airborne);
    EXPECT_FLOAT_EQ(angle(), start);
    // The fill has to be read now, because the replay checked below empties the track.
    const float painted = mContext->Progress().TotalFillPercentage();
    EXPECT_GT(painted, 0.7f);
    EXPECT_LT(painted, 1.0f) << "the jumps leave gaps";

    // Half a second and then 0.6 more lie on either side of the one-second pause: at 0.5 the
    // runner must still rest, at 1.1 it must be running.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(angle(), start) << "it waits a second";
    Seconds(0.6f);
    EXPECT_GT(movements.mPerimeterVelocities[movements.GetComponentIndex(runner)], 0);
    EXPECT_LT(mContext->Progress().TotalFillPercentage(), 0.1f) << "the track was emptied";
}

TEST_F(TitleScreenTest, AScreenChangeDuringTheReplayPauseDropsTheReplay)
{
    Frames(3);
    Scene& scene = mContext->GetScene();
    auto& movements = scene.GetComponent<MovementComponent>();
    const Entity runner =
        scene.GetComponent<TutorialInputComponent>().GetOwner(TutorialInputComponent::Index{0});
    const auto velocity = [&] { return movements.mPerimeterVelocities[movements.GetComponentIndex(runner)]; };
    // The runner coming to rest marks the start of the pause, which is the moment the screen
    // change has to hit.
    ASSERT_TRUE(RunUntil([&] { return velocity() == 0; }, 10));
    // An overlay that keeps the demonstration's entities (the level selector is pushed over the title).
    GameStateManager::PushState(GameState::LevelSelection);
    // Two seconds is well past the one-second pause, so a replay still pending would have set the
    // runner moving by now.
    Seconds(2);
    EXPECT_EQ(velocity(), 0) << "the pending replay was dropped";
}
