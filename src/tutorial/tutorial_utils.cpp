#include "tutorial/tutorial_utils.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace loopway
{
void TutorialUtils::SetLayerRecursively(engine::Transform& transform, int layer)
{
    transform.Owner().SetLayer(layer);
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        SetLayerRecursively(transform.Child(i), layer);
}
} // namespace loopway
