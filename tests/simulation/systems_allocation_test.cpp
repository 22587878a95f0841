// The runner's systems run every frame: once the scene is set up they must not touch the heap,
// also while events are raised and scene objects are moved.

#include "allocation_counter.h"
#include "engine/scene/world.h"
#include "simulation/input_manager.h"
#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;

TEST(SimulationAllocation, RunFrameOfTheRunnerSystemsAllocatesNothing)
{
    test_support::SimulationTestScene sim;
    engine::World world;
    InputManager& input = world.CreateObject("Input").AddComponent<InputManager>();
    engine::SceneObject& level = world.CreateObject("Level");

    const Entity runner = sim.CreateRunner(4.712389f, {}, 1.5f, true);
    // Entities are tied to scene objects so that the measured frames also include moving those
    // objects.
    sim.positions->SetSceneObject(sim.positions->GetComponentIndex(runner),
                                  world.CreateObject("Runner", &level));
    Gld::Jump bounce;
    bounce.maxHeight = 1.0f;
    bounce.timeToApex = 0.2f;
    bounce.timeToGround = 0.2f;
    // Eight bouncers stand 0.7 rad apart, from 0 to 4.9, and each gets a perimeter velocity so
    // that its scene object has to move too.
    for (int i = 0; i < 8; ++i)
    {
        const Entity bouncer = sim.CreateBouncer(float(i) * 0.7f, bounce);
        sim.positions->SetSceneObject(sim.positions->GetComponentIndex(bouncer),
                                      world.CreateObject("Bouncer", &level));
        sim.movement->mPerimeterVelocities[sim.movement->GetComponentIndex(bouncer)] = -0.5f;
    }
    int jumps = 0, landings = 0, painted = 0;
    engine::EventConnections listening;
    // Connected before the counting starts, so the cost of subscribing is not measured. The
    // handlers only increment integers and add no allocations of their own.
    listening += sim.jumpSystem->OnJump.Add([&](Entity) { ++jumps; });
    listening += sim.jumpSystem->OnGrounded.Add([&](Entity) { ++landings; });
    listening += sim.progress->OnProgress.Add([&](float, float) { ++painted; });

    long allocations = 0;
    for (int frame = 0; frame < 2400; ++frame)
    {
        // Taps of varying length: held for 20 to 80 frames, every 150 frames.
        world.Input().ClearTouches();
        const int phase = frame % 150;
        // Gives 20, 40, 60 and 80 frames in turn, then 20 again: frame 450 is in the fourth cycle,
        // so 20 + 3 * 20 = 80.
        const int held = 20 + (frame / 150) % 4 * 20;
        if (phase == 0)
            world.Input().AddTouch({0, engine::TouchPhase::Began, {500, 500}});
        else if (phase < held)
            world.Input().AddTouch({0, engine::TouchPhase::Stationary, {500, 500}});
        else if (phase == held)
            world.Input().AddTouch({0, engine::TouchPhase::Ended, {500, 500}});
        // Delivers the touches to the input object before the systems run. It stays outside the
        // counter, since the world's own frame is not what is being measured.
        world.RunFrame(test_support::SimulationTestScene::TICK);

        // A new counter for each frame covers just the scene's frame; the totals are added up and
        // checked once after the loop.
        test_support::AllocationCounter counter;
        sim.scene.RunFrame();
        allocations += counter.Stop();
    }
    EXPECT_EQ(allocations, 0);
    // The run exercised what it claims to.
    EXPECT_GT(jumps, 16 + 8);
    // 2400 frames hold 16 taps of 150 frames each, and there are 8 bouncers; the count has to
    // exceed their sum, 24.
    EXPECT_GT(landings, 16 + 8);
    EXPECT_GT(painted, 100);
    EXPECT_EQ(InputManager::Instance(), &input);
}
