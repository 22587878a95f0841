// Rebounds: reverse and mirror the runner once per rebounder, one per frame, with the sound and the
// event; a used rebounder keeps only what lets it expire.

#include "simulation/rebound_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "engine/audio/audio_mixer.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// Goes through a definition entity, unlike a direct creation from a record, so the test can also
// check that the definition leaves when the rebounder expires.
Entity Rebounder(ObstacleTestScene& sim, float angle)
{
    EntityDefinition d;
    d.entityType = EntityType::Rebound;
    d.entityLifetime = 10.0f;
    const Entity definition = sim.factory->CreateDefinitionEntity(d);
    return sim.factory->CreateEntity(definition, {angle, sim.shape->Radius()});
}
} // namespace

TEST(ReboundSystem, ReversesAndMirrorsOncePerRebounderOnePerFrame)
{
    engine::AudioMixer mixer; // outlives the player's sources
    ObstacleTestScene sim;
    AudioClips clips;
    clips.Rebound = AudioClip("rebound", 1, std::vector<float>(4800, 0.5f));
    const AudioClips* previousClips = AudioClips::Instance;
    // The sound is looked up through this global, so it must point at the local clips before the
    // first rebound and be restored before they go.
    AudioClips::Instance = &clips;
    AudioPlayer& audio = sim.world.CreateObject("Audio").AddComponent<AudioPlayer>(&mixer);
    ASSERT_EQ(AudioPlayer::Instance(), &audio);

    const Entity runner = sim.CreateRunner(1.0f, 1.5f);
    const Entity first = Rebounder(sim, 1.0f);
    const Entity second = Rebounder(sim, 1.0f);
    sim.Touch(runner, first);
    // Both contacts exist from the start. Only the rebound system runs at first, so nothing clears
    // them, and each later frame sees them again.
    sim.Touch(runner, second);
    int rebounds = 0;
    engine::EventConnections listening;
    listening += sim.reboundSystem->OnRebound.Add([&] { ++rebounds; });
    auto velocity = [&]
    { return sim.movement->mPerimeterVelocities[sim.movement->GetComponentIndex(runner)]; };
    auto scaleX = [&] { return sim.Object(runner)->GetTransform().LocalScale().x; };
    // Kept from before the first rebound, since the checks compare the sign and size of the scale
    // with the original.
    const float scale = scaleX();

    // One rebound per frame is visible in the velocity: had both rebounders acted, 1.5 would have
    // turned to -1.5 and back, and the runner would seem untouched.
    sim.reboundSystem->RunFrame();
    EXPECT_EQ(rebounds, 1);
    EXPECT_FLOAT_EQ(velocity(), -1.5f) << "counter-clockwise becomes clockwise";
    EXPECT_FLOAT_EQ(scaleX(), -scale) << "mirrored to face the new way";
    EXPECT_GT(mixer.ActiveVoiceCount(), 0) << "the rebound sound plays";
    // Losing the rebound component is what spends the rebounder, while the entity itself lives on
    // with its collider and its lifespan.
    EXPECT_FALSE(sim.rebounds->HasComponent(first));
    EXPECT_FALSE(sim.positions->HasComponent(first)) << "its scene object is gone with its position";
    EXPECT_FALSE(sim.facings->HasComponent(first));
    EXPECT_TRUE(sim.colliders->HasComponent(first));
    EXPECT_TRUE(sim.reappearances->HasComponent(first)) << "it still expires on schedule";
    EXPECT_TRUE(sim.rebounds->HasComponent(second)) << "the second waits for the next frame";

    sim.reboundSystem->RunFrame();
    EXPECT_EQ(rebounds, 2);
    EXPECT_FLOAT_EQ(velocity(), 1.5f);
    EXPECT_FLOAT_EQ(scaleX(), scale);

    // Both used: their stale contacts do nothing.
    for (int f = 0; f < 3; ++f)
        sim.reboundSystem->RunFrame();
    // The contacts are still recorded, but neither rebounder has its rebound component any more,
    // so three more frames change nothing.
    EXPECT_EQ(rebounds, 2);
    EXPECT_FLOAT_EQ(velocity(), 1.5f);

    // A used rebounder still expires and leaves with its definition.
    for (int f = 0; f < 1300; ++f)
        sim.Frame();
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(first));
    EXPECT_FALSE(sim.scene.GetEntityManager().IsAlive(second));
    EXPECT_EQ(sim.definitions->GetCount(), 0);

    // The player goes while the clips and the mixer still exist, since clips is destroyed before
    // sim at the end of the test.
    sim.world.Destroy(&audio.Owner());
    AudioClips::Instance = previousClips;
}

TEST(ReboundSystem, RebounderTouchedByNoRunnerDoesNothing)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f, 1.5f);
    const Entity rebounder = Rebounder(sim, 1.0f);
    const Entity other = Rebounder(sim, 1.1f);
    // The contact is real and includes a usable rebounder, but the other party is a second
    // rebounder. The runner stands at the same angle without a recorded contact, so being near
    // must not count.
    sim.Touch(other, rebounder);
    int rebounds = 0;
    engine::EventConnections listening;
    listening += sim.reboundSystem->OnRebound.Add([&] { ++rebounds; });
    sim.reboundSystem->RunFrame();
    EXPECT_EQ(rebounds, 0);
    EXPECT_FLOAT_EQ(sim.movement->mPerimeterVelocities[sim.movement->GetComponentIndex(runner)], 1.5f);
    // The rebounder must not be spent by such a contact, so that it can still turn a runner later.
    EXPECT_TRUE(sim.rebounds->HasComponent(rebounder));
}
