#pragma once
// Helpers for building entities: the level-file names of the entity kinds and the component
// factory map, through which an entity is built from a list of store types (a recipe).
//
// The map is filled once at start-up by RegisterAllComponentFactories (simulation/component_factories.h),
// the one place that lists every store; a scene that lacks a listed store simply never uses it.

#include "ecs/entity.h"
#include "ecs/entity_type.h"
#include "ecs/scene.h"
#include "ecs/type_id.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <unordered_map>

namespace loopway
{
/// Static helpers for entity kinds and for creating entities from recipes.
class EntityUtils
{
  public:
    /// Creates one component of one store for an entity; false when that store is full.
    using ComponentFactory = bool (*)(Scene& scene, Entity entity);

    /// Level-file names of the kinds, indexed by EntityType value.
    static constexpr std::array<std::string_view, ENTITY_TYPE_COUNT> ENTITY_TYPES = {
        "triangle", "circle", "rectangle", "cannon", "projectile", "perimeterCannon", "rebound"};

    /// The EntityType value of an exact, case-sensitive level-file name, or -1 when there is none.
    static int GetEntityTypeFromString(std::string_view name);
    /// The level-file name of a kind.
    static std::string_view GetEntityTypeString(EntityType type);

    /// Creates an entity and one component per listed store type, in list order. Returns
    /// Entity::Invalid() when the manager or any store is full; the half-built entity is destroyed
    /// then, which removes the components already made. Every listed type needs a registered factory.
    static Entity CreateEntityWithComponents(Scene& scene, std::span<const TypeId> storeTypes);
    /// Same, for a list written in place.
    static Entity CreateEntityWithComponents(Scene& scene, std::initializer_list<TypeId> storeTypes)
    {
        return CreateEntityWithComponents(scene,
                                          std::span<const TypeId>(storeTypes.begin(), storeTypes.size()));
    }

    /// The generic factory routine: one component of store T for the entity; false when T is full.
    template <typename T> static bool CreateComponent(Scene& scene, Entity entity)
    {
        return scene.GetComponent<T>().CreateComponent(entity).IsValid();
    }

    /// Enters CreateComponent<T> into the factory map. Registering the same type again does nothing.
    template <typename T> static void RegisterComponentFactory()
    {
        RegisterComponentFactory(TypeId::Of<T>(), &CreateComponent<T>);
    }
    /// Enters a factory routine for a store type; a different routine for a registered type is a bug.
    static void RegisterComponentFactory(TypeId storeType, ComponentFactory factory);
    /// True when the store type has a factory.
    static bool HasComponentFactory(TypeId storeType) { return smComponentFactoryMap.contains(storeType); }

  private:
    // Filled at start-up, read-only afterwards; lookups never allocate.
    static inline std::unordered_map<TypeId, ComponentFactory, TypeId::Hash> smComponentFactoryMap;
};
} // namespace loopway
