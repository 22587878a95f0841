/*
 * Keeps OnEnable and OnDisable paired when a behaviour is switched on or off, and refuses to start
 * a sequence while its object is inactive in the hierarchy.
 */
#include "engine/scene/behaviour.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace loopway::engine
{
void Behaviour::SetEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    // Before Awake the activation in progress delivers OnEnable itself.
    if (!mAwoken || !Owner().ActiveInHierarchy())
        return;
    if (enabled && !mEnableDelivered)
    {
        // Set before the callback, so an OnEnable that calls SetEnabled(false) finds it true and
        // gets its OnDisable.
        mEnableDelivered = true;
        OnEnable();
    }
    else if (!enabled && mEnableDelivered)
    {
        mEnableDelivered = false;
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const
{
    return mEnableDelivered;
}

SequenceHandle Behaviour::StartSequence(Sequence sequence)
{
    if (!Owner().ActiveInHierarchy())
    {
        Log::Error(
            "Behaviour::StartSequence",
            Format("object '{0}' is inactive or destroyed; the sequence was not started", Owner().Name()));
        return {};
    }
    return mSequences.Start(std::move(sequence));
}
} // namespace loopway::engine
