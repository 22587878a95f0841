#include "simulation/positioning_system.h"

#include "ecs/scene.h"
#include "engine/scene/transform.h"
#include "geometry/track.h"
#include "simulation/position_component.h"

namespace loopway
{
PositioningSystem::PositioningSystem(Scene& scene) : mPositions(scene.GetComponent<PositionComponent>()) {}

void PositioningSystem::RunFrame()
{
    for (PositionComponent::Index i{0}; i < mPositions.GetComponentCount(); ++i)
    {
        // An entity without a scene object (a definition, a test fixture) has nothing to show.
        engine::Transform* transform = mPositions.GetTransform(i);
        if (transform == nullptr)
            continue;
        transform->SetLocalPosition(engine::Vec3(Track::ToPlanePoint(mPositions.mPositions[i]), 0.0f));
        transform->SetWorldRotation(Track::RotationToDegrees(mPositions.mRotations[i]));
    }
}
} // namespace loopway
