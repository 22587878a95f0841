/*
 * Builds game entities in a fixed order: components first, then a scene object, then the link
 * between the two, then the numbers from the record. A failed component step returns an invalid
 * entity before an object is taken, so there is nothing to give back. Elements, warning signs and
 * the game's runner draw their objects from the pool with a ticket, while the tutorial figures are
 * fresh copies. The position store ties it together: AttachObject puts the object there and
 * InitCollisionComponents finds it there. Init must have supplied the scene before entities are
 * made.
 */
#include "simulation/factory.h"

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/anim/trail.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "geometry/track.h"
#include "simulation/collider_component.h"
#include "simulation/collision.h"
#include "simulation/dirt_trail_component.h"
#include "simulation/entity_definition_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/facing_component.h"
#include "simulation/index_component.h"
#include "simulation/input_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/line_filler_component.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"
#include "simulation/player_animation_component.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_component.h"
#include "simulation/projectile_spawner_component.h"
#include "simulation/reappearance_component.h"
#include "simulation/rebound_component.h"
#include "simulation/spawner_component.h"
#include "simulation/steps_sound_component.h"
#include "simulation/tutorial_revolution_component.h"

#include <vector>

namespace loopway
{
namespace
{
using Recipe = Factory::Recipe;

// The recipe decides more than the stores: CreateEntity walks the same list to choose which
// numbers of the record to write. A kind without an entry here would get an empty recipe, and so
// an entity without the position component that AttachObject looks up.
std::array<Recipe, ENTITY_TYPE_COUNT> MakeRecipes()
{
    // Shared by Cannon and PerimeterCannon, so a change here affects both kinds.
    const Recipe cannon = {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>(),
                           TypeId::Of<FacingComponent>(),   TypeId::Of<ColliderComponent>(),
                           TypeId::Of<KillComponent>(),     TypeId::Of<ProjectileSpawnerComponent>(),
                           TypeId::Of<IndexComponent>()};
    std::array<Recipe, ENTITY_TYPE_COUNT> r;
    r[size_t(EntityType::Triangle)] = {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>(),
                                       TypeId::Of<ColliderComponent>(), TypeId::Of<ReappearanceComponent>(),
                                       TypeId::Of<KillComponent>(),     TypeId::Of<IndexComponent>()};
    r[size_t(EntityType::Circle)] = {
        TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(),
        TypeId::Of<FacingComponent>(),   TypeId::Of<ColliderComponent>(), TypeId::Of<JumpComponent>(),
        TypeId::Of<NpcInputComponent>(), TypeId::Of<KillComponent>(),     TypeId::Of<IndexComponent>()};
    r[size_t(EntityType::Rectangle)] = {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>(),
                                        TypeId::Of<FacingComponent>(),   TypeId::Of<ColliderComponent>(),
                                        TypeId::Of<KillComponent>(),     TypeId::Of<IndexComponent>()};
    r[size_t(EntityType::Cannon)] = cannon;
    // A projectile carries its speed in ProjectileComponent instead of MovementComponent, and it
    // is the one kind here with a countdown that ends in plain destruction. It has no
    // IndexComponent.
    r[size_t(EntityType::Projectile)] = {
        TypeId::Of<PositionComponent>(),   TypeId::Of<FacingComponent>(),
        TypeId::Of<ProjectileComponent>(), TypeId::Of<ColliderComponent>(),
        TypeId::Of<KillComponent>(),       TypeId::Of<EntityLifetimeComponent>()};
    r[size_t(EntityType::PerimeterCannon)] = cannon;
    r[size_t(EntityType::Rebound)] = {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>(),
                                      TypeId::Of<ColliderComponent>(), TypeId::Of<ReappearanceComponent>(),
                                      TypeId::Of<ReboundComponent>()};
    return r;
}

void SetLayerRecursive(engine::SceneObject& object, int layer)
{
    object.SetLayer(layer);
    for (size_t i = 0; i < object.GetTransform().ChildCount(); ++i)
        SetLayerRecursive(object.GetTransform().Child(i).Owner(), layer);
}

// Calls f on every component of type T in the tree, inactive parts included, in the order of
// GetComponentsInChildren, without collecting them (a new element must not touch the heap).
template <typename T, typename F> void ForEachInTree(engine::SceneObject& object, const F& f)
{
    // The cast also matches classes derived from T, so asking for engine::Renderer reaches each
    // kind of renderer in the tree.
    for (std::size_t c = 0; c < object.ComponentCount(); ++c)
        if (auto* component = dynamic_cast<T*>(&object.ComponentAt(c)))
            f(*component);
    for (std::size_t k = 0; k < object.ChildCount(); ++k)
        ForEachInTree<T>(object.Child(k), f);
}

// Far out of sight until the first positioning pass places it.
constexpr engine::Vec3 OFF_SCREEN{1000, 1000, 1000};
} // namespace

// mScene is still null after construction. SkinnedRunner and CreatePlayerSceneObject work without
// it, but the methods that create entities or ask for the track radius dereference it.
Factory::Factory(engine::World& world, EntityTemplates templates, SkinsHolder skins,
                 engine::SceneObject* parentNode)
    : COMPONENTS_PER_ENTITY_TYPE(MakeRecipes()), mWorld(world), mTemplates(templates),
      mSkins(std::move(skins)), mParentNode(parentNode), mPool(world)
{
}

// The result is in track coordinates, angle first and radius second, not a point in the plane:
// with a radius of 5, angle 1 gives {1, 5}. AttachObject does the conversion.
engine::Vec2 Factory::CalculateGroundPosition(float angle) const
{
    return {angle, mScene->GetObject<LevelShape>().Radius()};
}

// Clones the plain runner and merges the skin anew on each call, so the caller may alter the
// result without touching the shared skinned template or the pool.
engine::SceneObject& Factory::CreatePlayerSceneObject(engine::Vec3 position, engine::SceneObject* parent,
                                                      Skin skin)
{
    engine::SceneObject& runner = mWorld.Instantiate(*mTemplates.Player, parent);
    runner.GetTransform().SetLocalPosition(position);
    runner.GetTransform().SetLocalRotation(0);
    // A negative skin would turn into a huge index and fail the bounds test below, which leaves
    // the runner in its plain look, as does a null skin entry.
    size_t index = size_t(skin);
    if (index < mSkins.Skins.size() && mSkins.Skins[index])
        ApplySkin(runner, *mSkins.Skins[index]);
    return runner;
}

// Repeated calls for one skin return the same object until DestroySkinnedRunners. CreatePlayer
// passes it to the pool as the template to copy, so building a new one each time would defeat the
// reuse of copies.
const engine::SceneObject& Factory::SkinnedRunner(Skin skin)
{
    const size_t index = size_t(skin);
    if (index >= mSkins.Skins.size() || !mSkins.Skins[index])
        return *mTemplates.Player;
    // Sizes the cache on first use, and again after DestroySkinnedRunners has emptied it. The
    // index was checked against mSkins.Skins above, so it fits once the two lengths agree.
    if (mSkinnedRunners.size() < mSkins.Skins.size())
        mSkinnedRunners.resize(mSkins.Skins.size(), nullptr);
    if (!mSkinnedRunners[index])
    {
        if (!mSkinnedRunnerHolder)
            mSkinnedRunnerHolder = &mWorld.CreateTemplate("SkinnedRunners");
        // Made under a template, the copy and the skin's parts stay templates themselves.
        engine::SceneObject& runner = mWorld.Instantiate(*mTemplates.Player, mSkinnedRunnerHolder);
        ApplySkin(runner, *mSkins.Skins[index]);
        mSkinnedRunners[index] = &runner;
    }
    return *mSkinnedRunners[index];
}

void Factory::DestroySkinnedRunners()
{
    // The cached runners were made under this holder, so it is the one object destroyed here. Both
    // the holder and the cache are then reset, or SkinnedRunner would return pointers to destroyed
    // objects. A second call does nothing.
    if (mSkinnedRunnerHolder)
        mWorld.Destroy(mSkinnedRunnerHolder);
    mSkinnedRunnerHolder = nullptr;
    mSkinnedRunners.clear();
}

// Walks both trees together. If target has Body and the skin has Body with a child Hat, the two
// Body parts match and the recursion clones Hat into target's Body. A matched part keeps its own
// components; only its children are merged.
void Factory::ApplySkin(engine::SceneObject& target, const engine::SceneObject& skin)
{
    const engine::Transform& skinTransform = skin.GetTransform();
    for (size_t i = 0; i < skinTransform.ChildCount(); ++i)
    {
        const engine::SceneObject& part = skinTransform.Child(i).Owner();
        engine::SceneObject* match = nullptr;
        engine::Transform& t = target.GetTransform();
        // The children are searched afresh for each skin part, and the first one with the same
        // name wins when target holds duplicates.
        for (size_t k = 0; k < t.ChildCount(); ++k)
            if (t.Child(k).Owner().Name() == part.Name())
            {
                match = &t.Child(k).Owner();
                break;
            }
        if (match)
            ApplySkin(*match, part);
        else
            mWorld.Instantiate(part, &target);
    }
}

engine::SceneObject& Factory::Clone(const engine::SceneObject& templ, engine::Vec2 scale,
                                    ObjectPool::Ticket* ticket)
{
    // The ticket decides the source: with one, the copy comes from the pool and the ticket must
    // travel on to AttachObject; without one, it is a fresh instance that the pool knows nothing
    // of.
    engine::SceneObject& object =
        ticket ? mPool.Take(templ, mParentNode, *ticket) : mWorld.Instantiate(templ, mParentNode);
    object.GetTransform().SetLocalPosition(OFF_SCREEN);
    // The template may be shared by elements of different sizes, and a reused copy may still have
    // the scale of its last use, so the scale is set each time.
    object.GetTransform().SetLocalScale(scale);
    return object;
}

void Factory::ReservePooledObjects(const std::array<int, ENTITY_TYPE_COUNT>& elementsPerType)
{
    // One sign and one element per entry at most at a time: an element replaces its sign, a
    // comeback's sign follows the element's end.
    bool cannons = false;
    for (std::size_t type = 0; type < ENTITY_TYPE_COUNT; ++type)
    {
        const int count = elementsPerType[type];
        if (count == 0)
            continue;
        // Kinds without a warning sign reserve elements only.
        if (mTemplates.WarningSigns[type])
            mPool.Reserve(*mTemplates.WarningSigns[type], mParentNode, count);
        if (mTemplates.Entities[type])
            mPool.Reserve(*mTemplates.Entities[type], mParentNode, count);
        // Only remembers that some kind of cannon occurs. Two Cannon and one PerimeterCannon
        // entries reserve two and one elements here, and the projectiles once after the loop.
        cannons =
            cannons || type == size_t(EntityType::Cannon) || type == size_t(EntityType::PerimeterCannon);
    }
    // The count is the capacity of the projectile store, not a multiple of the cannons, because
    // that store limits how many projectiles can exist at once, whoever fires them.
    if (cannons && mTemplates.Entities[size_t(EntityType::Projectile)])
        mPool.Reserve(*mTemplates.Entities[size_t(EntityType::Projectile)], mParentNode,
                      Config::MAX_PROJECTILE_COMPONENTS);
}

// The entity must already have a position component. The ticket is stored beside the object; the
// default ticket marks one that did not come from the pool.
void Factory::AttachObject(Entity entity, engine::SceneObject& object, engine::Vec2 position,
                           ObjectPool::Ticket ticket)
{
    auto& positions = mScene->GetComponent<PositionComponent>();
    auto index = positions.GetComponentIndex(entity);
    positions.SetSceneObject(index, object, ticket);
    positions.mPositions[index] = position;
    // Place the object on the track now rather than off screen until the next positioning pass:
    // trigger physics runs first in a frame, and two objects parked at the same off-screen point
    // would touch there (a runner and a cannon built together would "collide" before the first frame).
    engine::Vec2 p = Track::ToPlanePoint(position);
    object.GetTransform().SetLocalPosition({p.x, p.y, 0});
    // Same rule as FacingSystem for INWARDS: angle 3.1415927 gives 0 degrees. An entity facing
    // OUTWARDS is turned when that system next runs.
    object.GetTransform().SetWorldRotation(
        Track::RotationToDegrees(position.x - 3.1415927f)); // facing inwards
}

Entity Factory::CreatePlayer(float angle, const PlayerDefinition& d, Skin skin)
{
    Scene& scene = *mScene;
    Entity e = EntityUtils::CreateEntityWithComponents(
        scene,
        {TypeId::Of<PlayerComponent>(), TypeId::Of<PositionComponent>(), TypeId::Of<ColliderComponent>(),
         TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(), TypeId::Of<FacingComponent>(),
         TypeId::Of<JumpComponent>(), TypeId::Of<LineFillerComponent>(), TypeId::Of<InputComponent>(),
         TypeId::Of<PlayerAnimationComponent>(), TypeId::Of<DirtTrailComponent>(),
         TypeId::Of<StepsSoundComponent>()});
    // Checked before the pool is asked for an object, so a failed creation leaves no runner behind
    // without an owner.
    if (!e.IsValid())
        return e;
    auto& movement = scene.GetComponent<MovementComponent>();
    movement.mPerimeterVelocities[movement.GetComponentIndex(e)] = d.velocity;

    ObjectPool::Ticket ticket;
    engine::SceneObject& object = mPool.Take(SkinnedRunner(skin), mParentNode, ticket);
    object.GetTransform().SetLocalPosition(OFF_SCREEN);
    // A copy from the pool may still be turned as its last user left it.
    object.GetTransform().SetLocalRotation(0);
    // The art faces local +x, the counter-clockwise direction; mirror it to run clockwise.
    object.GetTransform().SetLocalScale({d.velocity < 0 ? -d.scale.x : d.scale.x, d.scale.y});
    AttachObject(e, object, CalculateGroundPosition(angle), ticket);

    auto& animation = scene.GetComponent<PlayerAnimationComponent>();
    animation.mAnimators[animation.GetComponentIndex(e)] =
        object.GetComponentInChildren<engine::Animator>(true);
    // Has to follow AttachObject, since it reaches the object tree through the position store.
    InitCollisionComponents(e);

    auto& physics = scene.GetComponent<PhysicsComponent>();
    auto p = physics.GetComponentIndex(e);
    physics.mRaiseGravities[p] = d.raiseGravity;
    physics.mFallGravities[p] = d.fallGravity;
    auto& jump = scene.GetComponent<JumpComponent>();
    auto j = jump.GetComponentIndex(e);
    jump.mJumpVelocity[j] = d.jumpVelocity;
    jump.mJumpTerminationVelocity[j] = d.jumpTerminationVelocity;
    jump.mJumpSpeedIncreaseFactor[j] = d.jumpSpeedIncreaseFactor;

    auto& dirt = scene.GetComponent<DirtTrailComponent>();
    dirt.mParticleSystems[dirt.GetComponentIndex(e)] =
        object.GetComponentInChildren<engine::ParticleEmitter>(true);

    // Comes last, when the runner's position, object, velocity and jump numbers are all in their
    // stores.
    scene.GetSystem<LineFillerSystem>().Snap(e);
    return e;
}

// The record gets an entity of its own, so a warning sign and a reappearing element can both refer
// to it by handle instead of each holding a copy.
Entity Factory::CreateDefinitionEntity(const EntityDefinition& definition)
{
    Scene& scene = *mScene;
    Entity e = scene.GetEntityManager().CreateEntity();
    if (!e.IsValid())
        return e;
    auto& store = scene.GetComponent<EntityDefinitionComponent>();
    auto index = store.CreateComponent(e);
    // When the definition store has no room, the bare entity is destroyed again, so a failed call
    // leaves nothing behind and the caller sees one kind of failure.
    if (!index.IsValid())
    {
        scene.GetEntityManager().DestroyEntity(e);
        return Entity::Invalid();
    }
    store.mEntityDefinitions[index] = definition;
    return e;
}

// definitionEntity must hold a definition, as the lookup has no fallback. The sign takes the
// element's scale and stands on the ground at the given angle.
Entity Factory::CreateSpawner(float angle, Entity definitionEntity)
{
    Scene& scene = *mScene;
    Entity e = EntityUtils::CreateEntityWithComponents(
        scene, {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>(),
                TypeId::Of<SpawnerComponent>(), TypeId::Of<ColliderComponent>()});
    if (!e.IsValid())
        return e;
    auto& definitions = scene.GetComponent<EntityDefinitionComponent>();
    const EntityDefinition& d =
        definitions.mEntityDefinitions[definitions.GetComponentIndex(definitionEntity)];
    engine::SceneObject* templ = mTemplates.WarningSigns[size_t(d.entityType)];
    // Kinds without a sign, such as the cannon, must not be sent through here.
    LOOPWAY_ASSERT(templ, "Factory::CreateSpawner: this element kind has no warning-sign template");
    ObjectPool::Ticket ticket;
    engine::SceneObject& sign = Clone(*templ, d.scale, &ticket);
    // Turns off the renderers alone; the objects stay active, and the sign's Collision behaviours
    // are still bound below.
    DisableSprites(sign);
    AttachObject(e, sign, CalculateGroundPosition(angle), ticket);
    InitCollisionComponents(e);

    auto& spawners = scene.GetComponent<SpawnerComponent>();
    auto s = spawners.GetComponentIndex(e);
    // The handle is kept so that the element can later be built from the same record, while the
    // two delays are copied because they count down separately for each sign.
    spawners.mDefinitionEntities[s] = definitionEntity;
    spawners.mRemainingAppearanceDelay[s] = d.appearanceDelay;
    spawners.mRemainingWarningDelay[s] = d.indicatorDuration;
    return e;
}

Entity Factory::CreateEntity(Entity definitionEntity, engine::Vec2 position)
{
    auto& definitions = mScene->GetComponent<EntityDefinitionComponent>();
    // Takes a copy, so the values used after the inner call do not depend on the definition store
    // staying as it was.
    EntityDefinition d = definitions.mEntityDefinitions[definitions.GetComponentIndex(definitionEntity)];
    Entity e = CreateEntity(d, position);
    if (e.IsValid())
    {
        auto& reappearance = mScene->GetComponent<ReappearanceComponent>();
        // Triangle and Rebound have this component in their recipes; for the other kinds the
        // optional lookup gives an invalid index and the block is skipped. These fields are filled
        // here because the overload that takes a record does not know the definition's handle.
        auto r = reappearance.GetComponentIndexOptional(e);
        if (r.IsValid())
        {
            reappearance.mLifetimeRemaining[r] = d.entityLifetime;
            reappearance.mDefinitionEntities[r] = definitionEntity;
        }
    }
    return e;
}

// Can be called directly with a record that has no definition entity. The reappearance fields then
// keep whatever their store gave them at creation.
Entity Factory::CreateEntity(const EntityDefinition& d, engine::Vec2 position)
{
    Scene& scene = *mScene;
    const Recipe& recipe = COMPONENTS_PER_ENTITY_TYPE[size_t(d.entityType)];
    Entity e = EntityUtils::CreateEntityWithComponents(scene, recipe);
    if (!e.IsValid())
        return e;
    engine::SceneObject* templ = mTemplates.Entities[size_t(d.entityType)];
    LOOPWAY_ASSERT(templ, "Factory::CreateEntity: this element kind has no template");
    ObjectPool::Ticket ticket;
    engine::SceneObject& object = Clone(*templ, d.scale, &ticket);
    AttachObject(e, object, position, ticket);
    InitCollisionComponents(e);

    // Components without a branch are filled elsewhere or keep their starting values: position by
    // AttachObject, facing by its own store, which starts it as INWARDS. A new component that
    // needs numbers from the record needs a branch here as well as a place in the recipe.
    for (const TypeId& type : recipe)
    {
        if (type == TypeId::Of<MovementComponent>())
        {
            auto& s = scene.GetComponent<MovementComponent>();
            s.mPerimeterVelocities[s.GetComponentIndex(e)] = d.velocity;
        }
        else if (type == TypeId::Of<PhysicsComponent>())
        {
            auto& s = scene.GetComponent<PhysicsComponent>();
            s.mRaiseGravities[s.GetComponentIndex(e)] = d.raiseGravity;
        }
        else if (type == TypeId::Of<JumpComponent>())
        {
            // The jump branch also writes to the physics store, so a recipe with JumpComponent
            // must include PhysicsComponent, as Circle's does. Fall gravity is set only here; a
            // kind with physics but no jump would get raise gravity alone.
            auto& physics = scene.GetComponent<PhysicsComponent>();
            auto p = physics.GetComponentIndex(e);
            physics.mRaiseGravities[p] = d.raiseGravity;
            physics.mFallGravities[p] = d.fallGravity;
            auto& s = scene.GetComponent<JumpComponent>();
            auto j = s.GetComponentIndex(e);
            s.mJumpVelocity[j] = d.jumpVelocity;
            s.mJumpTerminationVelocity[j] = d.jumpTerminationVelocity;
            s.mJumpSpeedIncreaseFactor[j] = d.jumpSpeedIncreaseFactor;
        }
        else if (type == TypeId::Of<NpcInputComponent>())
        {
            auto& s = scene.GetComponent<NpcInputComponent>();
            s.mJumpDelayInterval[s.GetComponentIndex(e)] = d.jumpDelayInterval;
        }
        else if (type == TypeId::Of<EntityLifetimeComponent>())
        {
            auto& s = scene.GetComponent<EntityLifetimeComponent>();
            // The same record field feeds two stores: the countdown to destruction for
            // projectiles, and the reappearance timer for Triangle and Rebound in the other
            // overload.
            s.mLifetimeRemaining[s.GetComponentIndex(e)] = d.entityLifetime;
        }
        else if (type == TypeId::Of<ProjectileSpawnerComponent>())
        {
            auto& s = scene.GetComponent<ProjectileSpawnerComponent>();
            auto i = s.GetComponentIndex(e);
            // These describe the shots, not the cannon: its own speed and size come from velocity
            // and scale.
            s.mSpawnInterval[i] = d.projectileSpawningInterval;
            s.mProjectileVelocity[i] = d.projectileVelocity;
            s.mProjectileScale[i] = d.projectileScale;
        }
        else if (type == TypeId::Of<ProjectileComponent>())
        {
            auto& s = scene.GetComponent<ProjectileComponent>();
            // The movement branch does not run for a projectile, so its velocity is delivered
            // here.
            s.mVelocities[s.GetComponentIndex(e)] = d.velocity;
        }
        else if (type == TypeId::Of<KillComponent>())
        {
            auto& s = scene.GetComponent<KillComponent>();
            s.mEntityTypes[s.GetComponentIndex(e)] = d.entityType;
        }
        else if (type == TypeId::Of<IndexComponent>())
        {
            auto& s = scene.GetComponent<IndexComponent>();
            s.mIndices[s.GetComponentIndex(e)] = d.obstacleIndex;
        }
    }
    return e;
}

void Factory::InitCollisionComponents(Entity entity)
{
    auto& positions = mScene->GetComponent<PositionComponent>();
    // The transform is null when no object is attached; there is then nothing to bind and the call
    // has no effect.
    engine::Transform* t = positions.GetTransform(positions.GetComponentIndex(entity));
    if (!t)
        return;
    ForEachInTree<Collision>(t->Owner(), [&](Collision& c) { c.Init(entity, *mScene); });
}

void Factory::DisableSprites(engine::SceneObject& object)
{
    ForEachInTree<engine::Renderer>(object, [](engine::Renderer& r) { r.SetEnabled(false); });
}

// This figure has no collider, input, animation, dirt trail or step sound components, so it runs
// and jumps without taking part in collisions or answering to the touch input.
Entity Factory::CreateTutorialPlayer(float angle, engine::Vec2 scale)
{
    Scene& scene = *mScene;
    Entity e = EntityUtils::CreateEntityWithComponents(
        scene, {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>(),
                TypeId::Of<PhysicsComponent>(), TypeId::Of<FacingComponent>(), TypeId::Of<JumpComponent>(),
                TypeId::Of<LineFillerComponent>(), TypeId::Of<TutorialRevolutionComponent>()});
    if (!e.IsValid())
        return e;
    // A fresh copy, not one from the pool: the disabled trail and dust and the changed layer would
    // otherwise turn up on a runner in the game.
    engine::SceneObject& object = CreatePlayerSceneObject({0, 0, 0}, mParentNode, Skin::Default);
    object.GetTransform().SetLocalScale(scale);
    // A figure in a popup needs neither the streak nor the dust: both are switched off for good.
    if (auto* trail = object.GetComponentInChildren<engine::Trail>(true))
        trail->SetEnabled(false);
    if (auto* dust = object.GetComponentInChildren<engine::ParticleEmitter>(true))
        dust->SetEnabled(false);
    int layer = mWorld.Layers().IdOf("TutorialElements");
    // If the layer is not registered, the figure keeps the layers of its template.
    if (layer != engine::LayerRegistry::INVALID_LAYER)
        SetLayerRecursive(object, layer);
    AttachObject(e, object, CalculateGroundPosition(angle));
    auto& movement = scene.GetComponent<MovementComponent>();
    // Positive, so the figure runs counter-clockwise, the way the art faces, and its scale needs
    // no mirroring.
    movement.mPerimeterVelocities[movement.GetComponentIndex(e)] = 1.0f;
    auto& revolution = scene.GetComponent<TutorialRevolutionComponent>();
    auto r = revolution.GetComponentIndex(e);
    // Last and ending position both start at the angle where the figure is placed.
    revolution.mLastPositions[r] = angle;
    revolution.mEndingPositions[r] = angle;
    scene.GetSystem<LineFillerSystem>().Snap(e);
    return e;
}

// Borrows the look of the Triangle but not its recipe: with position and facing alone it has no
// KillComponent and never reappears.
Entity Factory::CreateTutorialObstacle(float angle, engine::Vec2 scale)
{
    Scene& scene = *mScene;
    Entity e = EntityUtils::CreateEntityWithComponents(
        scene, {TypeId::Of<PositionComponent>(), TypeId::Of<FacingComponent>()});
    if (!e.IsValid())
        return e;
    // No ticket is passed, so the layer change below stays on this copy and does not reach the
    // pooled triangles.
    engine::SceneObject& object = Clone(*mTemplates.Entities[size_t(EntityType::Triangle)], scale);
    int layer = mWorld.Layers().IdOf("TutorialElements");
    if (layer != engine::LayerRegistry::INVALID_LAYER)
        SetLayerRecursive(object, layer);
    AttachObject(e, object, CalculateGroundPosition(angle));
    return e;
}
} // namespace loopway
