/*
 * Checks how MovementSystem advances an angle by the perimeter velocity, how height above the
 * ground changes that speed, and how the angle is kept within one turn. Each case builds its own
 * scene, writes straight into the component stores and runs only a MovementSystem, so nothing else
 * moves the entity. Position holds the angle in x and the signed distance from the centre in y.
 */
#include "simulation/movement_system.h"

#include "geometry/math.h"
#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

namespace
{
struct SpeedCase
{
    const char* name;
    float radiusShare; // r as a share of R
    float jumpFactor;
    bool hasJump;
    float expectedRadPerSecond; // for ω = 1 rad/s
};
} // namespace

TEST(MovementSystem, AirborneSpeedUpFollowsTheJumpFactor)
{
    // The sped-up rows follow 1 + factor · (R / r − 1): at half the radius R / r is 2, so factor
    // 0.5 gives 1.5. Near the centre, where R / r would grow without bound, and past it, where r
    // is negative, the plain angular speed applies.
    const SpeedCase cases[] = {
        {"on the ground", 1.0f, 1.0f, true, 1.0f},
        {"half way up, factor 1 keeps the tangential speed", 0.5f, 1.0f, true, 2.0f},
        {"half way up, factor 0.5", 0.5f, 0.5f, true, 1.5f},
        {"half way up, factor 0 keeps the angular speed", 0.5f, 0.0f, true, 1.0f},
        {"no jump component", 0.5f, 1.0f, false, 1.0f},
        {"at the centre", 0.0f, 1.0f, true, 1.0f},
        {"just inside the centre threshold", 0.00005f / 20.0f, 1.0f, true, 1.0f},
        {"through the centre", -0.5f, 1.0f, true, 1.0f},
    };
    for (const SpeedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulationTestScene sim;
        const Entity e =
            c.hasJump ? EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>(),
                                                                            TypeId::Of<MovementComponent>(),
                                                                            TypeId::Of<JumpComponent>()})
                      : EntityUtils::CreateEntityWithComponents(
                            sim.scene, {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>()});
        if (c.hasJump)
            sim.jumps->mJumpSpeedIncreaseFactor[sim.jumps->GetComponentIndex(e)] = c.jumpFactor;
        sim.movement->mPerimeterVelocities[sim.movement->GetComponentIndex(e)] = 1.0f;
        const float radius = c.radiusShare * sim.shape->Radius();
        sim.Position(e) = {1.0f, radius};

        MovementSystem movement(sim.scene);
        for (int frame = 0; frame < 60; ++frame) // half a second
            movement.RunFrame();

        // Half a second at 1.5 rad/s takes the angle from 1 to 1.75. The tolerance allows for the
        // rounding of sixty float additions.
        EXPECT_NEAR(sim.Position(e).x, 1.0f + 0.5f * c.expectedRadPerSecond, 1e-4f);
        EXPECT_EQ(sim.Position(e).y, radius) << "the radius is written back unchanged";
    }
}

TEST(MovementSystem, AnglesWrapIntoOneTurn)
{
    struct WrapCase
    {
        float angle;
        float velocity; // rad per frame at dt = 1
        float expected;
    };
    // 6.28 + 0.01 is 6.29, less one turn of 6.2831853 leaves 0.0068147. Backwards, 0.005 − 0.01 is
    // −0.005, plus one turn gives 6.2781853.
    const WrapCase cases[] = {
        {6.28f, 0.01f, 0.0068147f},   // across 2π
        {0.005f, -0.01f, 6.2781854f}, // backwards across 0
        {4.712389f, 0.5f, 5.212389f}, // no wrap
    };
    for (const WrapCase& c : cases)
    {
        SimulationTestScene sim;
        engine::Time::Reset(1.0f);
        const Entity e = EntityUtils::CreateEntityWithComponents(
            sim.scene, {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>()});
        sim.movement->mPerimeterVelocities[sim.movement->GetComponentIndex(e)] = c.velocity;
        // The entity has no jump component, so the radius of 1 does not affect its speed.
        sim.Position(e) = {c.angle, 1.0f};
        MovementSystem(sim.scene).RunFrame();
        const float angle = sim.Position(e).x;
        EXPECT_NEAR(angle, c.expected, 1e-5f) << "from " << c.angle;
        // The range is half open: 0 is a valid angle but 2π is not, so one point on the circle
        // does not get two values.
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, utils::Math::TWO_PI);
    }
}
