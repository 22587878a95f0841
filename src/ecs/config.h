#pragma once
// Capacities of the simulation. Every store is a fixed-size set of parallel arrays sized from here,
// so a level can never make the simulation allocate while it runs.

namespace loopway
{
/// Compile-time capacities of the entity manager and of every component store.
struct Config
{
    static constexpr int MAX_ENTITIES = 64;
    static constexpr int MAX_OBSTACLES = 16;
    static constexpr int MAX_PROJECTILES = 32;

    static constexpr int MAX_ENTITY_DEFINITION_COMPONENTS = 64;
    static constexpr int MAX_INDEX_COMPONENTS = 64;
    static constexpr int MAX_POSITION_COMPONENTS = 64;
    static constexpr int MAX_FACING_COMPONENTS = 64;
    static constexpr int MAX_MOVEMENT_COMPONENTS = 64;
    static constexpr int MAX_PHYSICS_COMPONENTS = 64;
    static constexpr int MAX_COLLIDER_COMPONENTS = 64;
    static constexpr int MAX_ENTITY_LIFETIME_COMPONENTS = 64;
    static constexpr int MAX_KILL_COMPONENTS = 64;
    static constexpr int MAX_BLINK_COMPONENTS = 64;
    static constexpr int MAX_JUMP_COMPONENTS = 64;
    static constexpr int MAX_SPAWNER_COMPONENTS = 16;
    static constexpr int MAX_PROJECTILE_SPAWNER_COMPONENTS = 16;
    static constexpr int MAX_REAPPEARANCE_COMPONENTS = 16;
    static constexpr int MAX_NPC_INPUT_COMPONENTS = 16;
    static constexpr int MAX_PROJECTILE_COMPONENTS = 32;
    static constexpr int MAX_INPUT_COMPONENTS = 1;
    static constexpr int MAX_PLAYER_COMPONENTS = 1;
    static constexpr int MAX_STEPS_SOUND_COMPONENTS = 1;
    static constexpr int MAX_DIRT_TRAIL_COMPONENTS = 1;
    static constexpr int MAX_LINE_FILLER_COMPONENTS = 1;
    static constexpr int MAX_PLAYER_ANIMATION_COMPONENTS = 1;
    static constexpr int MAX_TUTORIAL_INPUT_COMPONENTS = 1;
    static constexpr int MAX_TUTORIAL_REVOLUTION_COMPONENTS = 1;
    static constexpr int MAX_INTERACTIVE_TUTORIAL_COMPONENTS = 1;
    static constexpr int MAX_REBOUND_COMPONENTS = 16;
};
} // namespace loopway
