// The jump state machine frame by frame, with the runner's systems in their game order. The test
// holds and releases the jump itself (the runner has no input component here).

#include "simulation/jump_system.h"

#include "simulation_test_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

namespace
{
// Records on which frame each jump event of the scene was raised.
struct JumpLog
{
    explicit JumpLog(SimulationTestScene& sim) : mSim(sim)
    {
        mConnections += sim.jumpSystem->OnJump.Add([this](Entity) { jumps.push_back(frame); });
        mConnections += sim.jumpSystem->OnGrounded.Add([this](Entity) { landings.push_back(frame); });
    }
    void Run(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            ++frame;
            mSim.scene.RunFrame();
        }
    }

    SimulationTestScene& mSim;
    int frame = 0;
    std::vector<int> jumps;
    std::vector<int> landings;
    engine::EventConnections mConnections;
};
} // namespace

TEST(JumpSystem, FirstLandingIsDetectedTheFrameAfterTouchingTheRim)
{
    SimulationTestScene sim;
    JumpLog log(sim);
    const Entity runner = sim.CreateRunner(4.712389f);
    EXPECT_EQ(sim.Flags(runner), JumpInfo::None) << "a new jumper must land before it may jump";
    log.Run(); // physics puts it on the rim
    EXPECT_TRUE(sim.IsGrounded(runner));
    EXPECT_FALSE(HasFlag(sim.Flags(runner), JumpInfo::IsAllowed));
    log.Run(); // the jump system sees the landing
    EXPECT_TRUE(HasFlag(sim.Flags(runner), JumpInfo::IsAllowed));
    EXPECT_EQ(log.landings, std::vector<int>{2});
    log.Run(30); // standing still raises nothing more
    EXPECT_EQ(log.landings, std::vector<int>{2});
}

TEST(JumpSystem, OnlyAFreshPressWhileAllowedLaunches)
{
    SimulationTestScene sim;
    JumpLog log(sim);
    const Entity runner = sim.CreateRunner(4.712389f);

    // Pressed in the frame the landing is detected: IsAllowed is still clear at the launch step...
    log.Run();
    sim.SetRequested(runner, true);
    log.Run();
    EXPECT_TRUE(log.jumps.empty());
    // ...and holding on is no fresh press.
    log.Run(20);
    EXPECT_TRUE(log.jumps.empty());
    EXPECT_TRUE(sim.IsGrounded(runner));

    // Release, press again: launch in that very frame with the full jump velocity.
    sim.SetRequested(runner, false);
    log.Run();
    sim.SetRequested(runner, true);
    log.Run();
    ASSERT_EQ(log.jumps, std::vector<int>{log.frame});
    EXPECT_FALSE(HasFlag(sim.Flags(runner), JumpInfo::IsAllowed));
    EXPECT_NEAR(sim.VerticalVelocity(runner), -20.0f + 20.0f * SimulationTestScene::TICK, 1e-4f);

    // A second press in the air does nothing.
    sim.SetRequested(runner, false);
    log.Run(5);
    sim.SetRequested(runner, true);
    log.Run(5);
    EXPECT_EQ(log.jumps.size(), 1u);
}

TEST(JumpSystem, HeldPressThroughALandingDoesNotJumpAgain)
{
    SimulationTestScene sim;
    JumpLog log(sim);
    const Entity runner = sim.CreateRunner(4.712389f);
    ASSERT_TRUE(sim.RunUntilAllowed(runner));
    sim.SetRequested(runner, true);
    log.Run(600); // a full jump takes about 240 frames
    EXPECT_EQ(log.jumps.size(), 1u);
    EXPECT_EQ(log.landings.size(), 2u) << "the first landing and the one after the jump";
    EXPECT_TRUE(sim.IsGrounded(runner));
    EXPECT_TRUE(HasFlag(sim.Flags(runner), JumpInfo::IsAllowed));
}

TEST(JumpSystem, ReleaseCutsTheUpwardSpeedToTheTerminationVelocity)
{
    struct Case
    {
        float terminationVelocity;
        int heldFrames;         // frames held before the release, counting the launch frame
        float expectedVelocity; // after the release frame's jump step
    };
    // With the default constants (g_up = g_down = 20) the velocity after the release frame is the
    // capped value plus one frame of gravity.
    const float g = 20.0f * SimulationTestScene::TICK;
    const Case cases[] = {
        {0.0f, 1, 0.0f},                 // stops rising at once
        {5.0f, 1, -5.0f},                // rising faster than tv: cut to tv
        {19.0f, 30, -20.0f + 30.0f * g}, // already slower than tv: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.terminationVelocity);
        SimulationTestScene sim;
        Gld::Jump jump;
        jump.terminationVelocity = c.terminationVelocity;
        const Entity runner = sim.CreateRunner(4.712389f, jump);
        ASSERT_TRUE(sim.RunUntilAllowed(runner));
        sim.SetRequested(runner, true);
        for (int i = 0; i < c.heldFrames; ++i)
            sim.scene.RunFrame();
        sim.SetRequested(runner, false);
        sim.scene.RunFrame();
        EXPECT_NEAR(sim.VerticalVelocity(runner), c.expectedVelocity + g, 1e-3f);
    }
}

TEST(JumpSystem, ReleaseWhileFallingChangesNothing)
{
    SimulationTestScene sim;
    const Entity runner = sim.CreateRunner(4.712389f);
    ASSERT_TRUE(sim.RunUntilAllowed(runner));
    sim.SetRequested(runner, true);
    for (int i = 0; i < 150; ++i) // past the apex
        sim.scene.RunFrame();
    const float falling = sim.VerticalVelocity(runner);
    ASSERT_GT(falling, 0.0f);
    sim.SetRequested(runner, false);
    sim.scene.RunFrame();
    EXPECT_NEAR(sim.VerticalVelocity(runner), falling + 20.0f * SimulationTestScene::TICK, 1e-4f);
}

TEST(JumpSystem, FullJumpFromTheDefaultConstantsAt120Hz)
{
    // Defaults: maxHeight 10, 1 s up and 1 s down.
    const Gld::Jump jump;
    EXPECT_FLOAT_EQ(jump.GetRaiseGravity(), 20.0f);
    EXPECT_FLOAT_EQ(jump.GetFallGravity(), 20.0f);
    EXPECT_FLOAT_EQ(jump.GetJumpVelocity(), 20.0f);

    SimulationTestScene sim;
    JumpLog log(sim);
    const Entity runner = sim.CreateRunner(4.712389f, jump);
    ASSERT_TRUE(sim.RunUntilAllowed(runner));
    log.frame = 0;
    log.landings.clear();
    sim.SetRequested(runner, true);

    float maxHeight = 0.0f;
    int apexFrame = 0;
    int groundedFrame = 0;
    for (int frame = 1; frame <= 400 && groundedFrame == 0; ++frame)
    {
        log.Run();
        if (sim.Height(runner) > maxHeight)
        {
            maxHeight = sim.Height(runner);
            apexFrame = frame;
        }
        if (frame > 1 && sim.IsGrounded(runner))
            groundedFrame = frame;
    }
    ASSERT_EQ(log.jumps, std::vector<int>{1});
    // Velocity-first integration loses a little height against the continuous 10.
    EXPECT_NEAR(maxHeight, 10.0f, 0.1f);
    EXPECT_NEAR(float(apexFrame) * SimulationTestScene::TICK, 1.0f, 0.02f);
    EXPECT_NEAR(float(groundedFrame) * SimulationTestScene::TICK, 2.0f, 0.03f);
    // The landing is reported the frame after the runner is back on the rim.
    log.Run();
    EXPECT_EQ(log.landings, std::vector<int>{groundedFrame + 1});
}

TEST(JumpSystem, BouncerRestsItsDelayOnTheGroundBetweenJumps)
{
    struct Case
    {
        float delay;
        int expectedFrames; // from the detected landing to the next launch
        int tolerance;
    };
    const Case cases[] = {
        {0.0f, 1, 0},   // jumps again one frame after the landing is detected
        {0.35f, 42, 1}, // 0.35 s at 120 Hz
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        SimulationTestScene sim;
        JumpLog log(sim);
        Gld::Jump jump;
        jump.maxHeight = 2.0f;
        jump.timeToApex = 0.25f;
        jump.timeToGround = 0.25f;
        jump.jumpDelayInterval = c.delay;
        const Entity bouncer = sim.CreateBouncer(1.0f, jump);
        log.Run(600);
        ASSERT_GE(log.jumps.size(), 2u);
        ASSERT_GE(log.landings.size(), 2u);
        // Every jump follows a landing by the delay; the request is held in the air, so each jump
        // reaches full height and lasts about 0.5 s.
        for (std::size_t k = 0; k < std::min(log.jumps.size(), log.landings.size()); ++k)
            EXPECT_NEAR(log.jumps[k] - log.landings[k], c.expectedFrames, c.tolerance) << "jump " << k;
        EXPECT_NEAR(log.landings[1] - log.jumps[0], 61, 2);
        (void)bouncer;
    }
}
