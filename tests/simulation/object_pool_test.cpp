// The factory's scene objects come from pools: an element or sign that ends gives its object back,
// and the next one of its kind gets it looking exactly like a fresh clone of the template.

#include "../simulation/obstacle_test_scene.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// Dereferences without a null check, so use it only on an object that carries the renderer itself.
engine::SpriteRenderer& Sprite(engine::SceneObject& object)
{
    return *object.GetComponent<engine::SpriteRenderer>();
}
} // namespace

TEST(ObjectPool, AnEndedElementsObjectComesBackToTheNextElementAsAFreshClone)
{
    ObstacleTestScene sim;
    // The template identifies the pool: idle and made counts are asked for by template. Its sprite
    // also supplies the colour a reused copy must return to.
    const engine::SceneObject& templ = *sim.factory->Templates().Entities[std::size_t(EntityType::Rectangle)];
    EntityDefinition rectangle;
    rectangle.entityType = EntityType::Rectangle;
    rectangle.scale = {0.3f, 0.4f};

    const Entity first = sim.factory->CreateEntity(rectangle, {1.0f, 5.0f});
    engine::SceneObject* object = sim.Object(first);
    ASSERT_NE(object, nullptr);
    // The pointer stays the same through both uses and cannot tell them apart. The ref can,
    // because it expires when the first element ends although the object lives on.
    const engine::ObjectRef oldRef = object->Ref();
    // What play does to an element's looks: the end of a won level fades it, a blink hides it.
    Sprite(*object).SetColor(Sprite(*object).GetColor().WithAlpha(0.1f));
    Sprite(*object).SetEnabled(false);
    sim.world.CreateObject("Later", sim.level); // the reused object must still be drawn last

    // Destroying the entity is all it takes; the object returns to its pool without a further
    // call.
    sim.scene.GetEntityManager().DestroyEntity(first);
    EXPECT_FALSE(oldRef.IsAlive()) << "a ref kept from the first use must not reach the next";
    EXPECT_FALSE(object->ActiveSelf()) << "an idle copy is inactive: neither drawn nor touched";
    EXPECT_FALSE(object->IsDestroyed());
    EXPECT_EQ(sim.factory->Pool().IdleCount(templ), 1);

    // Differs from the first scale, so a leftover {0.3, 0.4} on the reused object would show.
    rectangle.scale = {0.5f, 0.6f};
    const Entity second = sim.factory->CreateEntity(rectangle, {2.0f, 5.0f});
    ASSERT_EQ(sim.Object(second), object) << "the idle copy is reused, not a new clone";
    EXPECT_EQ(sim.factory->Pool().MadeCount(templ), 1);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_TRUE(Sprite(*object).IsEnabled());
    EXPECT_EQ(Sprite(*object).GetColor(), templ.GetComponent<engine::SpriteRenderer>()->GetColor());
    EXPECT_EQ(object->GetTransform().LocalScale(), (engine::Vec2{0.5f, 0.6f}));
    const engine::Transform& level = sim.level->GetTransform();
    EXPECT_EQ(&level.Child(level.ChildCount() - 1), &object->GetTransform()) << "last, as a clone would be";
}

TEST(ObjectPool, ReservedCopiesServeALevelsSignsElementsAndAFullStoreOfShots)
{
    ObstacleTestScene sim;
    const EntityTemplates& t = sim.factory->Templates();
    // Indexed by EntityType. The braces zero the counts that are not set below, which is why no
    // Circle is made.
    std::array<int, ENTITY_TYPE_COUNT> perType{};
    perType[std::size_t(EntityType::Triangle)] = 3;
    perType[std::size_t(EntityType::Cannon)] = 1;
    sim.factory->ReservePooledObjects(perType);
    // Reserving again for a smaller level makes nothing new.
    perType[std::size_t(EntityType::Triangle)] = 2;
    sim.factory->ReservePooledObjects(perType);

    const engine::SceneObject& shot = *t.Entities[std::size_t(EntityType::Projectile)];
    const engine::SceneObject& triangle = *t.Entities[std::size_t(EntityType::Triangle)];
    const engine::SceneObject& triangleSign = *t.WarningSigns[std::size_t(EntityType::Triangle)];
    // The requested number is a total to reach, not an amount to add: after asking for 3 and then
    // 2 there are 3 copies, not 5. Signs are reserved in the same number as their elements.
    EXPECT_EQ(sim.factory->Pool().MadeCount(triangle), 3);
    EXPECT_EQ(sim.factory->Pool().MadeCount(triangleSign), 3);
    // This count does not come from perType, where projectiles are 0, but from the capacity of the
    // projectile store, the most shots that can be alive together.
    EXPECT_EQ(sim.factory->Pool().MadeCount(shot), Config::MAX_PROJECTILE_COMPONENTS);
    EXPECT_EQ(sim.factory->Pool().MadeCount(*t.Entities[std::size_t(EntityType::Cannon)]), 1);
    EXPECT_EQ(sim.factory->Pool().MadeCount(*t.Entities[std::size_t(EntityType::Circle)]), 0);

    EntityDefinition projectile;
    projectile.entityType = EntityType::Projectile;
    // No shot ends during the loop, so filling the store uses up the idle copies exactly; one more
    // clone would raise the made count checked below.
    for (int i = 0; i < Config::MAX_PROJECTILE_COMPONENTS; ++i)
        ASSERT_TRUE(sim.factory->CreateEntity(projectile, {float(i) * 0.1f, 1.0f}).IsValid());
    EXPECT_EQ(sim.factory->Pool().IdleCount(shot), 0);
    EXPECT_EQ(sim.factory->Pool().MadeCount(shot), Config::MAX_PROJECTILE_COMPONENTS)
        << "no clone while playing";

    EntityDefinition sign;
    sign.indicatorDuration = 10;
    // The definition keeps its default type, Triangle, so this takes one of the three idle
    // triangle signs and leaves two.
    const Entity s = sim.CreateSign(sign, 1.0f);
    EXPECT_FALSE(sim.IsVisible(s)) << "a sign from the pool starts hidden, as a fresh one";
    EXPECT_EQ(sim.factory->Pool().IdleCount(triangleSign), 2);
}

TEST(ObjectPool, CopiesWhoseParentWasDestroyedAreForgottenNotReused)
{
    ObstacleTestScene sim;
    const engine::SceneObject& templ = *sim.factory->Templates().Entities[std::size_t(EntityType::Triangle)];
    std::array<int, ENTITY_TYPE_COUNT> perType{};
    perType[std::size_t(EntityType::Triangle)] = 2;
    // Idle copies are children of the level node, so destroying its children takes them along.
    sim.factory->ReservePooledObjects(perType);
    // What a scene teardown does to the level node's children.
    while (sim.level->GetTransform().ChildCount() > 0)
        sim.world.Destroy(&sim.level->Child(0));
    // The objects were destroyed behind the pool's back, so it has to notice by itself that both
    // copies are gone. Still counting them would hand a dead object to the next element.
    EXPECT_EQ(sim.factory->Pool().IdleCount(templ), 0);

    EntityDefinition triangle;
    const Entity e = sim.factory->CreateEntity(triangle, {1.0f, 5.0f});
    ASSERT_NE(sim.Object(e), nullptr);
    EXPECT_FALSE(sim.Object(e)->IsDestroyed());
    // Only the children of the level node were destroyed, not the node, so the new clone has an
    // active parent to hang under.
    EXPECT_TRUE(sim.Object(e)->ActiveInHierarchy());
}
