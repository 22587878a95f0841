#pragma once

#include "ecs/entity.h"

namespace loopway
{
/// What the scene knows of a component store without knowing its type.
class ComponentManagerBase
{
  public:
    virtual ~ComponentManagerBase() = default;
    /// Number of live components.
    virtual int GetCount() const = 0;
    /// Number of components the store can hold.
    virtual int GetCapacity() const = 0;
    /// True when the entity has a component in this store.
    virtual bool HasComponent(Entity entity) const = 0;
};
} // namespace loopway
