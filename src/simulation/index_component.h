#pragma once

#include "ecs/component_manager.h"
#include "ecs/config.h"

namespace loopway
{
/// Position of a level element in its level's element list.
class IndexComponent : public ComponentManager<IndexComponent>
{
  public:
    static constexpr int CAPACITY = Config::MAX_INDEX_COMPONENTS;

    explicit IndexComponent(Scene& scene) : ComponentManager(scene, CAPACITY) {}

    /// The element's 1-based obstacle index; -1 until the factory writes it.
    Array<int, CAPACITY> mIndices;

  protected:
    void OnComponentCreated(Index index) override { mIndices[index] = -1; }

    void MoveComponent(Index source, Index target) override { mIndices[target] = mIndices[source]; }
};
} // namespace loopway
