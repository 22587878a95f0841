#include "platform/shell/tick_clock.h"

#include "engine/core/assert.h"

#include <algorithm>
#include <cmath>

namespace loopway::platform
{
namespace
{
// Refresh lengths are measured, never exact: 2 × (1/120) may come out a hair below 1/60. A tick
// that is complete up to this share still runs now instead of slipping to the next refresh.
constexpr double TICK_TOLERANCE = 1e-6;
} // namespace

TickClock::TickClock(double tickSeconds, int maxTicksPerRefresh, double maxElapsedSeconds)
    : mTick(tickSeconds), mMaxTicks(maxTicksPerRefresh), mMaxElapsed(maxElapsedSeconds)
{
    LOOPWAY_ASSERT(tickSeconds > 0, "TickClock needs a positive tick length");
    LOOPWAY_ASSERT(maxTicksPerRefresh >= 1, "TickClock must allow at least one tick per refresh");
    LOOPWAY_ASSERT(maxElapsedSeconds >= tickSeconds, "TickClock's stall cap must cover at least one tick");
}

int TickClock::Advance(double elapsedSeconds)
{
    if (!(elapsedSeconds > 0)) // also NaN
        return 0;
    if (elapsedSeconds > mMaxElapsed)
    {
        mDropped += elapsedSeconds - mMaxElapsed;
        elapsedSeconds = mMaxElapsed;
    }
    mAccumulator += elapsedSeconds;
    double whole = std::floor(mAccumulator / mTick + TICK_TOLERANCE);
    int ticks = static_cast<int>(whole);
    mAccumulator = std::max(0.0, mAccumulator - whole * mTick);
    if (ticks > mMaxTicks)
    {
        // The excess whole ticks are dropped; the fraction stays so the picture keeps its phase.
        mDropped += double(ticks - mMaxTicks) * mTick;
        ticks = mMaxTicks;
    }
    return ticks;
}

float TickClock::Alpha() const
{
    // The accumulator is below one tick after Advance; the clamp keeps rounding from reaching 1.
    return std::clamp(static_cast<float>(mAccumulator / mTick), 0.0f, std::nextafter(1.0f, 0.0f));
}
} // namespace loopway::platform
