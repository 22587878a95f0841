#pragma once
// Where every failed run reports whether a revive was offered (analytics listens).

#include "engine/core/event.h"
#include "progression/revive_state.h"

namespace loopway
{
class ReviveEventDispatcher
{
  public:
    /// Raised once per failed run, before the offer is shown or skipped; subscription order.
    static inline engine::Event<ReviveStatus> OnRevivePointReached;
    /// Raises OnRevivePointReached when anybody listens.
    static void NotifyRevivePointReached(ReviveStatus status)
    {
        if (OnRevivePointReached.Count() > 0)
            OnRevivePointReached.Raise(status);
    }
};
} // namespace loopway
