#include "platform/shell/tick_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using loopway::platform::TickClock;

TEST(TickClock, TicksFollowRealTimeAtCommonDisplayRates)
{
    struct Case
    {
        double RefreshHz;
        int MinPerRefresh, MaxPerRefresh;
    };
    // A 120 Hz tick: a 60 Hz display runs two ticks a refresh, 90 Hz one or two, 144 Hz none or one.
    const Case cases[] = {{60, 2, 2}, {90, 1, 2}, {120, 1, 1}, {144, 0, 1}, {240, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.RefreshHz);
        TickClock clock(1.0 / 120.0);
        const int refreshes = int(c.RefreshHz) * 10; // ten seconds
        int total = 0;
        for (int i = 0; i < refreshes; ++i)
        {
            int ticks = clock.Advance(1.0 / c.RefreshHz);
            EXPECT_GE(ticks, c.MinPerRefresh);
            EXPECT_LE(ticks, c.MaxPerRefresh);
            total += ticks;
            EXPECT_GE(clock.Alpha(), 0.0f);
            EXPECT_LT(clock.Alpha(), 1.0f);
        }
        // Ten seconds of refreshes are ten seconds of game time, not a tick lost to rounding.
        EXPECT_EQ(total, 1200);
        EXPECT_EQ(clock.DroppedSeconds(), 0.0);
    }
}

TEST(TickClock, AlphaIsTheShareOfATickNotYetRun)
{
    TickClock clock(0.01);
    EXPECT_EQ(clock.Advance(0.025), 2);
    EXPECT_NEAR(clock.Alpha(), 0.5f, 1e-4);
    EXPECT_EQ(clock.Advance(0.004), 0);
    EXPECT_NEAR(clock.Alpha(), 0.9f, 1e-4);
    EXPECT_EQ(clock.Advance(0.001), 1); // exactly complete, despite rounding in the sums
    EXPECT_NEAR(clock.Alpha(), 0.0f, 1e-4);
    clock.Advance(0.005);
    clock.Reset();
    EXPECT_EQ(clock.Alpha(), 0.0f);
}

TEST(TickClock, AStallIsCappedSoNothingSpeedsUp)
{
    struct Case
    {
        int MaxTicks;
        double MaxElapsed, Stall;
        int Expected;
    };
    const Case cases[] = {
        {8, 0.25, 5.0, 8},    // the tick cap bites first
        {100, 0.25, 5.0, 30}, // the time cap: 0.25 s of 120 Hz ticks
        {8, 0.25, 0.05, 6},   // a short hitch is caught up in full
        {8, 0.25, -1.0, 0},   // a clock that stepped back
        {8, 0.25, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stall);
        TickClock clock(1.0 / 120.0, c.MaxTicks, c.MaxElapsed);
        EXPECT_EQ(clock.Advance(c.Stall), c.Expected);
        EXPECT_GE(clock.Alpha(), 0.0f);
        EXPECT_LT(clock.Alpha(), 1.0f);
        // Afterwards the pace is normal again: a 60 Hz refresh runs two ticks.
        EXPECT_EQ(clock.Advance(1.0 / 60.0) + clock.Advance(1.0 / 60.0), 4);
    }
}

TEST(TickClockDeathTest, RejectsATickThatIsNotPositive)
{
    EXPECT_DEATH(TickClock(0.0), "positive tick");
}
