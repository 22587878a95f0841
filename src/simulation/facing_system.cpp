/*
 * Writes rotations, in radians, into the position store; each entity with a facing must also have
 * a position, as the lookup has no fallback.
 */
#include "simulation/facing_system.h"

#include "ecs/scene.h"
#include "simulation/facing_component.h"
#include "simulation/position_component.h"

namespace loopway
{
namespace
{
constexpr float HALF_TURN = 3.1415927f;
} // namespace

FacingSystem::FacingSystem(Scene& scene)
    : mFacings(scene.GetComponent<FacingComponent>()), mPositions(scene.GetComponent<PositionComponent>())
{
}

void FacingSystem::RunFrame()
{
    for (FacingComponent::Index i{0}; i < mFacings.GetComponentCount(); ++i)
    {
        const PositionComponent::Index p = mPositions.GetComponentIndex(mFacings.GetOwner(i));
        const float angle = mPositions.mPositions[p].x;
        // At angle 3.1415927 an INWARDS entity gets rotation 0, an OUTWARDS one 3.1415927.
        mPositions.mRotations[p] = mFacings.mFacings[i] == Facing::OUTWARDS ? angle : angle - HALF_TURN;
    }
}
} // namespace loopway
