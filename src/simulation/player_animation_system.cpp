/*
 * Turns simulation state into animator parameters. RunFrame polls the grounded flag every frame,
 * while level completion and the runner's death arrive as events subscribed to in the constructor.
 * The victory handler also starts the music and a sound, using one random number for both
 * animation and sound. Runners without an animator are passed over on each path.
 */
#include "simulation/player_animation_system.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "simulation/animation_info.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
#include "simulation/physics_component.h"
#include "simulation/player_animation_component.h"
#include "simulation/player_component.h"

namespace loopway
{
PlayerAnimationSystem::PlayerAnimationSystem(Scene& scene)
    : mPlayerAnimationComponent(scene.GetComponent<PlayerAnimationComponent>()),
      mPhysicsComponent(scene.GetComponent<PhysicsComponent>()),
      mPlayerComponent(scene.GetComponent<PlayerComponent>()),
      mLevelProgress(scene.GetObject<LevelProgress>()), mKillSystem(scene.GetSystem<KillSystem>())
{
    // Both handlers capture this, so the connections must not outlive the system; Teardown drops
    // them.
    mSubscriptions += mLevelProgress.OnComplete.Add([this] { OnLevelComplete(); });
    mSubscriptions += mKillSystem.OnPlayerKilled.Add([this](PlayerDeathInfo info) { OnPlayerKilled(info); });
}

void PlayerAnimationSystem::Teardown()
{
    mSubscriptions.Clear();
}

void PlayerAnimationSystem::RunFrame()
{
    for (PlayerAnimationComponent::Index i{0}; i < mPlayerAnimationComponent.GetComponentCount(); ++i)
    {
        engine::Animator* animator = mPlayerAnimationComponent.mAnimators[i];
        if (!animator)
            continue;
        // Physics is optional here: a runner without it counts as airborne and gets "Jump".
        const PhysicsComponent::Index p =
            mPhysicsComponent.GetComponentIndexOptional(mPlayerAnimationComponent.GetOwner(i));
        const bool grounded = p.IsValid() && mPhysicsComponent.mIsGrounded[p];
        animator->SetTrigger(grounded ? "Grounded" : "Jump");
    }
}

void PlayerAnimationSystem::OnLevelComplete()
{
    // Guards the fetch of owner 0 below, the only runner that is animated for the win.
    if (mPlayerComponent.GetCount() == 0)
        return;
    // The upper bound is exclusive, so k can index LevelWin directly. The animator's numbers start
    // at 1: k = 3 sets "LevelCompleted" to 4 and plays LevelWin[3].
    const int k = engine::Random::Range(0, AnimationInfo::LEVEL_COMPLETED_ANIMATIONS_COUNT);
    const Entity runner = mPlayerComponent.GetOwner(PlayerComponent::Index{0});
    if (const PlayerAnimationComponent::Index a = mPlayerAnimationComponent.GetComponentIndexOptional(runner);
        a.IsValid() && mPlayerAnimationComponent.mAnimators[a])
        mPlayerAnimationComponent.mAnimators[a]->SetInteger("LevelCompleted", k + 1);

    AudioPlayer* audio = AudioPlayer::Instance();
    const AudioClips* clips = AudioClips::Instance;
    // Checked after the animator is set, so the victory animation still runs without audio.
    if (!audio || !clips)
        return;
    LOOPWAY_ASSERT(clips->LevelWin.size() >= std::size_t(AnimationInfo::LEVEL_COMPLETED_ANIMATIONS_COUNT),
                   "AudioClips::LevelWin needs one clip per victory animation (8)");
    audio->PlayMusic(clips->WinMusic, PlayMode::Once);
    // The sound matches the chosen animation.
    audio->PlaySound(clips->LevelWin[std::size_t(k)]);
}

void PlayerAnimationSystem::OnPlayerKilled(PlayerDeathInfo info)
{
    // Looks up the runner named by the event, not the first one as the win does.
    const PlayerAnimationComponent::Index a =
        mPlayerAnimationComponent.GetComponentIndexOptional(info.playerEntity);
    if (!a.IsValid() || !mPlayerAnimationComponent.mAnimators[a])
        return;
    // The + 1 makes the exclusive upper bound include the last death animation.
    mPlayerAnimationComponent.mAnimators[a]->SetInteger(
        "Death", engine::Random::Range(1, AnimationInfo::DEATH_ANIMATIONS_COUNT + 1));
}
} // namespace loopway
