#include "ui/presentation/rotator.h"

#include "engine/core/time.h"
#include "engine/scene/transform.h"
#include "game/settings.h"

namespace loopway
{
void Rotator::Update()
{
    // Reduced motion: the decoration stands still.
    if (Settings::IsReducedMotionEnabled())
        return;
    engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() + mAngularVelocity * engine::Time::DeltaTime());
}
} // namespace loopway
