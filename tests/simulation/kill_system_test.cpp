// KillSystem: the runner's first contacted killer is reported once per frame, only to listeners;
// warning signs and rebounders do not kill; projectiles report index -1.

#include "simulation/kill_system.h"

#include "ecs/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"
#include "simulation/collider_component.h"
#include "simulation/collision.h"
#include "simulation/index_component.h"
#include "simulation/kill_component.h"
#include "simulation/player_component.h"
#include "simulation/rebound_component.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;

namespace
{
// Builds a scene with one runner and a KillSystem, and collects each raised report in reports.
// Most tests write contacts straight into the runner's collider, so they need no physics; the last
// one lets real shapes produce them.
class KillSystemTest : public ::testing::Test
{
  protected:
    KillSystemTest()
    {
        runner = scene.GetEntityManager().CreateEntity();
        players.CreateComponent(runner);
        colliders.CreateComponent(runner);
        // Members are initialised before the constructor body runs, so the components and kills
        // already exist here. The connection is kept in a member so that a test can disconnect it.
        mListener = kills.OnPlayerKilled.Add([this](PlayerDeathInfo info) { reports.push_back(info); });
    }

    // An entity with a collider; a killer of `type` when asked, with an obstacle index when >= 0.
    Entity Element(bool kills_, EntityType type = EntityType::Triangle, int index = -1)
    {
        const Entity e = scene.GetEntityManager().CreateEntity();
        colliders.CreateComponent(e);
        // Without kills_ the given type is dropped: the entity has a collider but no
        // KillComponent.
        if (kills_)
            killers.mEntityTypes[killers.CreateComponent(e)] = type;
        // A negative index adds no IndexComponent at all, so an index of -1 in a report comes from
        // KillSystem and not from stored data.
        if (index >= 0)
            indices.mIndices[indices.CreateComponent(e)] = index;
        return e;
    }
    // Adds the contact on the runner's side only. Nothing here takes it away again, so it lasts
    // over the following frames.
    void Touch(Entity e) { colliders.mContacts[colliders.GetComponentIndex(runner)].Increment(e); }

    // Must be declared before the references below, whose initialisers add their components and
    // the system to it.
    Scene scene;
    PlayerComponent& players = scene.AddComponent(std::make_unique<PlayerComponent>(scene));
    ColliderComponent& colliders = scene.AddComponent(std::make_unique<ColliderComponent>(scene));
    KillComponent& killers = scene.AddComponent(std::make_unique<KillComponent>(scene));
    ReboundComponent& rebounds = scene.AddComponent(std::make_unique<ReboundComponent>(scene));
    IndexComponent& indices = scene.AddComponent(std::make_unique<IndexComponent>(scene));
    KillSystem& kills = scene.AddSystem(std::make_unique<KillSystem>(scene));
    Entity runner;
    std::vector<PlayerDeathInfo> reports;
    engine::EventConnection mListener;
};
} // namespace

TEST_F(KillSystemTest, TheFirstContactedKillerIsReportedOncePerFrame)
{
    const Entity sign = Element(false); // a warning sign: collider, no KillComponent
    const Entity rebounder = Element(false);
    rebounds.CreateComponent(rebounder);
    const Entity circle = Element(true, EntityType::Circle, 3);
    const Entity cannon = Element(true, EntityType::Cannon, 5);
    // The order of contact matters. The two harmless entities come first and must be skipped, and
    // circle comes before cannon, so the report carries index 3 and not 5.
    Touch(sign);
    Touch(rebounder);
    Touch(circle);
    Touch(cannon);

    scene.RunFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (PlayerDeathInfo{runner, circle, EntityType::Circle, 3}));

    scene.RunFrame(); // the contact lasts, so the report repeats until listeners stop it
    EXPECT_EQ(reports.size(), 2u);
    // The contacts stay in place; only the KillComponents go. That alone must stop the reports, so
    // the count remains 2.
    killers.DestroyComponent(circle);
    killers.DestroyComponent(cannon);
    scene.RunFrame();
    EXPECT_EQ(reports.size(), 2u);
}

// Both entities carry an obstacle index, 2 and 4, which shows that an index and a contact are not
// enough without a KillComponent.
TEST_F(KillSystemTest, WarningSignsAndRebounderDoNotKill)
{
    const Entity sign = Element(false, EntityType::Triangle, 2);
    const Entity rebounder = Element(false, EntityType::Rebound, 4);
    rebounds.CreateComponent(rebounder);
    Touch(sign);
    Touch(rebounder);
    scene.RunFrame();
    EXPECT_TRUE(reports.empty());
}

TEST_F(KillSystemTest, AProjectileReportsIndexMinusOne)
{
    const Entity projectile = Element(true, EntityType::Projectile);
    Touch(projectile);
    scene.RunFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].obstacleType, EntityType::Projectile);
    EXPECT_EQ(reports[0].obstacleIndex, -1);
    EXPECT_EQ(kills.GetObstacleIndex(projectile), -1);
    // The counterpart: an entity that has an IndexComponent gets its stored value back.
    EXPECT_EQ(kills.GetObstacleIndex(Element(true, EntityType::Rectangle, 7)), 7);
}

TEST_F(KillSystemTest, WithoutListenersNothingIsRaised)
{
    mListener.Disconnect();
    int late = 0;
    Touch(Element(true));
    scene.RunFrame(); // nobody hears it; a listener added afterwards hears only later frames
    const engine::EventConnection handle = kills.OnPlayerKilled.Add([&late](PlayerDeathInfo) { ++late; });
    EXPECT_EQ(late, 0);
    // The contact still lasts, so this frame raises a report. The count is 1 and not 2 because the
    // frame before the listener was added is not delivered later.
    scene.RunFrame();
    EXPECT_EQ(late, 1);
}

TEST_F(KillSystemTest, ARunnerWithoutShapesOrContactsIsNotKilled)
{
    Element(true); // a killer nobody touches
    scene.RunFrame();
    // The runner remains a player but has no collider any more, so the system has to cope with a
    // missing contact list.
    colliders.DestroyComponent(runner);
    scene.RunFrame();
    EXPECT_TRUE(reports.empty());
}

// Covers the whole path: overlapping shapes, the Collision component that links a body to its
// entity, the contacts in the collider, then the report. The world frame must come before the
// scene frame, since KillSystem reads the contacts that the physics has written.
TEST_F(KillSystemTest, ATouchThroughThePhysicsKills)
{
    engine::World world;
    engine::PhysicsWorld physics(world);
    auto body = [&](Entity e, float x, std::uint32_t layer)
    {
        engine::SceneObject& obj = world.CreateObject("body");
        obj.GetTransform().SetLocalPosition({x, 0});
        // With a radius of 0.5 each, two bodies touch when their centres are less than 1 apart.
        CollisionLayers::Apply(obj.AddComponent<engine::CircleShape>(0.5f), layer);
        obj.AddComponent<Collision>().Init(e, scene);
        return &obj;
    };
    const Entity spike = Element(true, EntityType::Triangle, 1);
    const Entity sign = Element(false);
    // At the start the sign is 0.5 from the runner and overlaps it, while the spike at 3 is out of
    // reach. The first frame therefore has an overlap but no killer to report.
    body(runner, 0, CollisionLayers::RUNNER);
    body(sign, 0.5f, CollisionLayers::WARNING_SIGN);
    engine::SceneObject* spikeObject = body(spike, 3, CollisionLayers::ELEMENT);
    body(Element(true), 3.2f, CollisionLayers::ELEMENT); // touches the spike only: obstacles are not paired

    world.RunFrame(0.01f);
    scene.RunFrame();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(colliders.mContacts[colliders.GetComponentIndex(spike)].Size(), 0);

    // At -0.6 the spike overlaps the runner at 0 but not the sign at 0.5, which is 1.1 away.
    spikeObject->GetTransform().SetLocalPosition({-0.6f, 0});
    world.RunFrame(0.01f);
    scene.RunFrame();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (PlayerDeathInfo{runner, spike, EntityType::Triangle, 1}));
}
