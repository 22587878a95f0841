// The runner's animator: run or jump every frame, a victory with its matching stinger, a death number.

#include "simulation/player_animation_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "obstacle_test_scene.h"
#include "simulation/animation_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace loopway;
using test_support::ObstacleTestScene;

namespace
{
// The clip holds SAMPLE_RATE samples of one equal value, so a mixed sample read within it shows
// the level directly, whichever moment is read.
AudioClip Constant(float value)
{
    return AudioClip("constant", 1, std::vector<float>(std::size_t(AudioClip::SAMPLE_RATE), value));
}

// Looks the slot up again on each call and dereferences the stored pointer, so the runner must be
// alive and have an animator.
engine::Animator& AnimatorOf(ObstacleTestScene& sim, Entity runner)
{
    return *sim.animations->mAnimators[sim.animations->GetComponentIndex(runner)];
}
} // namespace

TEST(PlayerAnimationSystem, GroundedOrJumpTriggerEveryFrame)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f);
    engine::Animator& animator = AnimatorOf(sim, runner);
    for (const bool grounded : {true, false, true})
    {
        sim.physics->mIsGrounded[sim.physics->GetComponentIndex(runner)] = grounded;
        // Clears what the previous round set. Nothing else here does so, and the second round
        // expects Grounded to be unset after the first has set it.
        animator.ResetTrigger("Grounded");
        animator.ResetTrigger("Jump");
        sim.animationSystem->RunFrame();
        EXPECT_EQ(animator.IsTriggerSet("Grounded"), grounded);
        EXPECT_EQ(animator.IsTriggerSet("Jump"), !grounded);
    }
}

TEST(PlayerAnimationSystem, VictoryKPlusOnePlaysWinMusicOnceAndTheStingerOfK)
{
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 40; ++seed)
    {
        engine::AudioMixer mixer; // outlives the player's sources
        ObstacleTestScene sim;
        AudioClips clips;
        clips.WinMusic = {Constant(0.0f)};
        // Stinger k holds the level 0.01 (k + 1), so the mix tells which one plays.
        for (int k = 0; k < AnimationInfo::LEVEL_COMPLETED_ANIMATIONS_COUNT; ++k)
            clips.LevelWin.push_back(Constant(0.01f * float(k + 1)));
        const AudioClips* previousClips = AudioClips::Instance;
        AudioClips::Instance = &clips;
        AudioPlayer& audio = sim.world.CreateObject("Audio").AddComponent<AudioPlayer>(&mixer);
        const Entity runner = sim.CreateRunner(1.0f);

        // Seeded after the scene and the runner are built, just before the event, so draws made
        // during setup cannot shift the number that this seed gives.
        engine::Random::Seed(seed);
        sim.progress->OnComplete.Raise();
        const int victory = AnimatorOf(sim, runner).GetInteger("LevelCompleted");
        ASSERT_GE(victory, 1);
        ASSERT_LE(victory, AnimationInfo::LEVEL_COMPLETED_ANIMATIONS_COUNT);
        seen.insert(victory);

        EXPECT_TRUE(audio.MusicSource()->IsPlaying());
        EXPECT_FALSE(audio.MusicSource()->Loop()) << "the win music plays once";
        EXPECT_TRUE(audio.MusicSource()->Clip().SameAs(clips.WinMusic[0]));
        std::vector<float> out(2000 * 2);
        mixer.Mix(out.data(), 2000);
        // The buffer interleaves two channels, so index 1000 * 2 is the first channel of frame
        // 1000. The win music is silent and adds nothing. Victory 3 must play stinger 2, whose
        // level is 0.03; its neighbours at 0.02 and 0.04 lie a hundred times the tolerance away.
        EXPECT_NEAR(out[1000 * 2], 0.01f * float(victory), 1e-4f) << "the stinger of the same number";

        // clips is declared after sim and therefore dies before it. The player is removed here,
        // while the clips it plays still exist, and the global pointer is put back before it could
        // dangle.
        sim.world.Destroy(&audio.Owner());
        sim.world.FreeDestroyed();
        AudioClips::Instance = previousClips;
    }
    // A fixed number would leave one entry in the set. Forty seeds must give at least five
    // different ones.
    EXPECT_GT(seen.size(), 4u) << "the victory is drawn";
}

TEST(PlayerAnimationSystem, VictoryWithoutARunnerDoesNothing)
{
    ObstacleTestScene sim;
    sim.progress->OnComplete.Raise(); // no runner: must not touch anything
    SUCCEED();
}

TEST(PlayerAnimationSystem, DeathNumbersRangeOverOneToNineteen)
{
    ObstacleTestScene sim;
    const Entity runner = sim.CreateRunner(1.0f);
    EntityDefinition spike;
    spike.entityType = EntityType::Triangle;
    const Entity killer = sim.factory->CreateEntity(spike, {1.0f, sim.shape->Radius()});
    sim.Touch(runner, killer);
    engine::Random::Seed(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        // The contact is set once and only the kill system runs, so the same touch kills again
        // each frame and draws a new number while the runner stays alive to be read.
        sim.killSystem->RunFrame();
        seen.insert(AnimatorOf(sim, runner).GetInteger("Death"));
    }
    // The set holds distinct integers, so a size equal to the count, a smallest value of 1 and a
    // largest equal to the count together prove that each number in the range came up and none
    // outside it.
    EXPECT_EQ(seen.size(), std::size_t(AnimationInfo::DEATH_ANIMATIONS_COUNT));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), AnimationInfo::DEATH_ANIMATIONS_COUNT);
}

TEST(PlayerAnimationSystem, TeardownUnsubscribes)
{
    ObstacleTestScene sim;
    // Counts are compared with those before the teardown, so other listeners may exist. Exactly
    // one must leave each event, and both events must still be readable after the teardown.
    const std::size_t killListeners = sim.killSystem->OnPlayerKilled.Count();
    const std::size_t completeListeners = sim.progress->OnComplete.Count();
    sim.scene.Teardown();
    EXPECT_EQ(sim.killSystem->OnPlayerKilled.Count(), killListeners - 1);
    EXPECT_EQ(sim.progress->OnComplete.Count(), completeListeners - 1);
}
