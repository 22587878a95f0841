#include "level/level_builder.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "game/level_data.h"
#include "geometry/math.h"
#include "progression/skin_state.h"
#include "simulation/facing_component.h"
#include "simulation/factory.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/position_component.h"
#include "simulation/spawner_component.h"

#include <cmath>

namespace loopway
{
namespace
{
constexpr float DEG_TO_RAD = 0.017453292f;
// The first level's first element appears 80 degrees ahead of the runner, where the tutorial
// points at it.
constexpr float FIRST_LEVEL_SPAWN_OFFSET = 1.3962634f;
} // namespace

bool LevelBuilder::BuildLevel(const PlayerInfo& playerInfo)
{
    const Gld::LevelDefinition* definition = mLevelData->GetLevelDefinition(mLevelIndex);
    if (!definition)
        return false;
    SpawnPlayer(playerInfo, definition->player);
    if (mLevelIndex < mLevelData->LevelCount())
        SpawnElementsForScriptedLevel(playerInfo.position, *definition,
                                      mLevelData->GetLevelInfo(mLevelIndex).radius);
    if (mLevelIndex == 0)
    {
        auto& spawners = mScene->GetComponent<SpawnerComponent>();
        if (spawners.GetComponentCount() > SpawnerComponent::Index{0})
        {
            Entity first = spawners.GetOwner(SpawnerComponent::Index{0});
            auto& positions = mScene->GetComponent<PositionComponent>();
            positions.mPositions[positions.GetComponentIndex(first)].x =
                playerInfo.position + FIRST_LEVEL_SPAWN_OFFSET;
        }
        Entity tutorial = mScene->GetEntityManager().CreateEntity();
        if (tutorial.IsValid() &&
            !mScene->GetComponent<InteractiveTutorialComponent>().CreateComponent(tutorial).IsValid())
            mScene->GetEntityManager().DestroyEntity(tutorial);
    }
    return true;
}

void LevelBuilder::SpawnPlayer(const PlayerInfo& playerInfo, const Gld::Player& player)
{
    float speed = player.speed.Draw() * DEG_TO_RAD;
    if (playerInfo.runDirection == PlayerRunDirection::Backward)
        speed = -std::fabs(speed);
    else if (playerInfo.runDirection == PlayerRunDirection::Forward)
        speed = std::fabs(speed);
    PlayerDefinition d;
    d.velocity = speed;
    d.scale = player.scale;
    d.jumpVelocity = player.jump.GetJumpVelocity();
    d.raiseGravity = player.jump.GetRaiseGravity();
    d.fallGravity = player.jump.GetFallGravity();
    d.jumpTerminationVelocity = player.jump.terminationVelocity;
    d.jumpSpeedIncreaseFactor = player.jump.jumpSpeedIncreaseFactor;
    mScene->GetObject<Factory>().CreatePlayer(playerInfo.position, d, SkinState::CurrentSkin());
}

void LevelBuilder::SpawnElementsForScriptedLevel(float position, const Gld::LevelDefinition& level,
                                                 float levelRadius)
{
    // The scene objects the level will need are made now, so playing it clones none. Counting the
    // kinds draws no random numbers: runs with a seed stay as they were.
    std::array<int, ENTITY_TYPE_COUNT> perType{};
    for (const Gld::GameElement& element : level.gameElements)
    {
        const int type = EntityUtils::GetEntityTypeFromString(element.item);
        if (type >= 0)
            ++perType[std::size_t(type)];
    }
    mScene->GetObject<Factory>().ReservePooledObjects(perType);
    for (size_t k = 0; k < level.gameElements.size(); ++k)
        SpawnElement(position, level.gameElements[k], int(k) + 1, levelRadius);
}

engine::Vec2 LevelBuilder::CalculateRandomScale(const Gld::Scale& scale)
{
    float w = scale.width.Draw();
    float h = scale.height ? scale.height->Draw() : w;
    return {h, w};
}

EntityDefinition LevelBuilder::DrawDefinition(const Gld::GameElement& e, int elementIndex)
{
    // Draw order matters for reproducible runs with a seed: it follows the record's field order.
    EntityDefinition d;
    d.entityType = EntityType(EntityUtils::GetEntityTypeFromString(e.item));
    d.scale = CalculateRandomScale(e.scale);
    d.velocity = e.movementSpeed.Draw() * -DEG_TO_RAD;
    d.entityLifetime = e.lifespan.Draw();
    d.appearanceDelay = e.indicator.delay;
    d.indicatorDuration = e.indicator.lifespan.Draw();
    d.indicatorBlinkIntervals = {e.indicator.blinkSpeed.x, e.indicator.blinkSpeed.y};
    d.reappearanceDelay = e.reappearance.delay.Draw();
    d.reappearanceCount = e.reappearance.count.Draw();
    d.raiseGravity = e.jump.GetRaiseGravity();
    d.fallGravity = e.jump.GetFallGravity();
    d.jumpVelocity = e.jump.GetJumpVelocity();
    d.jumpTerminationVelocity = e.jump.terminationVelocity;
    d.jumpSpeedIncreaseFactor = e.jump.jumpSpeedIncreaseFactor;
    d.jumpDelayInterval = e.jump.jumpDelayInterval;
    d.projectileSpawningInterval = e.projectile.shootingInterval.Draw();
    d.projectileVelocity = e.projectile.velocity.Draw();
    d.projectileScale = CalculateRandomScale(e.projectile.scale);
    d.obstacleIndex = elementIndex;
    return d;
}

void LevelBuilder::SpawnElement(float playerPosition, const Gld::GameElement& gameElement, int elementIndex,
                                float shapeRadius)
{
    // The loader refused unknown kinds, so the type is always one of the seven here.
    EntityDefinition d = DrawDefinition(gameElement, elementIndex);
    float angle =
        utils::Math::Wrap(playerPosition + gameElement.position.Draw() * DEG_TO_RAD, utils::Math::TWO_PI);
    Factory& factory = mScene->GetObject<Factory>();
    if (IsGroundEntity(d.entityType))
    {
        Entity definitionEntity = factory.CreateDefinitionEntity(d);
        if (definitionEntity.IsValid())
            factory.CreateSpawner(angle, definitionEntity);
        return;
    }
    Entity cannon = factory.CreateEntity(d, {angle, shapeRadius * 0.04f});
    if (cannon.IsValid())
    {
        auto& facing = mScene->GetComponent<FacingComponent>();
        facing.mFacings[facing.GetComponentIndex(cannon)] = Facing::OUTWARDS;
    }
}
} // namespace loopway
