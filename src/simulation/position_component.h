#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"
#include "engine/core/math.h"
#include "engine/scene/object_ref.h"
#include "simulation/object_pool.h"

namespace loopway
{
namespace engine
{
class SceneObject;
class Transform;
} // namespace engine

/// Track position (x = angle θ, y = radius r), rotation ρ and scene object of every placed entity.
/// The store owns the scene object: destroying the component destroys the object with it, or gives it
/// back to the pool it was taken from.
class PositionComponent : public ComponentManager<PositionComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_POSITION_COMPONENTS;

    explicit PositionComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// The entity's scene object; empty until the factory attaches one, dead once it is destroyed.
    Array<engine::ObjectRef, CAPACITY> mTransforms;
    /// x = angle θ in radians, in [0, 2π); y = signed radius r.
    Array<engine::Vec2, CAPACITY> mPositions;
    /// Rotation ρ in radians (set from the angle by FacingSystem).
    Array<float, CAPACITY> mRotations;
    /// The pool the scene object goes back to; empty when it is destroyed instead.
    Array<ObjectPool::Ticket, CAPACITY> mPoolTickets;

    /// The transform of the attached scene object; null when none is attached or it was destroyed.
    engine::Transform* GetTransform(Index index) const;
    /// Attaches the entity's scene object (which the store then owns); with a ticket the object goes
    /// back to its pool when the component is destroyed.
    void SetSceneObject(Index index, engine::SceneObject& object, ObjectPool::Ticket ticket = {});

  protected:
    void OnComponentCreated(Index index) override;
    void OnComponentDestroyed(Index index) override;
    void MoveComponent(Index source, Index target) override;
};
} // namespace loopway
