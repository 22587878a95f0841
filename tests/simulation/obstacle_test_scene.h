/*
 * Assembles a small running game: the constructor sets the clock, creates the level node and the
 * factory, then adds the stores and after them the systems to the Scene, which owns them. Raw
 * pointers to these are kept as members, so a test can write component data into a store, call
 * Frame and read the outcome from the same store. Entities come from CreateRunner, CreateSign or
 * the factory. A component's data is reached by looking up the entity's index in that component's
 * own store.
 */
#pragma once
// A game scene with the element templates, the factory, every store the element recipes use and the
// obstacle and feedback systems in the game's run order, for the tests of spawning, blinking,
// lifetimes, cannons, rebounds and the runner's feedback. Contacts are written into the contact maps
// directly, as the trigger physics would between frames.

#include "content/entity_templates_builder.h"
#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "geometry/level_shape.h"
#include "simulation/blink_component.h"
#include "simulation/blink_system.h"
#include "simulation/collider_component.h"
#include "simulation/component_factories.h"
#include "simulation/dirt_trail_component.h"
#include "simulation/dirt_trail_system.h"
#include "simulation/entity_definition_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/entity_lifetime_system.h"
#include "simulation/facing_component.h"
#include "simulation/factory.h"
#include "simulation/index_component.h"
#include "simulation/input_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/kill_system.h"
#include "simulation/level_progress.h"
#include "simulation/line_filler_component.h"
#include "simulation/movement_component.h"
#include "simulation/npc_input_component.h"
#include "simulation/physics_component.h"
#include "simulation/player_animation_component.h"
#include "simulation/player_animation_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/projectile_component.h"
#include "simulation/projectile_spawner_component.h"
#include "simulation/projectile_spawner_system.h"
#include "simulation/projectile_system.h"
#include "simulation/reappearance_component.h"
#include "simulation/reappearance_system.h"
#include "simulation/rebound_component.h"
#include "simulation/rebound_system.h"
#include "simulation/spawner_component.h"
#include "simulation/spawner_system.h"
#include "simulation/steps_sound_component.h"
#include "simulation/steps_sound_system.h"

#include <memory>
#include <optional>

namespace loopway::test_support
{
/// Element stores, factory and the systems of run orders 1–5, 14–19.
struct ObstacleTestScene
{
    // Reset and Frame share this step, so frames convert directly to game time: 1200 frames are 10
    // seconds.
    static constexpr float TICK = 1.0f / 120.0f;

    /// templates: null builds the game's own element templates.
    explicit ObstacleTestScene(float radius = 5.0f, const EntityTemplates* templates = nullptr,
                               engine::Event<>* onGameCancelled = nullptr)
    {
        // The clock is global, so it is set before anything is built; otherwise the state left by
        // an earlier test in the same process would carry over.
        engine::Time::Reset(TICK);
        RegisterAllComponentFactories();
        // The struct is copied, but the template objects it refers to are not, so a caller's own
        // templates must live as long as the factory clones from them.
        const EntityTemplates t = templates ? *templates : BuildEntityTemplates(world);
        // Parent of the objects the factory makes and of the runner's object. It has to exist
        // before the factory, which receives the pointer.
        level = &world.CreateObject("Level");
        factory = &scene.AddObject(std::make_unique<Factory>(world, t, SkinsHolder{}, level));
        // The scene holds no stores yet at this point, so nothing in Init can depend on finding
        // one.
        factory->Init(scene);
        shape = &scene.AddObject(std::make_unique<LevelShape>(radius));
        progress = &scene.AddObject(std::make_unique<LevelProgress>());

        // Stores in the order of the game scene's table.
        definitions = &Store<EntityDefinitionComponent>();
        players = &Store<PlayerComponent>();
        positions = &Store<PositionComponent>();
        movement = &Store<MovementComponent>();
        physics = &Store<PhysicsComponent>();
        facings = &Store<FacingComponent>();
        colliders = &Store<ColliderComponent>();
        kills = &Store<KillComponent>();
        rebounds = &Store<ReboundComponent>();
        // No pointer is kept for this store; it only has to be present in the scene for whatever
        // uses the component.
        Store<JumpComponent>();
        Store<InputComponent>();
        animations = &Store<PlayerAnimationComponent>();
        Store<NpcInputComponent>();
        Store<LineFillerComponent>();
        lifetimes = &Store<EntityLifetimeComponent>();
        spawners = &Store<SpawnerComponent>();
        reappearances = &Store<ReappearanceComponent>();
        blinks = &Store<BlinkComponent>();
        projectiles = &Store<ProjectileComponent>();
        cannons = &Store<ProjectileSpawnerComponent>();
        dirtTrails = &Store<DirtTrailComponent>();
        steps = &Store<StepsSoundComponent>();
        Store<IndexComponent>();

        // Systems in the game's run order (the runner's own, 6 to 13, are left out).
        System<BlinkSystem>();
        System<EntityLifetimeSystem>();
        spawnerSystem = &System<SpawnerSystem>();
        cannonSystem = &System<ProjectileSpawnerSystem>();
        System<ProjectileSystem>();
        System<ReappearanceSystem>();
        killSystem = &System<KillSystem>();
        reboundSystem = &System<ReboundSystem>();
        animationSystem = &System<PlayerAnimationSystem>();
        System<DirtTrailSystem>();
        // Built without the System helper because this constructor takes a second argument, the
        // cancel event, which is null unless the test supplies one.
        stepsSystem = &scene.AddSystem(std::make_unique<StepsSoundSystem>(scene, onGameCancelled));
    }

    // The scene takes ownership through the unique_ptr. The returned reference, and the member
    // pointers made from such references, are good only as long as the scene.
    template <typename T> T& Store() { return scene.AddComponent(std::make_unique<T>(scene)); }
    template <typename T> T& System() { return scene.AddSystem(std::make_unique<T>(scene)); }

    /// A runner on the ground at angle with the game's runner art (animator and dust emitter).
    Entity CreateRunner(float angle, float angularVelocity = 1.0f)
    {
        // There is no jump, input or line filler component in this list, so the runner does not
        // jump or paint by itself. Tests move it through Position and lift it off the ground
        // through mIsGrounded.
        const Entity e = EntityUtils::CreateEntityWithComponents(
            scene,
            {TypeId::Of<PlayerComponent>(), TypeId::Of<PositionComponent>(), TypeId::Of<ColliderComponent>(),
             TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(), TypeId::Of<FacingComponent>(),
             TypeId::Of<PlayerAnimationComponent>(), TypeId::Of<DirtTrailComponent>(),
             TypeId::Of<StepsSoundComponent>()});
        // Instantiated straight from the template in the world, not through the factory's entity
        // creation.
        engine::SceneObject& object = world.Instantiate(*factory->Templates().Player, level);
        const auto p = positions->GetComponentIndex(e);
        positions->SetSceneObject(p, object);
        positions->mPositions[p] = {angle, shape->Radius()};
        // Does not turn the runner by itself, since no movement system is added; the angle changes
        // only when a test writes it.
        movement->mPerimeterVelocities[movement->GetComponentIndex(e)] = angularVelocity;
        // Set by hand, as no physics system runs here to derive it from the radius.
        physics->mIsGrounded[physics->GetComponentIndex(e)] = true;
        animations->mAnimators[animations->GetComponentIndex(e)] =
            object.GetComponentInChildren<engine::Animator>(true);
        dirtTrails->mParticleSystems[dirtTrails->GetComponentIndex(e)] =
            object.GetComponentInChildren<engine::ParticleEmitter>(true);
        // Starts at the current angle so that the first frame measures no distance covered. From
        // 0, a runner placed at 1 rad would seem to have just run 1 rad.
        steps->mLastPositions[steps->GetComponentIndex(e)] = angle;
        return e;
    }

    /// A definition record and its warning sign at angle.
    Entity CreateSign(const EntityDefinition& definition, float angle, Entity* definitionEntity = nullptr)
    {
        // Two entities come out of this: the definition record and the sign that refers to it. The
        // sign is returned; the record is handed out only when definitionEntity is not null.
        const Entity d = factory->CreateDefinitionEntity(definition);
        if (definitionEntity)
            *definitionEntity = d;
        return factory->CreateSpawner(angle, d);
    }

    /// Both sides of a touch, as the trigger handlers count it.
    void Touch(Entity a, Entity b)
    {
        // Written on both sides, as each entity has its own contact map. Both need a collider
        // component, because the index is used without a validity check.
        colliders->mContacts[colliders->GetComponentIndex(a)].Increment(b);
        colliders->mContacts[colliders->GetComponentIndex(b)].Increment(a);
    }
    void Untouch(Entity a, Entity b)
    {
        // Takes back one Touch. The maps count contacts, so a pair touched twice needs two calls
        // before the contact is gone.
        colliders->mContacts[colliders->GetComponentIndex(a)].Decrement(b);
        colliders->mContacts[colliders->GetComponentIndex(b)].Decrement(a);
    }

    engine::SceneObject* Object(Entity e)
    {
        // The optional lookup gives null for an entity that has no position component, so this can
        // also be asked about one that may have ended.
        const auto p = positions->GetComponentIndexOptional(e);
        return p.IsValid() ? positions->mTransforms[p].Get() : nullptr;
    }
    /// The root sprite of the entity's object is enabled.
    bool IsVisible(Entity e)
    {
        // Also false when there is no object or no sprite on it. Only the enabled flag counts, so
        // an inactive object with an enabled sprite still reads as visible.
        engine::SceneObject* object = Object(e);
        auto* sprite = object ? object->GetComponent<engine::SpriteRenderer>() : nullptr;
        return sprite && sprite->IsEnabled();
    }
    // Refers into the store itself, so assigning to it moves the entity. Unlike Object, it
    // requires a position component.
    engine::Vec2& Position(Entity e) { return positions->mPositions[positions->GetComponentIndex(e)]; }
    // Counts entities of all kinds, so definition records and signs add to it as well as elements
    // and runners.
    int LiveEntities() { return int(scene.GetEntityManager().GetActiveEntities().size()); }
    void Frame()
    {
        // The clock advances first, so that the systems run below work with this frame's step.
        engine::Time::BeginFrame(TICK);
        scene.RunFrame();
    }

    // Declared before scene and therefore destroyed after it: the factory and stores in the scene
    // refer to objects of this world, which must still exist while they are torn down.
    engine::World world;
    Scene scene;
    // This pointer and the ones below own nothing. The constructor sets them all, and they stay
    // valid while world and scene live.
    engine::SceneObject* level = nullptr;
    Factory* factory = nullptr;
    LevelShape* shape = nullptr;
    LevelProgress* progress = nullptr;
    EntityDefinitionComponent* definitions = nullptr;
    PlayerComponent* players = nullptr;
    PositionComponent* positions = nullptr;
    MovementComponent* movement = nullptr;
    PhysicsComponent* physics = nullptr;
    FacingComponent* facings = nullptr;
    ColliderComponent* colliders = nullptr;
    KillComponent* kills = nullptr;
    ReboundComponent* rebounds = nullptr;
    PlayerAnimationComponent* animations = nullptr;
    EntityLifetimeComponent* lifetimes = nullptr;
    SpawnerComponent* spawners = nullptr;
    ReappearanceComponent* reappearances = nullptr;
    BlinkComponent* blinks = nullptr;
    ProjectileComponent* projectiles = nullptr;
    ProjectileSpawnerComponent* cannons = nullptr;
    DirtTrailComponent* dirtTrails = nullptr;
    StepsSoundComponent* steps = nullptr;
    SpawnerSystem* spawnerSystem = nullptr;
    ProjectileSpawnerSystem* cannonSystem = nullptr;
    KillSystem* killSystem = nullptr;
    ReboundSystem* reboundSystem = nullptr;
    PlayerAnimationSystem* animationSystem = nullptr;
    StepsSoundSystem* stepsSystem = nullptr;
};
} // namespace loopway::test_support
