/*
 * Ties each component type that a recipe may name to EntityUtils through one template call per
 * type; a new such type needs both its include and its own call here.
 */
#include "simulation/component_factories.h"

#include "ecs/entity_utils.h"
#include "simulation/blink_component.h"
#include "simulation/collider_component.h"
#include "simulation/dirt_trail_component.h"
#include "simulation/entity_definition_component.h"
#include "simulation/entity_lifetime_component.h"
#include "simulation/facing_component.h"
#include "simulation/index_component.h"
#include "simulation/input_component.h"
#include "simulation/jump_component.h"
#include "simulation/kill_component.h"
#include "simulation/line_filler_component.h"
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
#include "simulation/tutorial_input_component.h"
#include "simulation/tutorial_revolution_component.h"

namespace loopway
{
void RegisterAllComponentFactories()
{
    // The one list of stores that recipes may name, in the scene's store order. The stores that hold
    // InteractiveTutorialComponent stays out: the level builder creates it directly.
    EntityUtils::RegisterComponentFactory<EntityDefinitionComponent>();
    EntityUtils::RegisterComponentFactory<PlayerComponent>();
    // BlinkSystem reaches a sign's object tree through this store's mTransforms, so a recipe that
    // blinks needs a position too; without one the blink's clock runs but no renderer is touched.
    EntityUtils::RegisterComponentFactory<PositionComponent>();
    EntityUtils::RegisterComponentFactory<MovementComponent>();
    // DirtTrailSystem reads mIsGrounded from here; a dust trail on an entity without physics has
    // its emission switched off.
    EntityUtils::RegisterComponentFactory<PhysicsComponent>();
    EntityUtils::RegisterComponentFactory<FacingComponent>();
    // Collision finds its entity's contact map in this store. An entity with trigger shapes but no
    // collider component counts no contacts, because Collision::Counterpart drops its events.
    EntityUtils::RegisterComponentFactory<ColliderComponent>();
    EntityUtils::RegisterComponentFactory<KillComponent>();
    EntityUtils::RegisterComponentFactory<ReboundComponent>();
    EntityUtils::RegisterComponentFactory<JumpComponent>();
    EntityUtils::RegisterComponentFactory<InputComponent>();
    EntityUtils::RegisterComponentFactory<PlayerAnimationComponent>();
    EntityUtils::RegisterComponentFactory<NpcInputComponent>();
    EntityUtils::RegisterComponentFactory<LineFillerComponent>();
    EntityUtils::RegisterComponentFactory<EntityLifetimeComponent>();
    EntityUtils::RegisterComponentFactory<SpawnerComponent>();
    EntityUtils::RegisterComponentFactory<ReappearanceComponent>();
    // A new entry starts at time 0 with 0.5 seconds on and 0.5 off, and with its renderers not yet
    // cached.
    EntityUtils::RegisterComponentFactory<BlinkComponent>();
    EntityUtils::RegisterComponentFactory<ProjectileComponent>();
    EntityUtils::RegisterComponentFactory<ProjectileSpawnerComponent>();
    // A new entry holds a null emitter, and DirtTrailSystem skips it until one is set.
    EntityUtils::RegisterComponentFactory<DirtTrailComponent>();
    EntityUtils::RegisterComponentFactory<StepsSoundComponent>();
    EntityUtils::RegisterComponentFactory<IndexComponent>();
    EntityUtils::RegisterComponentFactory<TutorialInputComponent>();
    EntityUtils::RegisterComponentFactory<TutorialRevolutionComponent>();
}
} // namespace loopway
