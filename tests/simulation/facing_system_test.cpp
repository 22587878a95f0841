/*
 * Checks that one frame of the facing system derives an entity's rotation from the angle in its
 * position: the angle itself for OUTWARDS, the angle minus pi for INWARDS.
 */
#include "simulation/facing_system.h"

#include "simulation_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

TEST(FacingSystem, RotationFollowsAngleAndFacing)
{
    struct Case
    {
        Facing facing;
        float angle;
        float expectedRotation;
    };
    // The result is not wrapped into a 0 to 2 pi range: INWARDS at angle 0 expects -3.1415927, not
    // the equivalent positive half turn.
    const Case cases[] = {
        {Facing::OUTWARDS, 4.712389f, 4.712389f},
        {Facing::INWARDS, 4.712389f, 4.712389f - 3.1415927f},
        {Facing::INWARDS, 0.0f, -3.1415927f},
        {Facing::OUTWARDS, 0.0f, 0.0f},
    };
    SimulationTestScene sim;
    for (const Case& c : cases)
    {
        const Entity e = EntityUtils::CreateEntityWithComponents(
            sim.scene, {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>()});
        sim.facings->mFacings[sim.facings->GetComponentIndex(e)] = c.facing;
        sim.Position(e) = {c.angle, -3.0f};
        FacingSystem(sim.scene).RunFrame();
        EXPECT_FLOAT_EQ(sim.positions->mRotations[sim.positions->GetComponentIndex(e)], c.expectedRotation);
        EXPECT_EQ(sim.Position(e), engine::Vec2(c.angle, -3.0f)) << "facing never moves the entity";
        sim.scene.GetEntityManager().DestroyEntity(e);
    }
}
