/*
 * Polls the mission state on enabling and on every update, and compares whole seconds before
 * formatting, so a frame within the same second ends before any string is built.
 */
#include "ui/mission_timer_view.h"

#include "engine/core/format.h"
#include "engine/ui/text.h"
#include "progression/mission_state.h"

#include <cmath>

namespace loopway
{
void MissionTimerView::References(engine::ReferenceVisitor& refs)
{
    refs(mTimerLabel);
}

std::string MissionTimerView::FormatRemainingTime(double seconds)
{
    // Floored, not rounded, so 59.9 reads as 59 seconds; negative time becomes 0 first.
    return engine::FormatClock(static_cast<long long>(std::floor(std::max(0.0, seconds))));
}

void MissionTimerView::Refresh()
{
    if (!mTimerLabel)
        return;
    MissionState* state = MissionState::TryInstance();
    const double remaining = state ? state->RemainingTime() : 0.0;
    const auto whole = static_cast<long long>(std::floor(remaining));
    if (whole == mShownSeconds)
        return;
    mShownSeconds = whole;
    mTimerLabel->SetText(FormatRemainingTime(remaining));
}
} // namespace loopway
