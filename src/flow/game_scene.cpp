#include "flow/game_scene.h"

#include "ecs/scene.h"
#include "simulation/blink_component.h"
#include "simulation/blink_system.h"
#include "simulation/collider_component.h"
#include "simulation/dirt_trail_component.h"
#include "simulation/dirt_trail_system.h"
#include "simulation/entity_definition_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/entity_lifetime_system.h"
#include "simulation/facing_component.h"
#include "simulation/facing_system.h"
#include "simulation/index_component.h"
#include "simulation/input_component.h"
#include "simulation/input_system.h"
#include "simulation/interactive_tutorial_component.h"
#include "simulation/jump_component.h"
#include "simulation/jump_system.h"
#include "simulation/kill_component.h"
#include "simulation/kill_system.h"
#include "simulation/line_filler_component.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_component.h"
#include "simulation/movement_system.h"
#include "simulation/npc_input_component.h"
#include "simulation/npc_input_system.h"
#include "simulation/physics_component.h"
#include "simulation/physics_system.h"
#include "simulation/player_animation_component.h"
#include "simulation/player_animation_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"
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
#include "simulation/tutorial_input_component.h"
#include "simulation/tutorial_revolution_component.h"
#include "tutorial/interactive_tutorial_system.h"
#include "tutorial/tutorial_system.h"
#include <memory>

namespace loopway
{
namespace
{
template <typename T> void Store(Scene& scene)
{
    scene.AddComponent<T>(std::make_unique<T>(scene));
}
template <typename T> void System(Scene& scene)
{
    scene.AddSystem<T>(std::make_unique<T>(scene));
}
} // namespace

void AddGameStores(Scene& scene)
{
    Store<EntityDefinitionComponent>(scene);    // 1
    Store<PlayerComponent>(scene);              // 2
    Store<PositionComponent>(scene);            // 3: its removal destroys the entity's scene object
    Store<MovementComponent>(scene);            // 4
    Store<PhysicsComponent>(scene);             // 5
    Store<FacingComponent>(scene);              // 6
    Store<ColliderComponent>(scene);            // 7
    Store<KillComponent>(scene);                // 8
    Store<ReboundComponent>(scene);             // 9
    Store<JumpComponent>(scene);                // 10
    Store<InputComponent>(scene);               // 11
    Store<PlayerAnimationComponent>(scene);     // 12
    Store<NpcInputComponent>(scene);            // 13
    Store<LineFillerComponent>(scene);          // 14
    Store<EntityLifetimeComponent>(scene);      // 15
    Store<SpawnerComponent>(scene);             // 16
    Store<ReappearanceComponent>(scene);        // 17
    Store<BlinkComponent>(scene);               // 18
    Store<ProjectileComponent>(scene);          // 19
    Store<ProjectileSpawnerComponent>(scene);   // 20
    Store<DirtTrailComponent>(scene);           // 21
    Store<StepsSoundComponent>(scene);          // 22
    Store<InteractiveTutorialComponent>(scene); // 23
    Store<IndexComponent>(scene);               // 24
    Store<TutorialInputComponent>(scene);       // 25
    Store<TutorialRevolutionComponent>(scene);  // 26
}

void AddGameSystems(Scene& scene, const GameSystemsOptions& options)
{
    System<BlinkSystem>(scene);             // 1: warning signs shown / hidden
    System<EntityLifetimeSystem>(scene);    // 2: projectiles whose time ran out
    System<SpawnerSystem>(scene);           // 3: sign timelines → elements
    System<ProjectileSpawnerSystem>(scene); // 4: cannons fire
    System<ProjectileSystem>(scene);        // 5: projectiles fly
    System<InputSystem>(scene);             // 6: touch → jump request
    System<NpcInputSystem>(scene);          // 7: bouncing obstacles' timers → jump request
    System<JumpSystem>(scene);              // 8: requests → launch velocity, landings
    System<MovementSystem>(scene);          // 9: angle
    System<PhysicsSystem>(scene);           // 10: radius, grounded flag
    System<FacingSystem>(scene);            // 11: rotation from angle
    System<LineFillerSystem>(scene);        // 12: grounded arcs → progress
    System<PositioningSystem>(scene);       // 13: copies the state onto the scene objects
    System<ReappearanceSystem>(scene);      // 14: expired triangles and rebounders → comeback signs
    System<KillSystem>(scene);              // 15: contacts with killers end the run
    System<ReboundSystem>(scene);           // 16: a touched rebounder turns the runner around
    System<PlayerAnimationSystem>(scene);   // 17: run / jump / victory / death animations (needs KillSystem)
    System<DirtTrailSystem>(scene);         // 18: dust while grounded
    // 19: footsteps. The run controller's OnGameCancelled is handed to the constructor once the run
    // controller is a shared object of the scene.
    System<StepsSoundSystem>(scene);
    // 20: the first-run lesson (the run controller's Init hands it the controller's events).
    scene.AddSystem<InteractiveTutorialSystem>(
        std::make_unique<InteractiveTutorialSystem>(scene, options.TutorialLabel, options.TapAnimation));
    System<TutorialSystem>(scene); // 21: scripted demonstrations (the title's runner)
}
} // namespace loopway
