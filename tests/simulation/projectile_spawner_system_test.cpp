// Cannons: muzzle and lifetime from the sprite sizes, rhythm, and the stop on a full store.

#include "simulation/projectile_spawner_system.h"

#include "engine/render/vector_sprite.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// The game's templates with a cannon of half-extent 0.5 and a projectile of half-extent 0.4.
struct SizedTemplates
{
    // The three sized boxes replace entries that BuildEntityTemplates has just filled, so they
    // must be set after it; the other entries stay as built.
    SizedTemplates()
    {
        templates = BuildEntityTemplates(world);
        templates.Entities[std::size_t(EntityType::Cannon)] = &Box("Cannon", 0.5f);
        templates.Entities[std::size_t(EntityType::PerimeterCannon)] = &Box("PerimeterCannon", 0.5f);
        templates.Entities[std::size_t(EntityType::Projectile)] = &Box("Projectile", 0.4f);
    }
    // Draws a rectangle centred on the origin, 0.6 wide and twice halfHeight tall, so the sprite's
    // vertical half-extent is exactly halfHeight before any scaling.
    engine::SceneObject& Box(const char* name, float halfHeight)
    {
        auto art = std::make_shared<engine::VectorSprite>();
        art->FillPolygon({{-0.3f, -halfHeight}, {0.3f, -halfHeight}, {0.3f, halfHeight}, {-0.3f, halfHeight}},
                         engine::Color::White());
        engine::SceneObject& object = world.CreateTemplate(name);
        object.AddComponent<engine::SpriteRenderer>(art);
        return object;
    }
    // Declared before templates, whose entries point at objects in this world. A scene built from
    // these templates must not outlive the struct, so tests create the struct first.
    engine::World world;
    EntityTemplates templates;
};

// Creates the cannon at angle 1 with a vertical scale of 2, so a sized box reaches 0.5 * 2 = 1
// from its centre. The facing is written after creation, replacing whatever the factory chose.
Entity Cannon(ObstacleTestScene& sim, EntityType type, float radius, Facing facing, float interval,
              float velocity)
{
    EntityDefinition d;
    d.entityType = type;
    d.scale = {1, 2};
    d.projectileSpawningInterval = interval;
    d.projectileVelocity = velocity;
    d.projectileScale = {1, 1};
    const Entity e = sim.factory->CreateEntity(d, {1.0f, radius});
    sim.facings->mFacings[sim.facings->GetComponentIndex(e)] = facing;
    return e;
}
} // namespace

TEST(ProjectileSpawnerSystem, MuzzleAndLifetimeFollowTheSizesAndTheFacing)
{
    struct Case
    {
        EntityType type;
        float radius;
        Facing facing;
        float muzzle;
        float lifetime;
    };
    // The muzzle is one cannon half-height from its centre: 0.2 + 1 = 1.2 outwards, 5 - 1 = 4
    // inwards. The path ends 0.2, the projectile's half-height, short of the rim at 5. Outwards
    // that is (4.8 - 1.2) / 4 = 0.9 s; inwards the shot crosses the centre to -4.8, so (4 + 4.8) /
    // 4 = 2.2 s.
    const Case cases[] = {
        {EntityType::Cannon, 0.2f, Facing::OUTWARDS, 1.2f, 0.9f},
        {EntityType::PerimeterCannon, 5.0f, Facing::INWARDS, 4.0f, 2.2f},
    };
    for (const Case& c : cases)
    {
        SizedTemplates sized;
        ObstacleTestScene sim(5.0f, &sized.templates);
        EXPECT_FLOAT_EQ(sim.cannonSystem->GetProjectileHalfheight(), 0.2f);
        // An interval of half a tick is over within the first frame, so a single run of the system
        // fires.
        const Entity cannon = Cannon(sim, c.type, c.radius, c.facing, ObstacleTestScene::TICK * 0.5f, 4.0f);
        sim.cannonSystem->RunFrame();
        // Set after the first shot, since the flight below runs whole frames, in which the cannon
        // would otherwise keep firing.
        sim.cannons->mSpawnInterval[sim.cannons->GetComponentIndex(cannon)] = 1000.0f; // one shot only
        ASSERT_EQ(sim.projectiles->GetCount(), 1);
        const Entity shot = sim.projectiles->GetOwner(ProjectileComponent::Index{0});
        EXPECT_NEAR(sim.Position(shot).x, 1.0f, 1e-6f);
        EXPECT_NEAR(sim.Position(shot).y, c.muzzle, 1e-5f);
        EXPECT_EQ(sim.facings->mFacings[sim.facings->GetComponentIndex(shot)], c.facing);
        EXPECT_NEAR(sim.lifetimes->mLifetimeRemaining[sim.lifetimes->GetComponentIndex(shot)], c.lifetime,
                    1e-5f);
        EXPECT_FLOAT_EQ(sim.projectiles->mVelocities[sim.projectiles->GetComponentIndex(shot)], 4.0f);
        EXPECT_EQ(sim.kills->mEntityTypes[sim.kills->GetComponentIndex(shot)], EntityType::Projectile);

        // It flies until its lifetime ends, near the rim it flies to.
        float last = sim.Position(shot).y;
        int frames = 0;
        while (sim.scene.GetEntityManager().IsAlive(shot) && frames < 1000)
        {
            // Read before the frame, because the position goes with the shot when it expires. The
            // limit of 1000 frames ends the loop if the shot never does.
            last = sim.Position(shot).y;
            sim.Frame();
            ++frames;
        }
        // At 120 frames per second, 0.9 s is 108 frames and 2.2 s is 264.
        EXPECT_NEAR(frames, int(std::lround(c.lifetime * 120.0f)), 2);
        const float rim = c.facing == Facing::OUTWARDS ? 5.0f - 0.2f : -(5.0f - 0.2f);
        // The allowance of 4 / 60 is the distance covered in two frames at speed 4.
        EXPECT_NEAR(last, rim, 4.0f / 60.0f);
    }
}

TEST(ProjectileSpawnerSystem, FiresEveryIntervalAndDropsTheExcess)
{
    ObstacleTestScene sim;
    // Thirty ticks make 0.25 s. The interval is slightly shorter, so rounding in the summed frame
    // times cannot delay a shot to the 31st frame; 120 frames then give four shots.
    const Entity cannon = Cannon(sim, EntityType::Cannon, 0.5f, Facing::OUTWARDS, 0.2499f, 1.0f);
    int shots = 0;
    int previous = 0;
    for (int f = 0; f < 120; ++f)
    {
        sim.cannonSystem->RunFrame();
        // Only the cannon system runs, so no projectile expires and a higher count means a new
        // shot.
        if (sim.projectiles->GetCount() > previous)
            ++shots;
        previous = sim.projectiles->GetCount();
    }
    EXPECT_EQ(shots, 4) << "one shot per 0.25 s";
    EXPECT_LT(sim.cannons->mTimeSinceLastSpawn[sim.cannons->GetComponentIndex(cannon)], 0.25f);
}

TEST(ProjectileSpawnerSystem, IntervalZeroFillsTheProjectileStoreThenStopsTheSystemForTheFrame)
{
    ObstacleTestScene sim;
    Cannon(sim, EntityType::Cannon, 0.5f, Facing::OUTWARDS, 0.0f, 0.01f);
    // Created second, so it comes after the rapid cannon in the store. It never fires in this
    // test, and its timer shows whether the system got as far as this cannon.
    const Entity slow = Cannon(sim, EntityType::Cannon, 0.5f, Facing::OUTWARDS, 1000.0f, 0.01f);
    auto timer = [&] { return sim.cannons->mTimeSinceLastSpawn[sim.cannons->GetComponentIndex(slow)]; };
    for (int f = 0; f < ProjectileComponent::CAPACITY; ++f)
        sim.cannonSystem->RunFrame();
    EXPECT_EQ(sim.projectiles->GetCount(), ProjectileComponent::CAPACITY) << "one shot per frame";
    const float before = timer();
    EXPECT_NEAR(before, ProjectileComponent::CAPACITY * ObstacleTestScene::TICK, 1e-4f);
    // The store is full, so the first cannon's shot fails. The slow cannon's timer must stay
    // exactly equal, as even one tick would show that the loop had gone on.
    sim.cannonSystem->RunFrame();
    EXPECT_EQ(sim.projectiles->GetCount(), ProjectileComponent::CAPACITY);
    EXPECT_EQ(timer(), before) << "the cannon after the failed one is not advanced this frame";
}

TEST(ProjectileSpawnerSystem, ACannonWhoseShotsWouldNotMoveStaysSilent)
{
    // The shot's lifetime is its distance over its speed: a zero or negative speed used to divide by
    // zero (or give a shot that never reaches the rim). Content may leave the velocity at its 0 default.
    for (float velocity : {0.0f, -1.0f})
    {
        SCOPED_TRACE(velocity);
        ObstacleTestScene sim;
        Cannon(sim, EntityType::Cannon, 0.5f, Facing::OUTWARDS, 0.1f, velocity);
        Cannon(sim, EntityType::PerimeterCannon, 0.5f, Facing::INWARDS, 0.1f, velocity);
        // Sixty frames are 0.5 s, five times the interval, so a cannon with a usable speed would
        // have fired several times.
        for (int f = 0; f < 60; ++f)
            sim.cannonSystem->RunFrame();
        EXPECT_EQ(sim.projectiles->GetCount(), 0);
    }
}
