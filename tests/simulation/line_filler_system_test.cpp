// Painting by the runner through the real systems: grounded frames paint, airborne ones do not.

#include "simulation/line_filler_system.h"

#include "simulation_test_scene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

TEST(LineFillerSystem, PaintsGroundedFramesAndSkipsTheJump)
{
    SimulationTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f, {}, 1.0f);
    ASSERT_TRUE(sim.RunUntilAllowed(runner));
    ASSERT_EQ(sim.progress->Spans().Count(), 1u);
    const float takeOffAngle = sim.Position(runner).x;
    EXPECT_FLOAT_EQ(sim.progress->Spans()[0].start, 1.0f) << "painting starts where the runner was snapped";
    EXPECT_FLOAT_EQ(sim.progress->Spans()[0].end, takeOffAngle);

    std::vector<std::pair<float, float>> painted;
    engine::EventConnections listening;
    listening += sim.progress->OnProgress.Add([&](float s, float e) { painted.emplace_back(s, e); });

    // The take-off frame and the whole flight paint nothing.
    sim.SetRequested(runner, true);
    float lastAirborne = 0.0f;
    int frames = 0;
    do
    {
        lastAirborne = sim.Position(runner).x;
        sim.scene.RunFrame();
        ++frames;
    } while (!sim.IsGrounded(runner) && frames < 1000);
    ASSERT_GT(frames, 100);

    // The landing frame paints from the last airborne angle to the landing point.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_FLOAT_EQ(painted[0].first, lastAirborne);
    EXPECT_FLOAT_EQ(painted[0].second, sim.Position(runner).x);
    ASSERT_EQ(sim.progress->Spans().Count(), 2u);
    EXPECT_FLOAT_EQ(sim.progress->Spans()[0].end, takeOffAngle);
}

TEST(LineFillerSystem, SnapStartsPaintingFromTheCurrentAngle)
{
    SimulationTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f, {}, 1.0f);
    sim.scene.RunFrame();
    // Moved elsewhere (a revive, a tutorial restart): without a snap this jump would be painted.
    sim.Position(runner).x = 3.0f;
    sim.lineFiller->Snap(runner);
    sim.scene.RunFrame();
    ASSERT_EQ(sim.progress->Spans().Count(), 2u);
    EXPECT_FLOAT_EQ(sim.progress->Spans()[1].start, 3.0f);
}

TEST(LineFillerSystem, ALapOnFootOverTheSeamCompletesTheLevel)
{
    SimulationTestScene sim;
    int completions = 0;
    engine::EventConnections listening;
    listening += sim.progress->OnComplete.Add([&] { ++completions; });
    const Entity runner = sim.CreateRunner(4.712389f, {}, -2.0f); // clockwise this time
    int frames = 0;
    while (completions == 0 && frames < 1000)
    {
        sim.scene.RunFrame();
        ++frames;
    }
    EXPECT_EQ(completions, 1);
    // One turn at 2 rad/s is about 377 frames.
    EXPECT_NEAR(frames, 377, 2);
    EXPECT_EQ(sim.progress->TotalFillPercentage(), 1.0f);
    (void)runner;
}
