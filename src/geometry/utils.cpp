#include "geometry/utils.h"

#include "engine/core/format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loopway
{
namespace
{
TimeSpan SpanOfWholeSeconds(std::int64_t total)
{
    TimeSpan span;
    if (total <= 0)
        return span;
    span.seconds = int(total % 60);
    total /= 60;
    span.minutes = int(total % 60);
    total /= 60;
    span.hours = int(total % 24);
    span.days = total / 24;
    return span;
}
} // namespace

TimeSpan TimeSpan::FromSeconds(double totalSeconds)
{
    // NaN and negative durations are the zero span; absurdly long ones saturate instead of overflowing.
    if (!(totalSeconds > 0))
        return {};
    constexpr std::int64_t HALF_RANGE = std::numeric_limits<std::int64_t>::max() / 2;
    constexpr double LIMIT = double(HALF_RANGE);
    return SpanOfWholeSeconds(std::int64_t(std::min(std::floor(totalSeconds), LIMIT)));
}

std::string Utils::TimeSpanToString(const TimeSpan& span)
{
    // Normalise first, so a span built with out-of-range fields (90 minutes) still reads correctly.
    const TimeSpan normal = SpanOfWholeSeconds(span.TotalSeconds());
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", normal.hours, normal.minutes, normal.seconds);
}
} // namespace loopway
