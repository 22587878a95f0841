// Footsteps loop while the runner moves on the ground; off when it stands still, is airborne, or
// the run is abandoned.

#include "simulation/steps_sound_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "obstacle_test_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;
using test_support::ObstacleTestScene;

TEST(StepsSoundSystem, PlaysOnlyWhileMovingOnTheGround)
{
    engine::AudioMixer mixer; // outlives the player's sources
    // Declared before the scene and therefore destroyed after it, so the steps system can still
    // unsubscribe if the test ends early.
    engine::Event<> cancelled;
    ObstacleTestScene sim(5.0f, nullptr, &cancelled);
    AudioClips clips;
    clips.Steps = AudioClip("steps", 1, std::vector<float>(4800, 0.2f));
    // The instance pointer is global and is about to point at a local object, so the old value is
    // kept for the end of the test.
    const AudioClips* previousClips = AudioClips::Instance;
    AudioClips::Instance = &clips;
    AudioPlayer& audio = sim.world.CreateObject("Audio").AddComponent<AudioPlayer>(&mixer);
    engine::AudioSource& aux = *audio.AuxSoundSource();

    const Entity runner = sim.CreateRunner(1.0f, 0.0f);
    struct Step
    {
        float move; // added to the angle before the frame
        bool grounded;
        bool playing;
    };
    // The order matters: the same scene runs through all rows, and each movement is measured from
    // the angle the previous row left behind.
    const Step steps[] = {
        {0.0f, true, false},                        // standing still on the ground
        {0.01f, true, true},                        // running
        {0.01f, true, true}, {0.01f, false, false}, // airborne
        {0.01f, true, true},                        // landed
        {0.0f, true, false},                        // stopped (after a death or the win)
    };
    for (const Step& s : steps)
    {
        sim.Position(runner).x += s.move;
        // Only the steps system is run below, not a whole scene frame, so no other system
        // overwrites this flag before it is read.
        sim.physics->mIsGrounded[sim.physics->GetComponentIndex(runner)] = s.grounded;
        sim.stepsSystem->RunFrame();
        EXPECT_EQ(sim.stepsSystem->IsPlayingStepsSound(), s.playing)
            << "move " << s.move << " grounded " << s.grounded;
        EXPECT_EQ(aux.IsPlaying(), s.playing);
    }
    // The last row stopped the source, but its loop setting and clip remain and can still be
    // checked.
    EXPECT_TRUE(aux.Loop());
    EXPECT_TRUE(aux.Clip().SameAs(clips.Steps));

    // The table ended in silence, so the footsteps must be started again before the cancellation
    // has something to stop.
    sim.Position(runner).x += 0.01f;
    sim.stepsSystem->RunFrame();
    ASSERT_TRUE(sim.stepsSystem->IsPlayingStepsSound());
    cancelled.Raise();
    EXPECT_FALSE(sim.stepsSystem->IsPlayingStepsSound()) << "an abandoned run stops the footsteps";
    EXPECT_FALSE(aux.IsPlaying());

    sim.scene.Teardown();
    EXPECT_EQ(cancelled.Count(), 0u) << "teardown unsubscribes";

    // The audio object is freed while the mixer and the clips still exist; both are locals of this
    // test.
    sim.world.Destroy(&audio.Owner());
    sim.world.FreeDestroyed();
    AudioClips::Instance = previousClips;
}

TEST(StepsSoundSystem, WorksWithoutAnAudioPlayer)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f, 0.0f);
    sim.Position(runner).x += 0.1f;
    sim.stepsSystem->RunFrame();
    EXPECT_TRUE(sim.stepsSystem->IsPlayingStepsSound());
    // This scene was given no cancel event, so the handler is called directly. The playing state
    // is kept even though there is no source to play on.
    sim.stepsSystem->OnGameCancelled();
    EXPECT_FALSE(sim.stepsSystem->IsPlayingStepsSound());
}
