#include "ui/presentation/rotator.h"

#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace loopway
{
void Rotator::Update()
{
    engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() + mAngularVelocity * engine::Time::DeltaTime());
}
} // namespace loopway
