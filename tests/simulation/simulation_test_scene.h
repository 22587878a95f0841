#pragma once
// A game scene cut down to the runner's systems, registered in the game's run order, for the tests
// of movement, jumping, physics, input and line filling.

#include "ecs/entity_utils.h"
#include "ecs/scene.h"
#include "engine/core/time.h"
#include "game/gld.h"
#include "geometry/level_shape.h"
#include "simulation/component_factories.h"
#include "simulation/facing_component.h"
#include "simulation/facing_system.h"
#include "simulation/input_component.h"
#include "simulation/input_system.h"
#include "simulation/jump_component.h"
#include "simulation/jump_system.h"
#include "simulation/level_progress.h"
#include "simulation/line_filler_component.h"
#include "simulation/line_filler_system.h"
#include "simulation/movement_component.h"
#include "simulation/movement_system.h"
#include "simulation/npc_input_component.h"
#include "simulation/npc_input_system.h"
#include "simulation/physics_component.h"
#include "simulation/physics_system.h"
#include "simulation/player_component.h"
#include "simulation/position_component.h"
#include "simulation/positioning_system.h"

#include <memory>

namespace loopway::test_support
{
/// Runner stores and systems of the game scene with a fixed 120 Hz frame time.
struct SimulationTestScene
{
    static constexpr float TICK = 1.0f / 120.0f;

    explicit SimulationTestScene(float radius = 20.0f)
    {
        engine::Time::Reset(TICK);
        RegisterAllComponentFactories();
        shape = &scene.AddObject(std::make_unique<LevelShape>(radius));
        progress = &scene.AddObject(std::make_unique<LevelProgress>());
        // Stores in the order of the game scene's table (the ones these systems use).
        players = &scene.AddComponent(std::make_unique<PlayerComponent>(scene));
        positions = &scene.AddComponent(std::make_unique<PositionComponent>(scene));
        movement = &scene.AddComponent(std::make_unique<MovementComponent>(scene));
        physics = &scene.AddComponent(std::make_unique<PhysicsComponent>(scene));
        facings = &scene.AddComponent(std::make_unique<FacingComponent>(scene));
        jumps = &scene.AddComponent(std::make_unique<JumpComponent>(scene));
        inputs = &scene.AddComponent(std::make_unique<InputComponent>(scene));
        npcInputs = &scene.AddComponent(std::make_unique<NpcInputComponent>(scene));
        lineFillers = &scene.AddComponent(std::make_unique<LineFillerComponent>(scene));
        // Systems in the game's run order (6 to 13).
        scene.AddSystem(std::make_unique<InputSystem>(scene));
        scene.AddSystem(std::make_unique<NpcInputSystem>(scene));
        jumpSystem = &scene.AddSystem(std::make_unique<JumpSystem>(scene));
        scene.AddSystem(std::make_unique<MovementSystem>(scene));
        scene.AddSystem(std::make_unique<PhysicsSystem>(scene));
        scene.AddSystem(std::make_unique<FacingSystem>(scene));
        lineFiller = &scene.AddSystem(std::make_unique<LineFillerSystem>(scene));
        scene.AddSystem(std::make_unique<PositioningSystem>(scene));
    }

    /// A jumper standing on the rim at angle, tuned from jump as the level builder tunes the runner,
    /// painting the track. withInput: the touch drives it; otherwise a test writes IsRequested.
    Entity CreateRunner(float angle, const Gld::Jump& jump = {}, float angularVelocity = 0.0f,
                        bool withInput = false)
    {
        const Entity e = withInput
                             ? EntityUtils::CreateEntityWithComponents(
                                   scene, {TypeId::Of<PlayerComponent>(), TypeId::Of<PositionComponent>(),
                                           TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(),
                                           TypeId::Of<FacingComponent>(), TypeId::Of<JumpComponent>(),
                                           TypeId::Of<LineFillerComponent>(), TypeId::Of<InputComponent>()})
                             : EntityUtils::CreateEntityWithComponents(
                                   scene, {TypeId::Of<PlayerComponent>(), TypeId::Of<PositionComponent>(),
                                           TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(),
                                           TypeId::Of<FacingComponent>(), TypeId::Of<JumpComponent>(),
                                           TypeId::Of<LineFillerComponent>()});
        Position(e) = {angle, shape->Radius()};
        movement->mPerimeterVelocities[movement->GetComponentIndex(e)] = angularVelocity;
        Tune(e, jump);
        lineFiller->Snap(e);
        return e;
    }

    /// A bouncing obstacle on the rim at angle, jumping on its timer.
    Entity CreateBouncer(float angle, const Gld::Jump& jump)
    {
        const Entity e = EntityUtils::CreateEntityWithComponents(
            scene,
            {TypeId::Of<PositionComponent>(), TypeId::Of<MovementComponent>(), TypeId::Of<PhysicsComponent>(),
             TypeId::Of<FacingComponent>(), TypeId::Of<JumpComponent>(), TypeId::Of<NpcInputComponent>()});
        Position(e) = {angle, shape->Radius()};
        Tune(e, jump);
        npcInputs->mJumpDelayInterval[npcInputs->GetComponentIndex(e)] = jump.jumpDelayInterval;
        return e;
    }

    void Tune(Entity e, const Gld::Jump& jump)
    {
        const auto p = physics->GetComponentIndex(e);
        physics->mRaiseGravities[p] = jump.GetRaiseGravity();
        physics->mFallGravities[p] = jump.GetFallGravity();
        const auto j = jumps->GetComponentIndex(e);
        jumps->mJumpVelocity[j] = jump.GetJumpVelocity();
        jumps->mJumpTerminationVelocity[j] = jump.terminationVelocity;
        jumps->mJumpSpeedIncreaseFactor[j] = jump.jumpSpeedIncreaseFactor;
    }

    engine::Vec2& Position(Entity e) { return positions->mPositions[positions->GetComponentIndex(e)]; }
    float& VerticalVelocity(Entity e) { return physics->mVerticalVelocities[physics->GetComponentIndex(e)]; }
    bool IsGrounded(Entity e) { return physics->mIsGrounded[physics->GetComponentIndex(e)]; }
    JumpInfo& Flags(Entity e) { return jumps->mJumpInfo[jumps->GetComponentIndex(e)]; }
    /// Holds or releases the jump of an entity without an input component (before RunFrame).
    void SetRequested(Entity e, bool held) { Flags(e) = WithFlag(Flags(e), JumpInfo::IsRequested, held); }
    /// Height above the rim.
    float Height(Entity e) { return shape->Radius() - Position(e).y; }

    /// Runs frames until the entity's landing has been detected (IsAllowed set); false after limit.
    bool RunUntilAllowed(Entity e, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (HasFlag(Flags(e), JumpInfo::IsAllowed))
                return true;
            scene.RunFrame();
        }
        return HasFlag(Flags(e), JumpInfo::IsAllowed);
    }

    Scene scene;
    LevelShape* shape = nullptr;
    LevelProgress* progress = nullptr;
    PlayerComponent* players = nullptr;
    PositionComponent* positions = nullptr;
    MovementComponent* movement = nullptr;
    PhysicsComponent* physics = nullptr;
    FacingComponent* facings = nullptr;
    JumpComponent* jumps = nullptr;
    InputComponent* inputs = nullptr;
    NpcInputComponent* npcInputs = nullptr;
    LineFillerComponent* lineFillers = nullptr;
    JumpSystem* jumpSystem = nullptr;
    LineFillerSystem* lineFiller = nullptr;
};
} // namespace loopway::test_support
