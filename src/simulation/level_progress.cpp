#include "simulation/level_progress.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "geometry/math.h"

#include <algorithm>
#include <cmath>

namespace loopway
{
namespace
{
constexpr float HALF_TURN = 3.1415927f;
} // namespace

std::size_t SpanList::FindLowerBound(float value) const
{
    const auto found =
        std::partition_point(mSpans.begin(), mSpans.end(), [value](const Span& s) { return s.end < value; });
    return std::size_t(found - mSpans.begin());
}

std::size_t SpanList::FindUpperBound(float value) const
{
    const auto found = std::partition_point(mSpans.begin(), mSpans.end(),
                                            [value](const Span& s) { return s.start <= value; });
    return std::size_t(found - mSpans.begin());
}

void SpanList::Replace(std::size_t first, std::size_t last, Span span)
{
    LOOPWAY_ASSERT(first <= last && last <= mSpans.size(), "SpanList::Replace: range out of bounds");
    if (first < last)
    {
        // Overwrite one, erase the rest: a shrink or a same-size edit never reallocates.
        mSpans[first] = span;
        mSpans.erase(mSpans.begin() + std::ptrdiff_t(first + 1), mSpans.begin() + std::ptrdiff_t(last));
        return;
    }
    if (mSpans.size() == mSpans.capacity())
    {
        // Not expected in play; growing once is better than losing painted track.
        engine::Log::Warning("SpanList", "more painted spans than reserved; growing the list");
    }
    mSpans.insert(mSpans.begin() + std::ptrdiff_t(first), span);
}

void LevelProgress::Reset()
{
    mSpans.Clear();
    mTotalFill = 0.0f;
    OnReset.Raise();
}

void LevelProgress::AddSpan(float start, float end)
{
    if (start == end)
        return;
    const float lo = std::min(start, end);
    const float hi = std::max(start, end);
    if (std::fabs(start - end) < HALF_TURN)
    {
        AddSpanSegment(lo, hi);
    }
    else
    {
        // Consecutive angles this far apart went the short way, over the 0/2π seam.
        AddSpanSegment(hi, utils::Math::TWO_PI);
        AddSpanSegment(0.0f, lo);
    }

    // The bounds 0 and 2π only come from seam crossings, so this needs a grounded crossing.
    if (mSpans.Count() == 1 && mSpans[0].start == 0.0f && mSpans[0].end >= utils::Math::TWO_PI)
    {
        mTotalFill = utils::Math::TWO_PI;
        OnComplete.Raise();
    }
}

void LevelProgress::AddSpanSegment(float start, float end)
{
    if (start == end)
        return;
    LOOPWAY_ASSERT(start < end, "LevelProgress::AddSpanSegment: start must be below end (use AddSpan)");
    const std::size_t a = mSpans.FindLowerBound(start);
    const std::size_t b = mSpans.FindUpperBound(end);

    // Spans a to b−1 overlap or touch [start, end]; they become one.
    Span merged{start, end};
    if (b > a)
    {
        merged.start = std::min(start, mSpans[a].start);
        merged.end = std::max(end, mSpans[b - 1].end);
    }
    for (std::size_t i = a; i < b; ++i)
        mTotalFill -= mSpans[i].Size();
    mSpans.Replace(a, b, merged);
    mTotalFill += merged.Size();

    OnProgress.Raise(start, end);
}

float LevelProgress::TotalFillPercentage() const
{
    return mTotalFill / utils::Math::TWO_PI;
}
} // namespace loopway
