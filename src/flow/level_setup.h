#pragma once
// The steps that put a level into a scene, shared by the run controller (the whole game) and the
// level session (the headless runner, the verifier, the attract loop), so both build a level alike.
// The scene must hold the shared objects a GameContext registers (LevelProgress, LevelShape,
// LevelColors).

#include "game/player_info.h"

namespace loopway
{
class Scene;

/// Destroys every entity and clears the painted progress.
void ResetLevel(Scene& scene);
/// True when the level files were read and name at least one level.
bool CanBuildLevels();
/// Sets the track radius and the colours of level `levelIndex` (zero-based), then builds its
/// entities with the runner placed as `playerInfo` says. False, with the file and fault already
/// reported, when the level cannot be built.
bool BuildLevel(Scene& scene, int levelIndex, const PlayerInfo& playerInfo);
/// Plays the music of the player's current level, looped (a mission run keeps the usual music).
void PlayLevelMusic();
} // namespace loopway
