#pragma once
// How the interactive tutorial freezes and releases a run: the tutorial raises these, the run
// controller listens. One instance, a shared object of the scene.

#include "engine/core/event.h"

namespace loopway
{
class InteractionPointNotifier
{
  public:
    /// The runner reached a point where the player must act; the run freezes. Subscription order.
    engine::Event<> OnInteractionPointReached;
    /// The player acted; the run goes on.
    engine::Event<> OnUserInteractionCompleted;

    /// Raises OnInteractionPointReached when anybody listens.
    void NotifyInteractionPointReached()
    {
        if (OnInteractionPointReached.Count() > 0)
            OnInteractionPointReached.Raise();
    }
    /// Raises OnUserInteractionCompleted when anybody listens.
    void NotifyUserInteractionCompleted()
    {
        if (OnUserInteractionCompleted.Count() > 0)
            OnUserInteractionCompleted.Raise();
    }
};
} // namespace loopway
