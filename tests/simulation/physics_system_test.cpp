/*
 * Checks a PhysicsSystem step: which of two gravities applies, in which order velocity and radius
 * change, and when a body counts as grounded. Positive velocity points outwards to the rim, so
 * falling increases the radius in y and rising has a negative velocity. Tests write gravities and
 * velocities into the stores and run only this system, so no other one alters the result.
 */
#include "simulation/physics_system.h"

#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

namespace
{
// The jump component supplies the termination velocity; a body without it is treated as having 0.
Entity CreateBody(SimulationTestScene& sim, bool withJump)
{
    return withJump ? EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>(),
                                                                          TypeId::Of<PhysicsComponent>(),
                                                                          TypeId::Of<JumpComponent>()})
                    : EntityUtils::CreateEntityWithComponents(
                          sim.scene, {TypeId::Of<PositionComponent>(), TypeId::Of<PhysicsComponent>()});
}
} // namespace

TEST(PhysicsSystem, GravityIsChosenFromTheVelocityBeforeTheUpdate)
{
    struct Case
    {
        float velocity;
        float terminationVelocity;
        bool hasJump;
        bool expectRaise;
    };
    // The raise gravity applies while velocity ≤ −tv. With tv 5, −5 qualifies but −4 does not, so
    // gravity 7 gives −4 + 7 / 120, about −3.942. In the row without a jump component the 5 is
    // never written to a store, and −1 ≤ 0 holds.
    const Case cases[] = {
        {-10.0f, 5.0f, true, true}, // rising faster than tv
        {-5.0f, 5.0f, true, true},  // exactly tv still rises
        {-4.0f, 5.0f, true, false}, // slower than tv: the fall gravity takes over
        {-1.0f, 5.0f, false, true}, // no jump component: tv = 0
        {0.0f, 0.0f, false, true},  // at rest counts as "at most −0"
        {1.0f, 0.0f, true, false},  // falling
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "v " << c.velocity << " tv " << c.terminationVelocity);
        SimulationTestScene sim;
        const Entity e = CreateBody(sim, c.hasJump);
        const auto p = sim.physics->GetComponentIndex(e);
        sim.physics->mRaiseGravities[p] = 3.0f;
        sim.physics->mFallGravities[p] = 7.0f;
        sim.physics->mVerticalVelocities[p] = c.velocity;
        if (c.hasJump)
            sim.jumps->mJumpTerminationVelocity[sim.jumps->GetComponentIndex(e)] = c.terminationVelocity;
        sim.Position(e) = {2.0f, 10.0f};

        PhysicsSystem(sim.scene).RunFrame();

        const float g = c.expectRaise ? 3.0f : 7.0f;
        // The radius moves by the velocity already updated in this frame. From −10 with gravity 3
        // the velocity becomes −9.975, so the radius drops by 0.083125; using the old velocity
        // would give 0.083333.
        const float v = c.velocity + g * SimulationTestScene::TICK;
        EXPECT_FLOAT_EQ(sim.physics->mVerticalVelocities[p], v);
        EXPECT_FLOAT_EQ(sim.Position(e).y, 10.0f + v * SimulationTestScene::TICK) << "velocity first";
        EXPECT_EQ(sim.Position(e).x, 2.0f);
    }
}

TEST(PhysicsSystem, GroundedWithinThreeHundredthsOfTheRimInDoublePrecision)
{
    struct Case
    {
        float radius;
        bool expectGrounded;
    };
    // The radius is compared with its sign: −20 is as far from the centre as the rim, but on the
    // other side, and is not grounded.
    const Case cases[] = {
        {20.0f, true},
        {19.975f, true},
        {19.971f, true},
        // 19.97f lies just below 20 − 0.03 in double, though float arithmetic would call it grounded.
        {19.97f, false},
        {19.9f, false},
        {-20.0f, false},
    };
    SimulationTestScene sim(20.0f);
    // Guards the premise of the 19.97 row: if float and double agreed here, that row could no
    // longer tell which of them the system uses.
    ASSERT_TRUE(20.0f - 0.03f <= 19.97f) << "the float comparison would disagree";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radius);
        const Entity e = CreateBody(sim, false);
        const auto p = sim.physics->GetComponentIndex(e);
        // Without gravity the resting body keeps its radius, so the limit is tested on exactly the
        // value in the table.
        sim.physics->mRaiseGravities[p] = 0.0f;
        sim.physics->mFallGravities[p] = 0.0f;
        sim.Position(e) = {0.0f, c.radius};
        PhysicsSystem(sim.scene).RunFrame();
        EXPECT_EQ(sim.Position(e).y, c.radius);
        EXPECT_EQ(sim.physics->mIsGrounded[p], c.expectGrounded);
        // The cases share one scene, so the body is removed to keep later runs from stepping it
        // again.
        sim.scene.GetEntityManager().DestroyEntity(e);
    }
}

TEST(PhysicsSystem, TheRimIsAFloorButTheVelocityKeepsGrowing)
{
    SimulationTestScene sim(20.0f);
    const Entity e = CreateBody(sim, false); // gravities 5 by default
    sim.Position(e) = {1.0f, 20.0f};
    PhysicsSystem physics(sim.scene);
    for (int i = 0; i < 120; ++i)
        physics.RunFrame();
    // 120 frames are one second, in which gravity 5 adds 5 to the velocity while the radius is
    // held at 20. Landing does not zero the velocity, so code that starts a jump cannot count on
    // finding 0 here.
    EXPECT_EQ(sim.Position(e).y, 20.0f);
    EXPECT_NEAR(sim.VerticalVelocity(e), 5.0f, 1e-4f);
    EXPECT_TRUE(sim.IsGrounded(e));
}
