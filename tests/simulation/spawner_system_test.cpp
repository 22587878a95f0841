// Warning-sign timelines: hidden, blinking, then the element in the sign's place; held while the
// runner stands on the sign; a failed creation is logged and loses only that element.

#include "simulation/spawner_system.h"

#include "engine/core/log.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// Builds a definition that differs between tests only in its timing; a test that needs another
// kind overwrites entityType afterwards.
EntityDefinition Triangle(float appearanceDelay, float indicatorDuration, BlinkInterval blink)
{
    EntityDefinition d;
    d.entityType = EntityType::Triangle;
    d.appearanceDelay = appearanceDelay;
    d.indicatorDuration = indicatorDuration;
    d.indicatorBlinkIntervals = blink;
    d.entityLifetime = 100;
    return d;
}

// Frame numbers (1-based) at which the sign's visibility changed, and the frame the element appeared.
struct Timeline
{
    // Entries alternate, beginning with the sign becoming visible: even indexes are frames where
    // it was shown, odd indexes frames where it was hidden.
    std::vector<int> changes;
    // Stays -1 when no element appeared within the recorded frames; Record also uses the negative
    // value as its condition to go on.
    int created = -1;
};

// Steps the scene until the first kill component appears or the frames run out. It expects a sign
// that is still hidden and a scene without kill components, because the count going above zero is
// what marks the creation.
Timeline Record(ObstacleTestScene& sim, Entity sign, int frames)
{
    Timeline t;
    bool visible = false;
    for (int frame = 1; frame <= frames && t.created < 0; ++frame)
    {
        sim.Frame();
        // Asked before the visibility, because the sign is removed in the frame that creates the
        // element and could no longer be looked up.
        if (sim.kills->GetCount() > 0)
        {
            t.created = frame;
            break;
        }
        if (sim.IsVisible(sign) != visible)
        {
            visible = !visible;
            t.changes.push_back(frame);
        }
    }
    return t;
}
} // namespace

TEST(SpawnerSystem, SignHiddenThenBlinkingThenTheElementInItsPlace)
{
    ObstacleTestScene sim;
    const Entity sign = sim.CreateSign(Triangle(2.0f, 1.5f, {0.2f, 0.1f}), 1.0f);
    ASSERT_TRUE(sign.IsValid());
    EXPECT_FALSE(sim.IsVisible(sign)) << "a new sign is invisible";

    // Creation is expected near frame 421, so 1000 frames leave ample room and the recording ends
    // early.
    const Timeline t = Record(sim, sign, 1000);
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(t.changes.empty());
    // Hidden for 2 s (240 frames), then shown from the next BlinkSystem pass.
    EXPECT_NEAR(t.changes.front(), 242, 2);
    // Period 0.3 s: shown 24 frames, hidden 12, starting shown.
    for (std::size_t k = 1; k < t.changes.size(); ++k)
        EXPECT_NEAR(t.changes[k] - t.changes[k - 1], k % 2 == 1 ? 24 : 12, 1) << "change " << k;
    // 1.5 s is 180 frames, or five periods of 36. Each period gives two changes, ten in all, but
    // the tenth falls about where the element is created and the recording ends, so nine are
    // required.
    EXPECT_GE(t.changes.size(), 9u) << "five blinks fit in 1.5 s";
    // Created 1.5 s after the blinking began.
    EXPECT_NEAR(t.created, 241 + 180, 3);

    // The owner of index 0 is read next, which needs a component to exist.
    ASSERT_EQ(sim.kills->GetCount(), 1);
    const Entity element = sim.kills->GetOwner(KillComponent::Index{0});
    EXPECT_FLOAT_EQ(sim.Position(element).x, 1.0f);
    // The element keeps the sign's angle in x, while y is the shape's radius.
    EXPECT_FLOAT_EQ(sim.Position(element).y, sim.shape->Radius());
    EXPECT_EQ(sim.spawners->GetCount(), 0) << "the sign is removed";
    EXPECT_EQ(sim.blinks->GetCount(), 0) << "with its blink component";
    EXPECT_EQ(sim.definitions->GetCount(), 1) << "a triangle can come back: its definition is kept";
}

TEST(SpawnerSystem, DelaysOfZeroCreateTheElementInTheFirstFrameAndOtherKindsDropTheirDefinition)
{
    ObstacleTestScene sim;
    EntityDefinition rectangle = Triangle(0, 0, {0.5f, 0.5f});
    rectangle.entityType = EntityType::Rectangle;
    const Entity sign = sim.CreateSign(rectangle, 2.0f);
    sim.Frame();
    EXPECT_EQ(sim.kills->GetCount(), 1);
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(sign));
    EXPECT_EQ(sim.definitions->GetCount(), 0) << "a rectangle never comes back";
    // The one entity left is the element; the ids of the sign and of its definition have been
    // given back.
    EXPECT_EQ(sim.LiveEntities(), 1);
}

TEST(SpawnerSystem, BlinkOfZeroAndZeroNeverShowsTheSignButCreatesOnTime)
{
    ObstacleTestScene sim;
    const Entity sign = sim.CreateSign(Triangle(0.5f, 1.0f, {0, 0}), 0.3f);
    // Recording ends at the creation, so an empty list covers the whole life of the sign, about
    // 181 frames: 60 hidden, one to change over and 120 for the indicator.
    const Timeline t = Record(sim, sign, 400);
    EXPECT_TRUE(t.changes.empty()) << "never visible";
    EXPECT_NEAR(t.created, 60 + 1 + 120, 3);
}

TEST(SpawnerSystem, CreationWaitsWhileTheRunnerStandsOnTheSign)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f, 0.0f);
    // The sign lies at the runner's own angle, yet the next check reports no collision: a reported
    // contact decides, not the position.
    const Entity sign = sim.CreateSign(Triangle(0, 0.1f, {0.5f, 0.5f}), 1.0f);
    EXPECT_FALSE(sim.spawnerSystem->IsCollidingWithPlayer(sign));
    sim.Touch(runner, sign);
    EXPECT_TRUE(sim.spawnerSystem->IsCollidingWithPlayer(sign));

    // 120 frames are 1 s, ten times the indicator's 0.1 s, so by now the contact is what holds the
    // element back.
    for (int i = 0; i < 120; ++i)
        sim.Frame();
    EXPECT_EQ(sim.kills->GetCount(), 0) << "never created on top of the runner";
    EXPECT_TRUE(sim.scene.GetEntityManager().IsAlive(sign));
    EXPECT_EQ(sim.blinks->GetCount(), 1) << "the sign keeps blinking";

    // The indicator time has long run out, so once the contact ends a single frame is enough to
    // create the element.
    sim.Untouch(runner, sign);
    sim.Frame();
    EXPECT_EQ(sim.kills->GetCount(), 1) << "created in the first frame after the runner left";
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(sign));
}

TEST(SpawnerSystem, ContactWithSomethingElseDoesNotHoldTheElement)
{
    ObstacleTestScene sim;
    // With delays of 100 s this sign creates nothing during the test, so the one kill component
    // counted at the end comes from the other sign.
    const Entity other = sim.CreateSign(Triangle(100, 100, {0.5f, 0.5f}), 3.0f);
    const Entity sign = sim.CreateSign(Triangle(0, 0, {0.5f, 0.5f}), 1.0f);
    sim.Touch(other, sign);
    EXPECT_FALSE(sim.spawnerSystem->IsCollidingWithPlayer(sign));
    sim.Frame();
    EXPECT_EQ(sim.kills->GetCount(), 1);
}

TEST(SpawnerSystem, FailedCreationIsLoggedByKindNameAndLosesOnlyThatElement)
{
    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so the previous sink is kept and must be
    // put back before this function returns. Levels other than Error are ignored.
    auto previous = engine::Log::SetSink(
        [&](engine::LogLevel level, std::string_view source, std::string_view message)
        {
            if (level == engine::LogLevel::Error)
                errors.push_back(std::string(source) + ": " + std::string(message));
        });
    {
        // The scene lives in an inner block, so it is destroyed while the sink still listens, and
        // an error logged during its destruction would be counted too.
        ObstacleTestScene sim;
        const Entity sign = sim.CreateSign(Triangle(0, 0, {0.5f, 0.5f}), 1.0f);
        // Waits 1 s before creating, so it is still pending when the first creation fails and
        // shows that the failure does not spread.
        const Entity later = sim.CreateSign(Triangle(1.0f, 0, {0.5f, 0.5f}), 2.0f);
        // Fill the entity manager: the element cannot get an id.
        while (sim.scene.GetEntityManager().CreateEntity().IsValid())
        {
        }
        sim.Frame();
        EXPECT_EQ(sim.kills->GetCount(), 0);
        EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(sign)) << "the sign is removed";
        // The definition that remains belongs to the later sign.
        EXPECT_EQ(sim.definitions->GetCount(), 1) << "with its definition, which nothing refers to any more";
        // A sign takes two ids, one for itself and one for its definition. The manager was full
        // before, so these two are the only free ones.
        EXPECT_EQ(sim.scene.GetEntityManager().GetAvailableEntityCount(), 2) << "both ids are free again";

        // The freed ids serve the next element.
        for (int f = 0; f < 130 && sim.kills->GetCount() == 0; ++f)
            sim.Frame();
        // The later sign is due after about 120 frames, within the 130 allowed by the loop.
        EXPECT_EQ(sim.kills->GetCount(), 1);
        EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(later));
    }
    // Comes before the assertions: a failing ASSERT returns at once and would leave a sink that
    // refers to the destroyed vector.
    engine::Log::SetSink(std::move(previous));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "SpawnerSystem: Failed to create entity of type: Triangle");
}

TEST(SpawnerSystem, KindNamesAreTheEnumNames)
{
    // These names also end up in the error for a failed creation, so changing one changes the
    // logged text.
    const std::pair<EntityType, std::string_view> cases[] = {
        {EntityType::Triangle, "Triangle"},     {EntityType::Circle, "Circle"},
        {EntityType::Rectangle, "Rectangle"},   {EntityType::Cannon, "Cannon"},
        {EntityType::Projectile, "Projectile"}, {EntityType::PerimeterCannon, "PerimeterCannon"},
        {EntityType::Rebound, "Rebound"}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(SpawnerSystem::GetEntityTypeName(type), name);
}
