#pragma once

#include "ecs/processor.h"
#include "simulation/blink_component.h"

#include <array>
#include <cstdint>

namespace loopway
{
class PositionComponent;
class Scene;
namespace engine
{
class Renderer;
class SceneObject;
} // namespace engine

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
    // Fills out with the tree's renderers; the count, or BlinkComponent::TOO_MANY.
    static std::int8_t
    CacheRenderers(engine::SceneObject& object,
                   std::array<engine::Renderer*, BlinkComponent::MAX_CACHED_RENDERERS>& out);

    BlinkComponent& mBlinkComponent;
    PositionComponent& mPositionComponent;
};
} // namespace loopway
