#pragma once
// The bridge from the trigger physics to the simulation: a Collision behaviour sits on every scene
// object that carries a trigger shape (element, warning-sign and runner templates) and keeps its
// entity's contact counts in the ColliderComponent. Events that cannot be attributed are dropped
// silently: an unbound behaviour, another object without a Collision or from another scene, a
// destroyed entity, two shapes of one entity.

#include "ecs/entity.h"
#include "engine/physics/trigger_shape.h"
#include "engine/scene/behaviour.h"

#include <cstdint>

namespace loopway
{
class ColliderComponent;
class Scene;

/// Layer bits of the game's trigger shapes: the runner is tested against every element, projectile
/// and warning sign; those are not tested against each other.
struct CollisionLayers
{
    static constexpr std::uint32_t RUNNER = 1u << 0;
    static constexpr std::uint32_t ELEMENT = 1u << 1;
    static constexpr std::uint32_t PROJECTILE = 1u << 2;
    static constexpr std::uint32_t WARNING_SIGN = 1u << 3;

    /// Mask of the runner's shapes.
    static constexpr std::uint32_t RUNNER_MASK = ELEMENT | PROJECTILE | WARNING_SIGN;
    /// Mask of every other shape.
    static constexpr std::uint32_t OBSTACLE_MASK = RUNNER;

    /// Gives a shape a category and the mask that goes with it.
    static void Apply(engine::TriggerShape& shape, std::uint32_t category)
    {
        shape.SetCategoryBits(category);
        shape.SetMaskBits(category == RUNNER ? RUNNER_MASK : OBSTACLE_MASK);
    }
};

/// Counts the overlaps of its object's trigger shapes in its entity's contact map.
class Collision : public engine::Cloneable<Collision, engine::Behaviour>, public engine::TriggerHandler
{
  public:
    /// Binds the behaviour to its entity and to the scene's ColliderComponent (the factory calls this
    /// for every Collision of a new entity's object tree).
    void Init(Entity entity, Scene& scene);

    /// The bound entity; Entity::Invalid() until Init.
    Entity GetEntity() const { return mEntity; }
    /// True once Init has run.
    bool IsBound() const { return mColliderComponent != nullptr; }

    void OnTriggerEnter(engine::TriggerShape& other) override;
    void OnTriggerExit(engine::TriggerShape& other) override;

  private:
    // The other side's Collision when the event concerns this entity's map, else null (the guards).
    Collision* Counterpart(engine::TriggerShape& other) const;

    Entity mEntity;
    ColliderComponent* mColliderComponent = nullptr; // the store of the scene the entity lives in
};
} // namespace loopway
