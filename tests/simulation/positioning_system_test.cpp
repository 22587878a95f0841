/*
 * Checks how an entity's angle, radius and facing end up as the local position and the rotation of
 * its scene object. Each case builds a fresh scene, links an object, writes the inputs into the
 * stores and runs the facing system followed by the positioning system. The other systems do not
 * run, so nothing else moves the entity. A second test covers entities whose object was never set
 * or is already destroyed.
 */
#include "simulation/positioning_system.h"

#include "engine/scene/world.h"
#include "simulation_test_scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loopway;
using loopway::test_support::SimulationTestScene;

namespace
{
// Degrees in (−180, 180], so 180 and −180 compare equal.
float NormalizedDegrees(float degrees)
{
    // fmod keeps the sign of its input, so d lies strictly between -360 and 360, and one
    // correction by a full turn is enough: 270 becomes -90, and -270 becomes 90.
    float d = std::fmod(degrees, 360.0f);
    // The comparison includes -180 itself, which turns into 180; the upper check leaves 180 as it
    // is.
    if (d <= -180.0f)
        d += 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}
} // namespace

TEST(PositioningSystem, PlacesSceneObjectsFromAngleRadiusAndFacing)
{
    struct Case
    {
        const char* name;
        Facing facing;
        float angle;
        float radius;
        engine::Vec2 expectedPoint; // in the parent's space
        float expectedDegrees;
    };
    // The angle 4.712389 is three quarters of a turn, with cosine 0 and sine -1, so radius 2 gives
    // (0, -2). Inwards fits the angle plus 90 degrees: 270 + 90 = 360, a full turn, so 0. Outwards
    // adds another 180. The negative radius flips the point to (-2, 0) but leaves the rotation at
    // 0 + 90.
    const Case cases[] = {
        {"inwards at the bottom stands upright", Facing::INWARDS, 4.712389f, 2.0f, {0.0f, -2.0f}, 0.0f},
        {"outwards at the bottom hangs upside down",
         Facing::OUTWARDS,
         4.712389f,
         2.0f,
         {0.0f, -2.0f},
         180.0f},
        {"inwards on the right leans left", Facing::INWARDS, 0.0f, 2.0f, {2.0f, 0.0f}, 90.0f},
        {"negative radius: opposite side, own angle's rotation",
         Facing::INWARDS,
         0.0f,
         -2.0f,
         {-2.0f, 0.0f},
         90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimulationTestScene sim;
        engine::World world;
        // The level's parent node is moved but not rotated.
        engine::SceneObject& parent = world.CreateObject("Level");
        // The offset tells local from world placement: with the parent at (10, 20), a point
        // written in world space would not read back as the expected local one.
        parent.GetTransform().SetLocalPosition({10.0f, 20.0f, 0.0f});
        engine::SceneObject& object = world.CreateObject("Element", &parent);

        const Entity e = EntityUtils::CreateEntityWithComponents(
            sim.scene, {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>()});
        const auto p = sim.positions->GetComponentIndex(e);
        sim.positions->SetSceneObject(p, object);
        sim.facings->mFacings[sim.facings->GetComponentIndex(e)] = c.facing;
        sim.Position(e) = {c.angle, c.radius};

        // Keeps the order in which SimulationTestScene registers the two systems: facing first,
        // then positioning.
        FacingSystem(sim.scene).RunFrame();
        PositioningSystem(sim.scene).RunFrame();

        const engine::Vec3 local = object.GetTransform().LocalPosition();
        EXPECT_NEAR(local.x, c.expectedPoint.x, 1e-5f);
        EXPECT_NEAR(local.y, c.expectedPoint.y, 1e-5f);
        EXPECT_EQ(local.z, 0.0f);
        // The parent is not rotated, so the world rotation equals the object's own. Normalizing
        // lets 360 count as upright.
        EXPECT_NEAR(NormalizedDegrees(object.GetTransform().WorldRotation()), c.expectedDegrees, 1e-3f);
    }
}

TEST(PositioningSystem, SkipsEntitiesWithoutALiveSceneObject)
{
    SimulationTestScene sim;
    engine::World world;
    engine::SceneObject& gone = world.CreateObject("Gone");
    const Entity without =
        EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>()});
    const Entity withDead =
        EntityUtils::CreateEntityWithComponents(sim.scene, {TypeId::Of<PositionComponent>()});
    sim.positions->SetSceneObject(sim.positions->GetComponentIndex(withDead), gone);
    // The component keeps its link while the object goes, so the two entities reach a null
    // transform in different ways: one was never linked, the other has lost its object.
    world.Destroy(&gone);
    PositioningSystem(sim.scene).RunFrame(); // must not touch the destroyed object
    EXPECT_EQ(sim.positions->GetTransform(sim.positions->GetComponentIndex(without)), nullptr);
    EXPECT_EQ(sim.positions->GetTransform(sim.positions->GetComponentIndex(withDead)), nullptr);
}
