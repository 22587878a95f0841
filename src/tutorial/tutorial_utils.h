#pragma once
// Helpers of the tutorial popup's demonstrations.

namespace loopway::engine
{
class Transform;
} // namespace loopway::engine

namespace loopway
{
class TutorialUtils
{
  public:
    /// Puts the transform's object and all its descendants on the rendering layer.
    static void SetLayerRecursively(engine::Transform& transform, int layer);
};
} // namespace loopway
