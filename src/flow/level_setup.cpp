#include "flow/level_setup.h"

#include "audio/audio_clips.h"
#include "audio/audio_player.h"
#include "audio/music.h"
#include "ecs/scene.h"
#include "game/level_data.h"
#include "geometry/level_shape.h"
#include "level/level_builder.h"
#include "progression/profile_state.h"
#include "render/level_colors.h"
#include "simulation/level_progress.h"

#include <cstddef>

namespace loopway
{
void ResetLevel(Scene& scene)
{
    scene.GetEntityManager().DestroyAllEntities();
    scene.GetObject<LevelProgress>().Reset();
}

bool CanBuildLevels()
{
    LevelData& levels = LevelData::Instance();
    return levels.IsValid() && levels.LevelCount() > 0;
}

bool BuildLevel(Scene& scene, int levelIndex, const PlayerInfo& playerInfo)
{
    if (!CanBuildLevels())
        return false;
    LevelData& levels = LevelData::Instance();
    const Gld::LevelInfo& info = levels.GetLevelInfo(levelIndex);
    scene.GetObject<LevelShape>().SetRadius(info.radius);
    scene.GetObject<LevelColors>().SetColors(info.GetShapeColor(0), info.GetShapeColor(1),
                                             info.GetShadowColor());
    LevelBuilder builder(levelIndex, levels, scene);
    return builder.BuildLevel(playerInfo);
}

void PlayLevelMusic()
{
    AudioPlayer* audio = AudioPlayer::Instance();
    const AudioClips* clips = AudioClips::Instance;
    if (!audio || !clips || clips->Music.empty())
        return;
    // The player's current level chooses, not the level played: a mission run keeps the usual music.
    const Gld::LevelDefinition* definition =
        LevelData::Instance().GetLevelDefinition(ProfileState::CurrentLevel());
    const std::size_t music = definition ? std::size_t(definition->GetMusic()) : std::size_t(Music::Standard);
    audio->PlayMusic(clips->Music[music < clips->Music.size() ? music : 0], PlayMode::Looped);
}
} // namespace loopway
