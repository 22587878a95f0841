// Contact counts kept by Collision through the trigger physics, the guards that drop unattributable
// events, and the ColliderComponent store.

#include "simulation/collision.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/world.h"
#include "simulation/collider_component.h"
#include "simulation/component_factories.h"

#include <gtest/gtest.h>

#include <string>

using namespace loopway;
using engine::CircleShape;
using engine::SceneObject;
using engine::Vec2;

namespace
{
class CollisionTest : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterAllComponentFactories(); }

    Entity NewEntity(Scene& s)
    {
        const Entity e = s.GetEntityManager().CreateEntity();
        s.GetComponent<ColliderComponent>().CreateComponent(e);
        return e;
    }

    // An object at x with a disc of radius 0.5 and a Collision bound to (entity, s) unless s is null.
    SceneObject& Body(const std::string& name, float x, Entity entity, Scene* s,
                      SceneObject* parent = nullptr)
    {
        SceneObject& obj = world.CreateObject(name, parent);
        obj.GetTransform().SetLocalPosition({x, 0});
        obj.AddComponent<CircleShape>(0.5f);
        Collision& collision = obj.AddComponent<Collision>();
        if (s)
            collision.Init(entity, *s);
        return obj;
    }

    int Count(Entity of, Entity other, Scene& s)
    {
        ColliderComponent& store = s.GetComponent<ColliderComponent>();
        return store.mContacts[store.GetComponentIndex(of)].GetCount(other);
    }
    int Size(Entity of, Scene& s)
    {
        ColliderComponent& store = s.GetComponent<ColliderComponent>();
        return store.mContacts[store.GetComponentIndex(of)].Size();
    }
    void Frame() { world.RunFrame(1.0f / 120.0f); }

    engine::World world;
    engine::PhysicsWorld physics{world};
    Scene scene;
    ColliderComponent& colliders = scene.AddComponent(std::make_unique<ColliderComponent>(scene));
};
} // namespace

TEST_F(CollisionTest, BothSidesCountTheOtherWhileTheyOverlap)
{
    const Entity runner = NewEntity(scene);
    const Entity spike = NewEntity(scene);
    Body("runner", 0, runner, &scene);
    SceneObject& spikeObject = Body("spike", 3, spike, &scene);
    Frame();
    EXPECT_EQ(Size(runner, scene), 0);

    spikeObject.GetTransform().SetLocalPosition({0.5f, 0});
    Frame();
    EXPECT_EQ(Count(runner, spike, scene), 1);
    EXPECT_EQ(Count(spike, runner, scene), 1);

    spikeObject.GetTransform().SetLocalPosition({3, 0});
    Frame();
    EXPECT_EQ(Size(runner, scene), 0) << "a pair whose count reaches 0 leaves the map";
    EXPECT_EQ(Size(spike, scene), 0);
}

TEST_F(CollisionTest, EveryShapePairCounts)
{
    // One entity made of two objects (two overlapping shapes) touching the runner's one shape.
    const Entity runner = NewEntity(scene);
    const Entity gate = NewEntity(scene);
    Body("runner", 0, runner, &scene);
    SceneObject& gateObject = world.CreateObject("gate");
    SceneObject& left = Body("left", 0.3f, gate, &scene, &gateObject);
    Body("right", 0.5f, gate, &scene, &gateObject);
    Frame();
    EXPECT_EQ(Count(runner, gate, scene), 2);
    EXPECT_EQ(Count(gate, runner, scene), 2);
    EXPECT_EQ(Size(gate, scene), 1) << "its own two shapes touch each other but are not counted";

    left.GetTransform().SetLocalPosition({-5, 0});
    Frame();
    EXPECT_EQ(Count(runner, gate, scene), 1) << "still in contact through the other shape";

    // Two shapes on one object count the same way, and disabling one leaves the other's pair.
    const Entity block = NewEntity(scene);
    SceneObject& blockObject = Body("block", -0.6f, block, &scene);
    engine::BoxShape& box = blockObject.AddComponent<engine::BoxShape>(Vec2{0.6f, 0.6f});
    Frame();
    EXPECT_EQ(Count(runner, block, scene), 2);
    box.SetEnabled(false);
    EXPECT_EQ(Count(runner, block, scene), 1);
}

TEST_F(CollisionTest, DestroyingOrDisablingAnObjectEndsItsContacts)
{
    const Entity runner = NewEntity(scene);
    const Entity a = NewEntity(scene);
    const Entity b = NewEntity(scene);
    Body("runner", 0, runner, &scene);
    SceneObject& aObject = Body("a", 0.4f, a, &scene);
    SceneObject& bObject = Body("b", -0.4f, b, &scene);
    Frame();
    ASSERT_EQ(Size(runner, scene), 2);

    aObject.SetActive(false);
    EXPECT_EQ(Count(runner, a, scene), 0);
    EXPECT_EQ(Size(a, scene), 0);

    // The way an entity dies: its scene object goes first, its collider later in the same removal.
    world.Destroy(&bObject);
    scene.GetEntityManager().DestroyEntity(b);
    EXPECT_EQ(Size(runner, scene), 0);
    Frame();
    EXPECT_EQ(Size(runner, scene), 0);
}

TEST_F(CollisionTest, EventsThatCannotBeAttributedAreDropped)
{
    Scene other;
    other.AddComponent(std::make_unique<ColliderComponent>(other));
    const Entity runner = NewEntity(scene);
    Body("runner", 0, runner, &scene);

    struct Case
    {
        const char* name;
        std::function<void(SceneObject& obj)> make; // builds the toucher on an object with a disc
    };
    const Entity same = runner;
    const Entity stranger = NewEntity(other);
    const Case cases[] = {
        {"no Collision on the other object", [](SceneObject&) {}},
        {"the other Collision is unbound", [](SceneObject& obj) { obj.AddComponent<Collision>(); }},
        {"the other belongs to another scene",
         [&](SceneObject& obj) { obj.AddComponent<Collision>().Init(stranger, other); }},
        {"two objects of the runner's own entity",
         [&](SceneObject& obj) { obj.AddComponent<Collision>().Init(same, scene); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneObject& obj = world.CreateObject("toucher");
        obj.GetTransform().SetLocalPosition({0.3f, 0});
        obj.AddComponent<CircleShape>(0.5f);
        c.make(obj);
        Frame();
        EXPECT_EQ(Size(runner, scene), 0);
        if (Collision* theirs = obj.GetComponent<Collision>();
            theirs && theirs->IsBound() && theirs->GetEntity() == stranger)
        {
            EXPECT_EQ(other.GetComponent<ColliderComponent>().mContacts[ColliderComponent::Index{0}].Size(),
                      0);
        }
        world.Destroy(&obj);
        Frame();
    }
}

TEST_F(CollisionTest, AnUnboundOrDestroyedSideIgnoresItsEventsButTheOtherSideCounts)
{
    const Entity runner = NewEntity(scene);
    SceneObject& runnerObject = Body("runner", 0, runner, &scene);
    SceneObject& unbound = Body("unbound", 5, Entity::Invalid(), nullptr);
    Frame();

    // An unbound Collision touching a bound one: neither side counts (the bound side needs a bound other).
    unbound.GetTransform().SetLocalPosition({0.3f, 0});
    Frame();
    EXPECT_EQ(Size(runner, scene), 0);
    world.Destroy(&unbound);

    // The runner's entity loses its collider while its object stays: its own events are ignored,
    // the survivor's map is kept right.
    const Entity spike = NewEntity(scene);
    Body("spike", 0.4f, spike, &scene);
    Frame();
    ASSERT_EQ(Count(spike, runner, scene), 1);
    colliders.DestroyComponent(runner);
    runnerObject.GetTransform().SetLocalPosition({5, 0});
    Frame(); // the exit reaches the runner's Collision, which has no collider now
    EXPECT_EQ(Size(spike, scene), 0);
}

TEST(ContactMap, CountsAndKeepsTheOrderContactsBegan)
{
    ContactMap map;
    const Entity a{4}, b{9}, c{2};
    map.Increment(a);
    map.Increment(b);
    map.Increment(b);
    map.Increment(c);
    EXPECT_EQ(map.GetCount(b), 2);
    EXPECT_TRUE(map.Decrement(a)); // leaves, the rest keep their order
    EXPECT_TRUE(map.Decrement(b));
    EXPECT_FALSE(map.Decrement(Entity{33})) << "an end for a pair that was never counted changes nothing";
    ASSERT_EQ(map.Size(), 2);
    EXPECT_EQ(map.Entries()[0].entity, b);
    EXPECT_EQ(map.Entries()[0].count, 1);
    EXPECT_EQ(map.Entries()[1].entity, c);

    // Every other entity of a full scene fits.
    ContactMap full;
    for (int id = 1; id < Config::MAX_ENTITIES; ++id)
        full.Increment(Entity{id});
    EXPECT_EQ(full.Size(), ContactMap::CAPACITY);
}

TEST_F(CollisionTest, ColliderStoreMovesMapsAndStartsEmpty)
{
    EXPECT_EQ(colliders.GetCapacity(), 64);
    EXPECT_TRUE(EntityUtils::HasComponentFactory(TypeId::Of<ColliderComponent>()));
    const Entity made = EntityUtils::CreateEntityWithComponents(scene, {TypeId::Of<ColliderComponent>()});
    ASSERT_TRUE(made.IsValid());
    EXPECT_TRUE(colliders.HasComponent(made));

    const Entity x = NewEntity(scene);
    const Entity y = NewEntity(scene);
    colliders.mContacts[colliders.GetComponentIndex(made)].Increment(x);
    colliders.mContacts[colliders.GetComponentIndex(y)].Increment(x);
    colliders.mContacts[colliders.GetComponentIndex(y)].Increment(made);

    colliders.DestroyComponent(made); // y moves into the hole with its map
    EXPECT_EQ(colliders.GetComponentIndex(y).Id, 0);
    EXPECT_EQ(Count(y, x, scene), 1);
    EXPECT_EQ(Count(y, made, scene), 1);

    colliders.DestroyComponent(x);
    colliders.CreateComponent(x); // reuses a slot that held a map
    EXPECT_EQ(Size(x, scene), 0);
}
