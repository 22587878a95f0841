#pragma once
// Trail: lets the runner's trail start clean. The object is created somewhere out of sight and put
// in place during its first frame; the trail renderer stays off until that frame has ended.

#include "engine/scene/behaviour.h"

namespace loopway::engine
{
class Trail : public Cloneable<Trail, Behaviour>
{
  public:
    /// Starts the end-of-first-frame sequence that enables and clears the trail renderer, at every
    /// activation (a pooled runner is activated again for each run).
    void OnEnable() override;

  private:
    Sequence EnableAfterFirstFrame();
};
} // namespace loopway::engine
