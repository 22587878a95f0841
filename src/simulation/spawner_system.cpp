#include "simulation/spawner_system.h"

#include "ecs/scene.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "simulation/blink_component.h"
#include "simulation/collider_component.h"
#include "simulation/entity_definition_component.h"
#include "simulation/factory.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/reappearance_component.h"

namespace loopway
{
namespace
{
constexpr std::array<std::string_view, ENTITY_TYPE_COUNT> ENTITY_TYPE_NAMES = {
    "Triangle", "Circle", "Rectangle", "Cannon", "Projectile", "PerimeterCannon", "Rebound"};
}

SpawnerSystem::SpawnerSystem(Scene& scene)
    : mEntityManager(scene.GetEntityManager()), mFactory(scene.GetObject<Factory>()),
      mSpawnerComponent(scene.GetComponent<SpawnerComponent>()),
      mEntityDefinitionComponent(scene.GetComponent<EntityDefinitionComponent>()),
      mPositionComponent(scene.GetComponent<PositionComponent>()),
      mBlinkComponent(scene.GetComponent<BlinkComponent>()),
      mReappearanceComponent(scene.GetComponent<ReappearanceComponent>()),
      mColliderComponent(scene.GetComponent<ColliderComponent>()),
      mPlayerComponent(scene.GetComponent<PlayerComponent>())
{
}

std::string_view SpawnerSystem::GetEntityTypeName(EntityType type)
{
    const auto index = std::size_t(type);
    return index < ENTITY_TYPE_NAMES.size() ? ENTITY_TYPE_NAMES[index] : std::string_view("Unknown");
}

bool SpawnerSystem::IsCollidingWithPlayer(Entity spawnerEntity) const
{
    const ColliderComponent::Index collider = mColliderComponent.GetComponentIndexOptional(spawnerEntity);
    if (!collider.IsValid())
        return false;
    for (const ContactEntry& contact : mColliderComponent.mContacts[collider])
        if (mPlayerComponent.HasComponent(contact.entity))
            return true;
    return false;
}

void SpawnerSystem::RunFrame()
{
    const float dt = engine::Time::DeltaTime();
    for (SpawnerComponent::Index i{0}; i < mSpawnerComponent.GetComponentCount(); ++i)
    {
        // Each countdown is tested before it is decremented, so a delay of 0 passes in this frame.
        if (mSpawnerComponent.mRemainingAppearanceDelay[i] > 0.0f)
        {
            mSpawnerComponent.mRemainingAppearanceDelay[i] -= dt;
            continue;
        }

        const Entity sign = mSpawnerComponent.GetOwner(i);
        const Entity definitionEntity = mSpawnerComponent.mDefinitionEntities[i];
        const EntityDefinition& definition =
            mEntityDefinitionComponent
                .mEntityDefinitions[mEntityDefinitionComponent.GetComponentIndex(definitionEntity)];
        if (!mBlinkComponent.HasComponent(sign))
        {
            // Blinking starts with the next frame's BlinkSystem pass; a full store leaves the sign unseen.
            const BlinkComponent::Index blink = mBlinkComponent.CreateComponent(sign);
            if (blink.IsValid())
                mBlinkComponent.mBlinkIntervals[blink] = definition.indicatorBlinkIntervals;
        }

        if (mSpawnerComponent.mRemainingWarningDelay[i] > 0.0f)
        {
            mSpawnerComponent.mRemainingWarningDelay[i] -= dt;
            continue;
        }
        // Never create the element on top of the runner; the sign keeps blinking until it leaves.
        if (IsCollidingWithPlayer(sign))
            continue;

        const engine::Vec2 position =
            mPositionComponent.mPositions[mPositionComponent.GetComponentIndex(sign)];
        const EntityType type = definition.entityType; // the record may move when entities die below
        const Entity element = mFactory.CreateEntity(definitionEntity, position);
        if (element.IsValid())
        {
            // The definition is kept only for elements that can come back.
            if (!mReappearanceComponent.HasComponent(element))
                mEntityManager.DestroyEntity(definitionEntity);
        }
        else
        {
            engine::Log::Error("SpawnerSystem", engine::Format("Failed to create entity of type: {0}",
                                                               GetEntityTypeName(type)));
            // Nothing refers to the definition any more (its sign goes below): free its entity id, or
            // every failure would leave one fewer id for the rest of the run.
            mEntityManager.DestroyEntity(definitionEntity);
        }
        mEntitiesToDestroy[std::size_t(mEntitiesToDestroyCount++)] = sign;
    }
    for (int k = 0; k < mEntitiesToDestroyCount; ++k)
        mEntityManager.DestroyEntity(mEntitiesToDestroy[std::size_t(k)]);
    mEntitiesToDestroyCount = 0;
}
} // namespace loopway
