#pragma once
// Every sound the game plays (what an editor would hold as one asset record). Lists hold variants;
// the audio player picks one at random, except Music (indexed by the level's music choice) and
// LevelWin (indexed by the victory animation). The clips themselves are made in content/audio.

#include "engine/audio/audio_clip.h"

#include <vector>

namespace loopway
{
using engine::AudioClip;

struct AudioClips
{
    /// Set by the bootstrap on start-up.
    static inline const AudioClips* Instance = nullptr;

    /// Run music loops, indexed by Music: 0 slow, 1 standard, 2 fast.
    std::vector<AudioClip> Music;
    /// Short jingles of a won level (played once).
    std::vector<AudioClip> WinMusic;
    /// Calm loops of a lost run and the title screen (played looped).
    std::vector<AudioClip> DeathMusic;
    std::vector<AudioClip> Jump;
    std::vector<AudioClip> JumpVoice;
    /// Any other entity jumps (the hopping obstacles).
    std::vector<AudioClip> JumpingBall;
    std::vector<AudioClip> Grounding;
    std::vector<AudioClip> Death;
    std::vector<AudioClip> DeathVoice;
    /// The footsteps loop of a running figure.
    AudioClip Steps;
    /// One stinger per victory animation (at least 8), LevelWin[k] for animation k + 1.
    std::vector<AudioClip> LevelWin;
    std::vector<AudioClip> CannonShot;
    AudioClip Rebound;
    std::vector<AudioClip> LevelUp;
    std::vector<AudioClip> ButtonPress;
};
} // namespace loopway
