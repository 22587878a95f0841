// Lifetimes run down by the frame time; at or below 0 the entity goes, after the loop.

#include "simulation/entity_lifetime_system.h"

#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

// Frames are counted from the first sim.Frame(), and the checks sit on both sides of frame 60,
// where the 0.5 lifetimes run out, so that float rounding in the repeated subtraction cannot
// decide the result.
TEST(EntityLifetimeSystem, EntitiesGoWhenTheirTimeRunsOutAndTheOthersKeepCounting)
{
    ObstacleTestScene sim;
    const float lifetimes[] = {0.0f, 0.5f, 1.0f, 0.5f};
    Entity entities[4];
    for (int i = 0; i < 4; ++i)
    {
        entities[i] = sim.scene.GetEntityManager().CreateEntity();
        const auto l = sim.lifetimes->CreateComponent(entities[i]);
        sim.lifetimes->mLifetimeRemaining[l] = lifetimes[i];
    }
    auto alive = [&](int i) { return sim.scene.GetEntityManager().IsAlive(entities[i]); };
    sim.Frame();
    EXPECT_FALSE(alive(0)) << "a lifetime of 0 ends in the first frame";
    EXPECT_TRUE(alive(1) && alive(2) && alive(3));
    // One frame has already run, so the loop brings the count to 59.
    for (int f = 1; f < 59; ++f)
        sim.Frame();
    EXPECT_TRUE(alive(1) && alive(3));
    sim.Frame();
    sim.Frame();
    EXPECT_FALSE(alive(1));
    EXPECT_FALSE(alive(3)) << "two entities ending in one frame both go";
    EXPECT_TRUE(alive(2));
    // 61 + 61 = 122 frames in all, enough to use up the lifetime of 1.0.
    for (int f = 0; f < 61; ++f)
        sim.Frame();
    EXPECT_FALSE(alive(2));
    EXPECT_EQ(sim.lifetimes->GetCount(), 0);
}
