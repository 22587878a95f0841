// What the player hears and sees around the end of a run, through the whole game built as at start-up
// (headless, the fixture levels: level 1 has no obstacles and is won by one lap): the level-up sound
// reaches the audio layer, and under reduced motion the rays stand still and nothing shakes.

#include "flow/app_init.h"

#include "app_fixture.h"

#include "audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/camera_component.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer_2d.h"
#include "engine/render/scene_renderer.h"
#include "game/game_state_manager.h"
#include "game/settings.h"
#include "progression/profile_state.h"
#include "ui/post_game_run_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace loopway::test
{
namespace
{
/// The game with a level view (drawn by the null device) and a mixer nothing drains, so every
/// sound asked for stays a live voice that can be counted.
class FeedbackTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Every clip silent (empty clips start no voice) but the level-up sound: the mixer's voices
        // are then exactly the level-up sounds asked for.
        const auto silent = [](std::size_t count) { return std::vector<AudioClip>(count); };
        for (std::vector<AudioClip>* list :
             {&mClips.Music, &mClips.WinMusic, &mClips.DeathMusic, &mClips.Jump, &mClips.JumpVoice,
              &mClips.JumpingBall, &mClips.Grounding, &mClips.Death, &mClips.DeathVoice, &mClips.CannonShot,
              &mClips.ButtonPress})
            *list = silent(3);
        mClips.LevelWin = silent(8);
        mClips.LevelUp = {AudioClip("level up", 1, std::vector<float>(48000 * 5, 0.25f))};
        mPreviousClips = AudioClips::Instance;
        AudioClips::Instance = &mClips;

        AppInitOptions options;
        options.SceneRenderer = &mSceneRenderer;
        options.Mixer = &mMixer;
        Start(std::move(options));
    }
    void TearDown() override
    {
        AppFixture::TearDown(); // the game (and its audio sources) goes first
        AudioClips::Instance = mPreviousClips;
    }
    void WinLevelOne()
    {
        Play();
        ASSERT_TRUE(RunUntil([] { return Top() == GameState::LevelSuccessful; }))
            << "level 1 is won by one lap";
    }

    engine::AudioMixer mMixer; // outlives the game's audio sources
    engine::NullRenderDevice mDevice;
    engine::Renderer2D mRenderer{mDevice};
    engine::SceneRenderer mSceneRenderer{mRenderer};
    AudioClips mClips;
    const AudioClips* mPreviousClips = nullptr;
};
} // namespace

TEST_F(FeedbackTest, AWonLevelAsksTheAudioLayerForTheLevelUpSoundOnce)
{
    Frames(30);
    EXPECT_EQ(mMixer.ActiveVoiceCount(), 0) << "nothing but the level-up sound makes a voice";
    WinLevelOne();
    Frames(240); // the transition is over; the post-run screen shows
    EXPECT_EQ(mMixer.ActiveVoiceCount(), 1);
}

TEST_F(FeedbackTest, UnderReducedMotionTheRaysStandStillAndNothingShakes)
{
    struct Case
    {
        bool reduced;
        bool raysTurn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        Settings::SetReducedMotionEnabled(c.reduced);
        const engine::Vec2 camera = mApp->Context().MainCamera().mCamera.Position;
        WinLevelOne();
        // Through the win and its transition the view stays put, and the track may glide to its place
        // on the post-run screen but never jolts back and forth.
        engine::Vec3 last = mApp->Context().LevelRoot().GetTransform().LocalPosition();
        engine::Vec3 lastStep{};
        for (int i = 0; i < 120; ++i)
        {
            Frames(1);
            ASSERT_EQ(mApp->Context().MainCamera().mCamera.Position, camera) << "the view shakes";
            const engine::Vec3 now = mApp->Context().LevelRoot().GetTransform().LocalPosition();
            const engine::Vec3 step = now - last;
            ASSERT_FALSE(step.x * lastStep.x < 0 || step.y * lastStep.y < 0) << "the track shakes";
            if (step.x != 0 || step.y != 0)
                lastStep = step;
            last = now;
        }
        engine::SceneObject* rays = mApp->PostRun().Screen->mRays;
        ASSERT_NE(rays, nullptr);
        ASSERT_TRUE(rays->ActiveInHierarchy()) << "a won level shows the rays";
        const float before = rays->GetTransform().LocalRotation();
        Frames(120);
        EXPECT_EQ(rays->GetTransform().LocalRotation() != before, c.raysTurn);
        // Back on the title, level 1 current again for the next case.
        GameStateManager::ResetToState(GameState::Title);
        ProfileState::SetCurrentLevel(0);
        Frames(5);
    }
}
} // namespace loopway::test
