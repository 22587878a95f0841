#pragma once
// Synthesises the game's sounds at start-up.

#include "audio/audio_clips.h"

#include <atomic>
#include <optional>
#include <vector>

namespace loopway
{
/// Synthesises every clip; deterministic (same samples on every run).
AudioClips BuildAudioClips();
/// The same, stopped early once stop is set (it is read between clips, so a game that quits while
/// the sounds are being made waits for one clip at most): nullopt when it stopped before the end.
std::optional<AudioClips> BuildAudioClips(const std::atomic<bool>& stop);

namespace audio_content
{
// The groups BuildAudioClips() is made of, one file each; false when stop was set part way.
bool BuildMusic(AudioClips& clips, const std::atomic<bool>* stop);
bool BuildEffects(AudioClips& clips, const std::atomic<bool>* stop);
bool BuildStingers(AudioClips& clips, const std::atomic<bool>* stop);

inline bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

/// Appends each clip in turn unless stop is set before it; false when stopped.
template <typename... Makers>
bool AddClips(std::vector<AudioClip>& list, const std::atomic<bool>* stop, Makers... make)
{
    return ((!Stopped(stop) && (list.push_back(make()), true)) && ...);
}
} // namespace audio_content
} // namespace loopway
