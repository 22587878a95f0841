#pragma once
// Idle copies of template objects, kept so that play does not clone and destroy scene objects (and
// touch the heap) every time a shot is fired or an element comes back. A copy taken from the pool is
// indistinguishable from a fresh clone of its template: the same place in the hierarchy (last child
// of its parent), renderers enabled and tinted as in the template, the template's transform, refs to
// its previous use dead. Idle copies wait deactivated under the parent they were made for and go
// when it goes.

#include "engine/scene/object_ref.h"

#include <vector>

namespace loopway
{
namespace engine
{
class SceneObject;
class World;
} // namespace engine

class ObjectPool
{
  public:
    /// Where a taken object goes back to; an empty ticket means "not pooled, destroy it".
    struct Ticket
    {
        ObjectPool* pool = nullptr;
        int bucket = -1;
        explicit operator bool() const { return pool != nullptr; }
    };

    explicit ObjectPool(engine::World& world) : mWorld(world) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// Makes copies of templ under parent until `count` of them exist (idle or taken). Allocates.
    void Reserve(const engine::SceneObject& templ, engine::SceneObject* parent, int count);
    /// An idle copy of templ under parent, active; a new clone when none is idle (which allocates).
    engine::SceneObject& Take(const engine::SceneObject& templ, engine::SceneObject* parent, Ticket& ticket);
    /// Deactivates the object (its behaviours hear OnDisable, its triggers end their contacts), kills
    /// every ref to it and keeps it for the next Take. Does not allocate.
    void Release(engine::SceneObject& object, const Ticket& ticket);

    /// Idle copies of templ waiting (copies whose parent has gone are not counted).
    int IdleCount(const engine::SceneObject& templ) const;
    /// Copies of templ made so far.
    int MadeCount(const engine::SceneObject& templ) const;

  private:
    struct Bucket
    {
        const engine::SceneObject* templ = nullptr;
        engine::SceneObject* parent = nullptr;
        std::vector<engine::ObjectRef> idle; // capacity = made, so a release never allocates
        int made = 0;
    };

    int FindBucket(const engine::SceneObject& templ, engine::SceneObject* parent) const;
    int BucketFor(const engine::SceneObject& templ, engine::SceneObject* parent);
    engine::SceneObject& Make(Bucket& bucket);

    engine::World& mWorld;
    std::vector<Bucket> mBuckets;
};
} // namespace loopway
