// The obstacle and feedback systems run every frame: between creations they must not touch the heap,
// also while signs blink, projectiles fly, the footsteps start and stop and the animator is fed.

#include "allocation_counter.h"
#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "engine/audio/audio_mixer.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

using namespace loopway;
using test_support::ObstacleTestScene;

TEST(ObstacleSystemsAllocation, SteadyStateRunFrameAllocatesNothing)
{
    engine::AudioMixer mixer; // outlives the player's sources
    ObstacleTestScene sim;
    AudioClips clips;
    clips.Steps = AudioClip("steps", 1, std::vector<float>(4800, 0.1f));
    const AudioClips* previousClips = AudioClips::Instance;
    AudioClips::Instance = &clips;
    AudioPlayer& audio = sim.world.CreateObject("Audio").AddComponent<AudioPlayer>(&mixer);

    const Entity runner = sim.CreateRunner(1.0f);
    // Signs that blink for the whole test, signs still hidden, triangles and rebounders that live on.
    for (int i = 0; i < 4; ++i)
    {
        EntityDefinition blinking;
        blinking.indicatorDuration = 1000;
        blinking.indicatorBlinkIntervals = {0.1f, 0.05f};
        sim.CreateSign(blinking, 0.5f + float(i));
        EntityDefinition hidden;
        hidden.appearanceDelay = 1000;
        sim.CreateSign(hidden, 0.7f + float(i));
        EntityDefinition element;
        element.entityType = i % 2 ? EntityType::Triangle : EntityType::Rebound;
        element.entityLifetime = 1000;
        sim.factory->CreateEntity(sim.factory->CreateDefinitionEntity(element), {2.0f + float(i), 5.0f});
    }
    // Projectiles in flight and a cannon between shots.
    for (int i = 0; i < 8; ++i)
    {
        EntityDefinition shot;
        shot.entityType = EntityType::Projectile;
        shot.velocity = 0.001f;
        shot.entityLifetime = 1000;
        sim.factory->CreateEntity(shot, {float(i) * 0.7f, 1.0f});
    }
    EntityDefinition cannon;
    cannon.entityType = EntityType::Cannon;
    cannon.projectileSpawningInterval = 1000;
    cannon.projectileVelocity = 1;
    sim.factory->CreateEntity(cannon, {0.3f, 0.2f});
    sim.Frame(); // the blinking signs get their blink components

    long allocations = 0;
    int stepsChanges = 0;
    bool wasPlaying = sim.stepsSystem->IsPlayingStepsSound();
    for (int frame = 0; frame < 1200; ++frame)
    {
        // Runs, jumps now and then, stands still for a while.
        const bool grounded = frame % 100 < 70;
        const bool still = frame > 900;
        if (!still)
            sim.Position(runner).x += 0.01f;
        sim.physics->mIsGrounded[sim.physics->GetComponentIndex(runner)] = grounded;

        test_support::AllocationCounter counter;
        sim.Frame();
        allocations += counter.Stop();

        stepsChanges += sim.stepsSystem->IsPlayingStepsSound() != wasPlaying;
        wasPlaying = sim.stepsSystem->IsPlayingStepsSound();
    }
    EXPECT_EQ(allocations, 0);
    // The run exercised what it claims to.
    EXPECT_GT(stepsChanges, 10);
    EXPECT_EQ(sim.blinks->GetCount(), 4);
    EXPECT_EQ(sim.projectiles->GetCount(), 8);

    sim.world.Destroy(&audio.Owner());
    sim.world.FreeDestroyed();
    AudioClips::Instance = previousClips;
}
