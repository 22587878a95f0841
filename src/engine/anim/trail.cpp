/*
 * Switches the trail renderer on once the frame of activation ends, stopping earlier sequences
 * first so that just one wait is pending.
 */
#include "engine/anim/trail.h"

#include "engine/anim/trail_renderer.h"
#include "engine/scene/scene_object.h"

namespace loopway::engine
{
void Trail::OnEnable()
{
    StopAllSequences();
    StartSequence(EnableAfterFirstFrame());
}

engine::Sequence Trail::EnableAfterFirstFrame()
{
    co_await engine::EndOfFrame{};
    if (auto* trail = Owner().GetComponent<engine::TrailRenderer>())
    {
        trail->SetEnabled(true);
        trail->Clear();
    }
}
} // namespace loopway::engine
