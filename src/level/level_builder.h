#pragma once
// LevelBuilder: reads a level definition, draws its random values and has the factory create the
// runner and every element. Made anew at every level start and revive.

#include "ecs/entity.h"
#include "ecs/entity_type.h"
#include "game/gld.h"
#include "game/player_info.h"
#include "simulation/entity_definition.h"

namespace loopway
{
class LevelData;
class Scene;

class LevelBuilder
{
  public:
    LevelBuilder(int levelIndex, LevelData& levelData, Scene& scene)
        : mLevelIndex(levelIndex), mLevelData(&levelData), mScene(&scene)
    {
    }

    /// Builds the runner and the elements. False when the level's file is missing or broken (already
    /// reported with the file and the fault); nothing is built then.
    bool BuildLevel(const PlayerInfo& playerInfo);

    void SpawnPlayer(const PlayerInfo& playerInfo, const Gld::Player& player);
    void SpawnElementsForScriptedLevel(float position, const Gld::LevelDefinition& level, float levelRadius);
    void SpawnElement(float playerPosition, const Gld::GameElement& gameElement, int elementIndex,
                      float shapeRadius);
    static bool IsGroundEntity(EntityType type) { return type != EntityType::Cannon; }
    static engine::Vec2 CalculateRandomScale(const Gld::Scale& scale);
    /// The record an element's entry draws (exposed for tests and the bot's previews).
    static EntityDefinition DrawDefinition(const Gld::GameElement& gameElement, int elementIndex);

  private:
    int mLevelIndex;
    LevelData* mLevelData;
    Scene* mScene;
};
} // namespace loopway
