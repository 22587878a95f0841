// Triangles and rebounders expire after their lifespan and come back through a hidden sign while
// their reappearance count lasts; then their definition goes too.

#include "simulation/reappearance_system.h"

#include "engine/core/random.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// Phases of one element as the frames see them: 0 nothing shown, 1 sign blinking, 2 element alive.
int Phase(ObstacleTestScene& sim)
{
    // A live element is looked for first, so it wins over a sign that blinks in the same frame. A
    // sign still waiting out its delay has no blink component and counts as phase 0.
    if (sim.reappearances->GetCount() > 0)
        return 2;
    return sim.blinks->GetCount() > 0 ? 1 : 0;
}

// A run of consecutive frames that ended in the same phase.
struct Stretch
{
    int phase;
    int frames;
};

// Reads the phase after each frame and merges equal neighbours: the phases 1, 1, 2 become {1, 2
// frames} and {2, 1 frame}. A new stretch starts at 0 because the increment below also counts its
// first frame.
std::vector<Stretch> Record(ObstacleTestScene& sim, int frames)
{
    std::vector<Stretch> stretches;
    for (int f = 0; f < frames; ++f)
    {
        sim.Frame();
        const int phase = Phase(sim);
        if (stretches.empty() || stretches.back().phase != phase)
            stretches.push_back({phase, 0});
        ++stretches.back().frames;
    }
    return stretches;
}
} // namespace

TEST(ReappearanceSystem, TriangleLivesDisappearsComesBackOnceThenIsGoneForGood)
{
    engine::Random::Seed(7);
    ObstacleTestScene sim;
    EntityDefinition d;
    d.entityType = EntityType::Triangle;
    d.entityLifetime = 3.0f;
    d.reappearanceCount = 1;
    d.reappearanceDelay = 4.0f;
    d.indicatorDuration = 0.5f;
    d.indicatorBlinkIntervals = {0.1f, 0.1f};
    Entity definition;
    sim.CreateSign(d, 0.5f, &definition);

    // Sixteen seconds are 1920 frames. The two lives with their signs and the wait take about
    // 1320, which leaves some 600 to show that nothing comes back.
    const std::vector<Stretch> s = Record(sim, 120 * 16);
    // blink 0.5 s, alive 3 s, hidden sign 4 s, blink 0.5 s, alive 3 s, then nothing.
    ASSERT_EQ(s.size(), 6u);
    // Durations times 120: 0.5 s is 60 frames, 3 s is 360 and 4 s is 480. The sixth stretch is
    // missing here because its length is only what remains of the recording, so just its phase is
    // checked.
    const Stretch expected[] = {{1, 60}, {2, 360}, {0, 480}, {1, 60}, {2, 360}};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(s[k].phase, expected[k].phase) << "stretch " << k;
        EXPECT_NEAR(s[k].frames, expected[k].frames, 2) << "stretch " << k;
    }
    EXPECT_EQ(s[5].phase, 0);
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(definition)) << "the used-up definition is destroyed";
    EXPECT_EQ(sim.LiveEntities(), 0);
}

TEST(ReappearanceSystem, ComebackSignTakesTheReappearanceDelayAtARandomAngle)
{
    engine::Random::Seed(11);
    ObstacleTestScene sim;
    EntityDefinition d;
    d.entityType = EntityType::Rebound;
    d.entityLifetime = 0.1f;
    d.reappearanceCount = 3;
    d.reappearanceDelay = 2.5f;
    d.indicatorDuration = 1.25f;
    Entity definition;
    sim.CreateSign(d, 0.5f, &definition);
    // Until the first life has ended.
    bool lived = false;
    // Stops in the very frame in which the first life ends. The sign takes about 150 frames and
    // the life 12, well below the limit of 400.
    for (int f = 0; f < 400 && !(lived && sim.reappearances->GetCount() == 0); ++f)
    {
        sim.Frame();
        lived = lived || sim.reappearances->GetCount() > 0;
    }
    ASSERT_TRUE(lived);
    ASSERT_EQ(sim.reappearances->GetCount(), 0);
    ASSERT_EQ(sim.spawners->GetCount(), 1);
    const auto s = SpawnerComponent::Index{0};
    // The full delay is still there because the comeback sign was made in this same frame; one
    // frame later it would already have counted down.
    EXPECT_FLOAT_EQ(sim.spawners->mRemainingAppearanceDelay[s], 2.5f);
    EXPECT_FLOAT_EQ(sim.spawners->mRemainingWarningDelay[s], 1.25f);
    const Entity sign = sim.spawners->GetOwner(s);
    const float angle = sim.Position(sign).x;
    EXPECT_GE(angle, 0.0f);
    EXPECT_LE(angle, ReappearanceSystem::MAX_ANGLE);
    const EntityDefinition& record =
        sim.definitions->mEntityDefinitions[sim.definitions->GetComponentIndex(definition)];
    // The comeback is taken off the shared definition, 3 to 2, and its appearance delay now holds
    // the reappearance delay, which the next sign uses.
    EXPECT_EQ(record.reappearanceCount, 2);
    EXPECT_FLOAT_EQ(record.appearanceDelay, 2.5f);
    EXPECT_FLOAT_EQ(record.entityLifetime, 0.1f) << "other fields unchanged";
}

TEST(ReappearanceSystem, LifespanZeroIsNeverDrawnButItsComebacksFollow)
{
    ObstacleTestScene sim;
    EntityDefinition d;
    d.entityType = EntityType::Triangle;
    d.entityLifetime = 0.0f;
    d.reappearanceCount = 2;
    d.reappearanceDelay = 0.5f;
    Entity definition;
    sim.CreateSign(d, 0.5f, &definition);
    std::vector<int> counts;
    for (int f = 0; f < 240 && sim.scene.GetEntityManager().IsAlive(definition); ++f)
    {
        sim.Frame();
        EXPECT_EQ(sim.kills->GetCount(), 0) << "frame " << f << ": it expires in the frame it is created";
        // Once the definition is destroyed, its component index can no longer be looked up, so the
        // loop leaves first.
        if (!sim.scene.GetEntityManager().IsAlive(definition))
            break;
        const int count = sim.definitions->mEntityDefinitions[sim.definitions->GetComponentIndex(definition)]
                              .reappearanceCount;
        if (counts.empty() || counts.back() != count)
            counts.push_back(count);
    }
    // The starting count of 2 is never recorded: the first life begins and ends within the first
    // frame, which already lowers it to 1. The two waits of 0.5 s fit into the 240 frames, or 2 s.
    EXPECT_EQ(counts, (std::vector<int>{1, 0})) << "two comebacks, announced one after the other";
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(definition)) << "three lives in all, then gone";
}
