#pragma once
// The game's music choice and how a track is played. The level file's choice (Gld::Music) is the
// same enum, so a definition's music indexes AudioClips::Music directly.

#include "game/gld.h"

#include <cstdint>

namespace loopway
{
/// Index into AudioClips::Music: Slow 0, Standard 1, Fast 2.
using Music = Gld::Music;

/// Whether the music source loops its track.
enum class PlayMode : std::int32_t
{
    Looped = 0,
    Once = 1,
};
} // namespace loopway
