#pragma once
// Run progress: the union of the arcs the runner has painted, as a sorted list of disjoint angle
// intervals, and the events the views and the run controller listen to. A level is complete when
// the list is the single span [0, 2π], which can only happen after grounded frames crossed the seam.

#include "engine/core/event.h"

#include <cstddef>
#include <vector>

namespace loopway
{
/// One painted interval of angles, 0 ≤ start < end ≤ 2π.
struct Span
{
    float start = 0.0f;
    float end = 0.0f;

    /// end − start, radians.
    constexpr float Size() const { return end - start; }
    constexpr bool operator==(const Span&) const = default;
};

/// Spans sorted by start, pairwise disjoint and not touching (each end < the next start).
/// Capacity is reserved once; inserting within it never allocates.
class SpanList
{
  public:
    /// Spans the list holds without allocating; far more than a run can paint apart.
    static constexpr std::size_t RESERVED_SPANS = 256;

    SpanList() { mSpans.reserve(RESERVED_SPANS); }

    /// Index of the first span whose end ≥ value; Count() when there is none.
    std::size_t FindLowerBound(float value) const;
    /// Index of the first span whose start > value; Count() when there is none.
    std::size_t FindUpperBound(float value) const;

    std::size_t Count() const { return mSpans.size(); }
    const Span& operator[](std::size_t index) const { return mSpans[index]; }
    const Span* begin() const { return mSpans.data(); }
    const Span* end() const { return mSpans.data() + mSpans.size(); }

    /// Replaces the spans [first, last) by one span at first.
    void Replace(std::size_t first, std::size_t last, Span span);
    /// Removes every span (the capacity stays).
    void Clear() { mSpans.clear(); }

  private:
    std::vector<Span> mSpans;
};

/// The painted share of the circle of one scene (a shared object of the scene).
class LevelProgress
{
  public:
    /// Empties the list, sets the fill to 0 and raises OnReset (also when already empty).
    void Reset();
    /// Records the arc between two consecutive angles, whichever way the runner moved; an arc of
    /// π or more crossed the 0/2π seam and is split there. Raises OnComplete when the circle is full.
    void AddSpan(float start, float end);
    /// Merges one non-wrapping interval (0 ≤ start ≤ end ≤ 2π) and raises OnProgress(start, end).
    void AddSpanSegment(float start, float end);

    /// Covered fraction of the circle, 0 to 1 (exactly 1 once complete).
    float TotalFillPercentage() const;
    /// Summed size of all spans, radians.
    float TotalFill() const { return mTotalFill; }
    /// The painted spans.
    const SpanList& Spans() const { return mSpans; }

    /// Raised by AddSpanSegment with the new segment's own bounds (not the merged span's), so a view
    /// can paint exactly the new arc. Subscribers: the level view, the in-run HUD.
    engine::Event<float, float> OnProgress;
    /// Raised by Reset. Subscriber: the level view.
    engine::Event<> OnReset;
    /// Raised by every AddSpan that leaves the single full span (so it repeats on later non-empty
    /// arcs; the run controller stops the runner at the first). Subscribers: the run controller,
    /// the runner's animation, the in-run HUD. Listeners may unsubscribe during any of these raises.
    engine::Event<> OnComplete;

  private:
    SpanList mSpans;
    float mTotalFill = 0.0f;
};
} // namespace loopway
