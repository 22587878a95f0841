// Projectiles fly radially by their facing and keep going through the centre.

#include "simulation/projectile_system.h"

#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

TEST(ProjectileSystem, FliesAlongItsRayAndThroughTheCentre)
{
    struct Case
    {
        Facing facing;
        float start;
        float expected; // after 1 s at 3 units per second
    };
    // In one second a shot covers 3 units: 1 + 3 = 4 outwards and 4 - 3 = 1 inwards. From 1
    // inwards it reaches -2, where the negative radius means the opposite side of the centre at an
    // unchanged angle.
    const Case cases[] = {
        {Facing::OUTWARDS, 1.0f, 4.0f}, {Facing::INWARDS, 4.0f, 1.0f}, {Facing::INWARDS, 1.0f, -2.0f}};
    for (const Case& c : cases)
    {
        ObstacleTestScene sim;
        EntityDefinition d;
        d.entityType = EntityType::Projectile;
        d.velocity = 3.0f;
        // Far longer than the second simulated here.
        d.entityLifetime = 100.0f;
        const Entity p = sim.factory->CreateEntity(d, {2.0f, c.start});
        sim.facings->mFacings[sim.facings->GetComponentIndex(p)] = c.facing;
        // Runs alone, so neither expiry nor contacts can end the flight early.
        auto& system = sim.scene.GetSystem<ProjectileSystem>();
        for (int f = 0; f < 120; ++f)
            system.RunFrame();
        EXPECT_NEAR(sim.Position(p).y, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(sim.Position(p).x, 2.0f) << "the angle never changes";
    }
}
