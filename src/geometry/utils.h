#pragma once

#include "engine/core/math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace loopway
{
/// A span of time split into whole days, hours (0–23), minutes (0–59) and seconds (0–59).
struct TimeSpan
{
    std::int64_t days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    /// The span of a number of seconds (fractions dropped); a negative duration gives the zero span.
    static TimeSpan FromSeconds(double totalSeconds);
    /// The whole span in seconds.
    constexpr std::int64_t TotalSeconds() const
    {
        return ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    }
    constexpr bool operator==(const TimeSpan&) const = default;
};

/// Small general helpers of the game.
class Utils
{
  public:
    /// Exchanges two values.
    template <typename T> static void Swap(T& a, T& b) { std::swap(a, b); }

    /// Appends default values until the list holds at least size items; never shrinks.
    template <typename T> static void ResizeUpwards(std::vector<T>& list, std::size_t size)
    {
        if (list.size() < size)
            list.resize(size);
    }

    /// "hh:mm:ss" of the span's hours component, minutes and seconds; the days are not shown.
    /// A negative span (a countdown that has run out) shows as "00:00:00".
    static std::string TimeSpanToString(const TimeSpan& span);
    /// Same, for a duration in seconds.
    static std::string TimeSpanToString(double totalSeconds)
    {
        return TimeSpanToString(TimeSpan::FromSeconds(totalSeconds));
    }

    /// The opaque colour (r/255, g/255, b/255) of integer channels 0 to 255.
    static engine::Color ColorFromRgb(int r, int g, int b)
    {
        return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f};
    }
};
} // namespace loopway
