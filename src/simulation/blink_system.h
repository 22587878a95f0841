#pragma once

#include "ecs/processor.h"

namespace loopway
{
class BlinkComponent;
class PositionComponent;
class Scene;
namespace engine
{
class SceneObject;
}

/// Blinks warning signs: every renderer in the owner's object tree is shown for `on` seconds, then
/// hidden for `off` seconds, starting shown (run order 1). With on + off = 0 they stay hidden.
class BlinkSystem : public Processor
{
  public:
    explicit BlinkSystem(Scene& scene);

    void RunFrame() override;

    /// Enables or disables every renderer of the object and its descendants (inactive ones too),
    /// without allocating.
    static void SetRenderersEnabled(engine::SceneObject& object, bool enabled);

  private:
    BlinkComponent& mBlinkComponent;
    PositionComponent& mPositionComponent;
};
} // namespace loopway
