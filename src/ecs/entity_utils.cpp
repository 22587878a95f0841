/*
 * Maps EntityType values to names and back through one shared table, and builds entities from a
 * list of store types. Factories must be registered before creation looks them up; a caller then
 * gets either the complete entity or the invalid handle.
 */
#include "ecs/entity_utils.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace loopway
{
int EntityUtils::GetEntityTypeFromString(std::string_view name)
{
    for (int i = 0; i < ENTITY_TYPE_COUNT; ++i)
    {
        // The match is exact and case-sensitive, and the slot is the enum value: a match in slot 3
        // returns 3, EntityType::Cannon.
        if (ENTITY_TYPES[std::size_t(i)] == name)
            return i;
    }
    return -1;
}

std::string_view EntityUtils::GetEntityTypeString(EntityType type)
{
    const int value = int(type);
    LOOPWAY_ASSERT(value >= 0 && value < ENTITY_TYPE_COUNT,
                   "EntityUtils::GetEntityTypeString: not an EntityType value");
    return ENTITY_TYPES[std::size_t(value)];
}

Entity EntityUtils::CreateEntityWithComponents(Scene& scene, std::span<const TypeId> storeTypes)
{
    EntityManager& entities = scene.GetEntityManager();
    const Entity entity = entities.CreateEntity();
    if (!entity.IsValid())
        return Entity::Invalid();
    for (const TypeId storeType : storeTypes)
    {
        const auto found = smComponentFactoryMap.find(storeType);
        // Logged ahead of the assert, whose fixed text cannot name the store.
        if (found == smComponentFactoryMap.end())
            engine::Log::Error("EntityUtils",
                               engine::Format("no component factory for {0}", storeType.Name()));
        LOOPWAY_ASSERT(
            found != smComponentFactoryMap.end(),
            "EntityUtils::CreateEntityWithComponents: a store in the recipe has no factory; list it in "
            "RegisterAllComponentFactories");
        if (!found->second(scene, entity))
        {
            // Also drops the components that earlier factories added, since DestroyEntity notifies
            // each store marked in the entity's mask.
            entities.DestroyEntity(entity);
            return Entity::Invalid();
        }
    }
    return entity;
}

void EntityUtils::RegisterComponentFactory(TypeId storeType, ComponentFactory factory)
{
    LOOPWAY_ASSERT(factory != nullptr, "EntityUtils::RegisterComponentFactory: the factory is null");
    // emplace keeps an existing entry, so repeating the same registration changes nothing.
    const auto [entry, inserted] = smComponentFactoryMap.emplace(storeType, factory);
    LOOPWAY_ASSERT(inserted || entry->second == factory,
                   "EntityUtils::RegisterComponentFactory: this store type already has a different factory");
}
} // namespace loopway
