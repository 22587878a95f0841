/*
 * Feeds arcs into LevelProgress and reads back the stored spans, the fill total and the events it
 * raises. AddSpanSegment mainly lays down a known starting state, since it takes a segment as
 * given and never raises completion; AddSpan is the call under test, which orders the ends, splits
 * an arc at the seam and looks for a full circle. EventLog must be connected before the calls it
 * should record. Angles are radians from 0 to TWO_PI, which are one point on the circle but
 * opposite ends of the span list.
 */
#include "simulation/level_progress.h"

#include "allocation_counter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

using namespace loopway;

namespace loopway
{
// Readable spans in failure messages.
void PrintTo(const Span& span, std::ostream* out)
{
    *out << "[" << span.start << ", " << span.end << "]";
}
} // namespace loopway

namespace
{
// Compared exactly with the segment ends that the events carry at the seam, so it must be the same
// float as the full turn LevelProgress uses.
constexpr float TWO_PI = 6.2831855f;

// Collects every event of one LevelProgress in order.
struct EventLog
{
    // The handlers capture this, so the log must stay where it was built: a copy or move would
    // leave them writing to the old object.
    explicit EventLog(LevelProgress& source)
    {
        mConnections += source.OnProgress.Add([this](float s, float e) { progress.emplace_back(s, e); });
        mConnections += source.OnReset.Add([this] { ++resets; });
        mConnections += source.OnComplete.Add([this] { ++completions; });
    }
    std::vector<std::pair<float, float>> progress;
    int resets = 0;
    int completions = 0;
    // Last member, so it is destroyed first, while the vector and counters the handlers write to
    // still exist.
    engine::EventConnections mConnections;
};

std::vector<Span> SpansOf(const LevelProgress& progress)
{
    return {progress.Spans().begin(), progress.Spans().end()};
}
} // namespace

TEST(SpanList, BoundsAreBinarySearchesOverSortedSpans)
{
    LevelProgress progress;
    progress.AddSpanSegment(1.0f, 2.0f);
    progress.AddSpanSegment(3.0f, 4.0f);
    const SpanList& spans = progress.Spans();
    struct Case
    {
        float value;
        std::size_t lower; // first end ≥ value
        std::size_t upper; // first start > value
    };
    // With [1, 2] and [3, 4], 2.0 belongs to span 0: its end 2 is the first end ≥ 2, and 3 at
    // index 1 is the first start above 2. Equal bounds mean that no span holds the value: 2.5
    // gives 1 and 1, the index where a new span would go, and 4.5 gives 2 and 2, the count.
    const Case cases[] = {
        {0.5f, 0, 0}, {1.0f, 0, 1}, {1.5f, 0, 1}, {2.0f, 0, 1},
        {2.5f, 1, 1}, {3.0f, 1, 2}, {4.0f, 1, 2}, {4.5f, 2, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(spans.FindLowerBound(c.value), c.lower) << c.value;
        EXPECT_EQ(spans.FindUpperBound(c.value), c.upper) << c.value;
    }
}

TEST(LevelProgress, AddSpanMergesIntoSortedDisjointSpans)
{
    struct Case
    {
        const char* name;
        std::vector<Span> before;
        Span arc; // AddSpan(arc.start, arc.end), in the runner's direction of motion
        std::vector<Span> after;
        float total;
    };
    // The plain difference of the ends decides the way round. From 0.5 to 5.5 it is 5, more than
    // π, so the arc ran over the seam and paints [0, 0.5] and [5.5, 2π]. From 4.80 to 4.71 it is
    // only 0.09, so that is a short arc with its ends swapped.
    const Case cases[] = {
        {"one frame on the ground", {}, {4.71f, 4.80f}, {{4.71f, 4.80f}}, 0.09f},
        {"backwards motion counts the same", {}, {4.80f, 4.71f}, {{4.71f, 4.80f}}, 0.09f},
        {"no motion adds nothing", {{1, 2}}, {1.5f, 1.5f}, {{1, 2}}, 1.0f},
        {"bridging two spans joins them", {{1, 2}, {3, 4}}, {2, 3}, {{1, 4}}, 3.0f},
        {"inside a span changes nothing", {{1, 2}}, {1.5f, 1.8f}, {{1, 2}}, 1.0f},
        {"touching the end extends", {{1, 2}}, {2, 2.5f}, {{1, 2.5f}}, 1.5f},
        {"touching the start extends", {{1, 2}}, {0.5f, 1}, {{0.5f, 2}}, 1.5f},
        {"a gap stays apart", {{1, 2}}, {2.1f, 2.5f}, {{1, 2}, {2.1f, 2.5f}}, 1.4f},
        {"covering several swallows them", {{1, 2}, {2.5f, 3}, {3.5f, 4}}, {0.5f, 3.6f}, {{0.5f, 4}}, 3.5f},
        {"half a turn or more went over the seam",
         {{1, 2}},
         {0.5f, 5.5f},
         {{0, 0.5f}, {1, 2}, {5.5f, TWO_PI}},
         1.0f + 0.5f + TWO_PI - 5.5f},
        {"lands between, keeps order", {{1, 2}, {5, 6}}, {3, 4}, {{1, 2}, {3, 4}, {5, 6}}, 3.0f},
        {"over the seam", {}, {6.25f, 0.02f}, {{0, 0.02f}, {6.25f, TWO_PI}}, TWO_PI - 6.25f + 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelProgress progress;
        for (const Span& s : c.before)
            progress.AddSpanSegment(s.start, s.end);
        progress.AddSpan(c.arc.start, c.arc.end);
        EXPECT_EQ(SpansOf(progress), c.after);
        EXPECT_NEAR(progress.TotalFill(), c.total, 1e-5f);
    }
}

TEST(LevelProgress, ProgressEventsCarryTheNewSegmentsInOrder)
{
    LevelProgress progress;
    EventLog log(progress);
    progress.AddSpan(4.71f, 4.80f);
    EXPECT_EQ(log.progress, (std::vector<std::pair<float, float>>{{4.71f, 4.80f}}));

    // A seam crossing paints up to 2π first, then from 0.
    log.progress.clear();
    progress.AddSpan(6.25f, 0.02f);
    EXPECT_EQ(log.progress, (std::vector<std::pair<float, float>>{{6.25f, TWO_PI}, {0.0f, 0.02f}}));

    // The event names the segment, not the span it merged into.
    log.progress.clear();
    progress.AddSpan(4.80f, 4.9f);
    EXPECT_EQ(log.progress, (std::vector<std::pair<float, float>>{{4.80f, 4.9f}}));
    EXPECT_EQ(log.completions, 0);
}

TEST(LevelProgress, CompletesOnlyAsOneFullSpanJoinedOverTheSeam)
{
    // [0, 5] has to go in through AddSpanSegment: it is longer than half a turn, so AddSpan would
    // take it for a seam crossing and paint from 5 to 2π instead.
    LevelProgress progress;
    EventLog log(progress);
    // Everything but the seam: the last arc reaches 2π and joins [0, 5].
    progress.AddSpanSegment(0.0f, 5.0f);
    progress.AddSpan(5.0f, 6.0f);
    EXPECT_EQ(log.completions, 0);
    progress.AddSpanSegment(6.0f, TWO_PI);
    EXPECT_EQ(log.completions, 0) << "AddSpanSegment never completes by itself";
    // This arc is already painted and adds no length. It is needed because the check for a full
    // circle runs in AddSpan, which now finds the single span [0, 2π].
    progress.AddSpan(6.1f, 6.2f);
    ASSERT_EQ(SpansOf(progress), (std::vector<Span>{{0.0f, TWO_PI}}));
    EXPECT_EQ(log.completions, 1);
    EXPECT_EQ(progress.TotalFillPercentage(), 1.0f) << "exactly 1, whatever the rounding of the sums";

    progress.Reset();
    EXPECT_EQ(progress.TotalFillPercentage(), 0.0f);
    EXPECT_TRUE(SpansOf(progress).empty());
}

TEST(LevelProgress, JumpingOverTheSeamEveryTimeNeverCompletes)
{
    // Each step starts at the float where the one before ended, so the arcs touch and merge into
    // one span from 0.05 to about 6.23. Roughly 0.1 rad round the seam stays bare, under 2 % of
    // the turn, which puts the fill between 0.98 and 1. Later laps repeat the same arcs and add
    // nothing.
    LevelProgress progress;
    EventLog log(progress);
    // Painted on foot from just after the seam round to just before it, many laps.
    for (int lap = 0; lap < 3; ++lap)
        for (float a = 0.05f; a + 0.01f < TWO_PI - 0.05f; a += 0.01f)
            progress.AddSpan(a, a + 0.01f);
    EXPECT_EQ(log.completions, 0);
    EXPECT_EQ(progress.Spans().Count(), 1u);
    EXPECT_GT(progress.TotalFillPercentage(), 0.98f);
    EXPECT_LT(progress.TotalFillPercentage(), 1.0f);
}

TEST(LevelProgress, ResetRaisesEvenWhenEmpty)
{
    LevelProgress progress;
    EventLog log(progress);
    progress.Reset();
    progress.Reset();
    EXPECT_EQ(log.resets, 2);
}

TEST(LevelProgress, PaintingWithinTheReserveAllocatesNothing)
{
    LevelProgress progress;
    // Empty handlers instead of EventLog, whose growing vector would be counted. They are
    // connected before the counter starts, so raising events is measured but connecting is not.
    engine::EventConnections listening;
    listening += progress.OnProgress.Add([](float, float) {});
    listening += progress.OnComplete.Add([] {});
    test_support::AllocationCounter counter;
    // Many separate spans, then the arcs that join them all: inserts, merges and erases.
    const int separate = int(SpanList::RESERVED_SPANS) - 1;
    // The turn is cut into RESERVED_SPANS steps and the last one gets no span of its own, so the
    // list peaks one below the reserve. The first loop paints each step from 0.001 to its middle;
    // the second paints from there to exactly where the next span starts, closing one gap at a
    // time.
    const float step = TWO_PI / float(separate + 1);
    for (int i = 0; i < separate; ++i)
        progress.AddSpan(float(i) * step + 0.001f, float(i) * step + step * 0.5f);
    for (int i = 0; i < separate; ++i)
        progress.AddSpan(float(i) * step + step * 0.5f, float(i + 1) * step + 0.001f);
    progress.Reset();
    EXPECT_EQ(counter.Stop(), 0);
}
