/*
 * Measures how far each painter's angle moved since the previous frame and passes that arc to
 * LevelProgress when the painter is grounded. The last angle links one frame to the next.
 */
#include "simulation/line_filler_system.h"

#include "ecs/scene.h"
#include "simulation/level_progress.h"
#include "simulation/line_filler_component.h"
#include "simulation/physics_component.h"
#include "simulation/position_component.h"

namespace loopway
{
LineFillerSystem::LineFillerSystem(Scene& scene)
    : mLineFillers(scene.GetComponent<LineFillerComponent>()),
      mPositions(scene.GetComponent<PositionComponent>()), mPhysics(scene.GetComponent<PhysicsComponent>()),
      mLevelProgress(scene.GetObject<LevelProgress>())
{
}

void LineFillerSystem::RunFrame()
{
    for (LineFillerComponent::Index i{0}; i < mLineFillers.GetComponentCount(); ++i)
    {
        const Entity owner = mLineFillers.GetOwner(i);
        const float angle = mPositions.mPositions[mPositions.GetComponentIndex(owner)].x;
        const float last = mLineFillers.mLastPositions[i];
        // Stored while airborne too, so a flight is not painted on landing: going 1.0, 1.5 in the
        // air, then landing at 1.6 paints only 1.5 to 1.6.
        mLineFillers.mLastPositions[i] = angle;
        if (mPhysics.mIsGrounded[mPhysics.GetComponentIndex(owner)])
            mLevelProgress.AddSpan(last, angle);
    }
}

// Needed after placing an entity, or the jump to its new angle could be painted.
void LineFillerSystem::Snap(Entity entity)
{
    mLineFillers.mLastPositions[mLineFillers.GetComponentIndex(entity)] =
        mPositions.mPositions[mPositions.GetComponentIndex(entity)].x;
}
} // namespace loopway
