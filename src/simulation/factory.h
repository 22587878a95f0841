#pragma once
// Factory: turns records into entities — which stores make up each kind, which template gives it
// its look, and how the record's numbers land in the stores.

#include "ecs/entity.h"
#include "ecs/entity_type.h"
#include "ecs/type_id.h"
#include "engine/core/math.h"
#include "game/skin.h"
#include "simulation/entity_definition.h"
#include "simulation/entity_templates.h"
#include "simulation/object_pool.h"

#include <array>
#include <vector>

namespace loopway
{
class Scene;
namespace engine
{
class SceneObject;
class World;
} // namespace engine

class Factory
{
  public:
    /// Store recipes indexed by EntityType, in creation order.
    using Recipe = std::vector<TypeId>;

    Factory(engine::World& world, EntityTemplates templates, SkinsHolder skins,
            engine::SceneObject* parentNode);

    void Init(Scene& scene) { mScene = &scene; }
    const EntityTemplates& Templates() const { return mTemplates; }
    const SkinsHolder& Skins() const { return mSkins; }
    engine::SceneObject* ParentNode() const { return mParentNode; }
    /// The store recipe of each kind, indexed by EntityType.
    const std::array<Recipe, ENTITY_TYPE_COUNT> COMPONENTS_PER_ENTITY_TYPE;

    /// (angle, R) with R the track radius.
    engine::Vec2 CalculateGroundPosition(float angle) const;
    static engine::Vec3 Scale2ToScale3(engine::Vec2 scale) { return {scale.x, scale.y, 1}; }

    /// The runner's object in the given skin, at position with no rotation under parent.
    engine::SceneObject& CreatePlayerSceneObject(engine::Vec3 position, engine::SceneObject* parent,
                                                 Skin skin);
    /// The runner in the given skin as a template (made on first use, kept for the factory's life): the
    /// game's runner is taken from the pool of copies of it, so a revive or a retry clones nothing.
    const engine::SceneObject& SkinnedRunner(Skin skin);
    /// Destroys those templates (a root of the World): called by whoever destroys the other templates.
    void DestroySkinnedRunners();
    /// Merges a skin tree into target by child name; parts target lacks are cloned in.
    void ApplySkin(engine::SceneObject& target, const engine::SceneObject& skin);

    Entity CreatePlayer(float angle, const PlayerDefinition& definition, Skin skin);
    Entity CreateDefinitionEntity(const EntityDefinition& definition);
    /// The warning sign of an element, invisible until it starts blinking.
    Entity CreateSpawner(float angle, Entity definitionEntity);
    Entity CreateEntity(Entity definitionEntity, engine::Vec2 position);
    Entity CreateEntity(const EntityDefinition& definition, engine::Vec2 position);
    /// Fills the pools of scene objects so that the level's elements, their warning signs and (with
    /// cannons) a full store of projectiles never clone a template while it is played. Copies already
    /// made for earlier levels count; the pools never shrink.
    void ReservePooledObjects(const std::array<int, ENTITY_TYPE_COUNT>& elementsPerType);
    /// Idle and made copies, for tests.
    const ObjectPool& Pool() const { return mPool; }

    /// Binds every Collision behaviour in the entity's object tree to the entity and the scene.
    void InitCollisionComponents(Entity entity);
    static void DisableSprites(engine::SceneObject& object);

    /// The tutorial popup's figures.
    Entity CreateTutorialPlayer(float angle, engine::Vec2 scale);
    Entity CreateTutorialObstacle(float angle, engine::Vec2 scale);

  private:
    // With a ticket the copy comes from the pool (and the ticket says where it goes back).
    engine::SceneObject& Clone(const engine::SceneObject& templ, engine::Vec2 scale,
                               ObjectPool::Ticket* ticket = nullptr);
    void AttachObject(Entity entity, engine::SceneObject& object, engine::Vec2 position,
                      ObjectPool::Ticket ticket = {});

    engine::World& mWorld;
    Scene* mScene = nullptr;
    EntityTemplates mTemplates;
    SkinsHolder mSkins;
    engine::SceneObject* mParentNode;
    ObjectPool mPool;
    engine::SceneObject* mSkinnedRunnerHolder = nullptr;
    std::vector<engine::SceneObject*> mSkinnedRunners; // by skin index; null until first asked for
};
} // namespace loopway
