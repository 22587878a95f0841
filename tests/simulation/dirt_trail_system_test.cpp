// Dust only while grounded: off in the frame the runner leaves the ground, on in the frame it lands.

#include "simulation/dirt_trail_system.h"

#include "engine/anim/particle_emitter.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

TEST(DirtTrailSystem, EmissionFollowsTheGroundedFlagFrameByFrame)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f);
    engine::ParticleEmitter* dust =
        sim.dirtTrails->mParticleSystems[sim.dirtTrails->GetComponentIndex(runner)];
    ASSERT_NE(dust, nullptr) << "the runner art carries a dust emitter";
    auto& system = sim.scene.GetSystem<DirtTrailSystem>();
    for (const bool grounded : {true, false, false, true, false, true})
    {
        sim.physics->mIsGrounded[sim.physics->GetComponentIndex(runner)] = grounded;
        system.RunFrame();
        EXPECT_EQ(dust->IsEmissionEnabled(), grounded);
    }
}
