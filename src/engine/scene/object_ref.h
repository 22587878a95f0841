#pragma once
// ObjectRef: a weak reference to a SceneObject that can tell whether the object is still alive.
// It dies the moment World::Destroy is called on the object (or an ancestor), even though the memory
// stays until the end of the frame. It must not outlive its World.

#include <cstdint>

namespace loopway::engine
{
class SceneObject;
class World;

class ObjectRef
{
  public:
    ObjectRef() = default;
    /// The object, or null when it was destroyed (or the ref is empty).
    SceneObject* Get() const;
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    bool operator==(const ObjectRef&) const = default;

  private:
    friend class World;
    friend class SceneObject;
    ObjectRef(const World* world, std::uint32_t slot, std::uint32_t generation)
        : mWorld(world), mSlot(slot), mGeneration(generation)
    {
    }
    const World* mWorld = nullptr;
    std::uint32_t mSlot = 0;
    std::uint32_t mGeneration = 0;
};
} // namespace loopway::engine
