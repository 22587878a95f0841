#pragma once
// Synthesises the game's sounds at start-up.

#include "audio/audio_clips.h"

namespace loopway
{
/// Synthesises every clip; deterministic (same samples on every run).
AudioClips BuildAudioClips();

namespace audio_content
{
// The groups BuildAudioClips() is made of, one file each.
void BuildMusic(AudioClips& clips);
void BuildEffects(AudioClips& clips);
void BuildStingers(AudioClips& clips);
} // namespace audio_content
} // namespace loopway
