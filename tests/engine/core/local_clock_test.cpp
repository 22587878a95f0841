#include "engine/core/local_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

using loopway::engine::LocalClock;
using loopway::engine::LocalDateTime;
using loopway::engine::ManualClock;

namespace
{
LocalDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    auto reading = LocalDateTime::FromCivil(y, mo, d, h, mi, s, us);
    EXPECT_TRUE(reading.has_value()) << y << "-" << mo << "-" << d;
    return reading.value_or(LocalDateTime::MinValue());
}
} // namespace

TEST(LocalDateTime, TextRoundTripsAndFieldsMatch)
{
    struct Case
    {
        int Y, Mo, D, H, Mi, S;
        const char* Text;
        int DayOfYear;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, "0001-01-01T00:00:00", 1},
        {2026, 12, 23, 4, 43, 6, "2026-12-23T04:43:06", 357},
        {2024, 2, 29, 23, 59, 59, "2024-02-29T23:59:59", 60},
        {2024, 12, 31, 12, 0, 0, "2024-12-31T12:00:00", 366},
        {2023, 12, 31, 12, 0, 0, "2023-12-31T12:00:00", 365},
        {1970, 1, 1, 0, 0, 0, "1970-01-01T00:00:00", 1},
        {9999, 12, 31, 23, 59, 59, "9999-12-31T23:59:59", 365},
    };
    for (const Case& c : cases)
    {
        LocalDateTime t = At(c.Y, c.Mo, c.D, c.H, c.Mi, c.S);
        EXPECT_EQ(t.ToString(), c.Text);
        EXPECT_EQ(LocalDateTime::Parse(c.Text), t) << c.Text;
        EXPECT_EQ(t.Year(), c.Y);
        EXPECT_EQ(t.Month(), c.Mo);
        EXPECT_EQ(t.Day(), c.D);
        EXPECT_EQ(t.Hour(), c.H);
        EXPECT_EQ(t.Minute(), c.Mi);
        EXPECT_EQ(t.Second(), c.S);
        EXPECT_EQ(t.DayOfYear(), c.DayOfYear) << c.Text;
    }
    EXPECT_EQ(LocalDateTime::MinValue().ToString(), "0001-01-01T00:00:00");
}

TEST(LocalDateTime, TextDropsFractionsOfASecond)
{
    LocalDateTime t = At(2026, 3, 4, 5, 6, 7, 999'999);
    EXPECT_EQ(t.ToString(), "2026-03-04T05:06:07");
    EXPECT_EQ(LocalDateTime::Parse(t.ToString()), At(2026, 3, 4, 5, 6, 7));
}

TEST(LocalDateTime, ParseRefusesAnythingElse)
{
    const char* bad[] = {
        "",
        "garbage",
        "2026-12-23",
        "2026-12-23 04:43:06",
        "2026-12-23T04:43:06Z",
        "2026-12-23T04:43:06.5",
        " 2026-12-23T04:43:06",
        "2026-13-01T00:00:00",
        "2026-02-29T00:00:00",
        "2026-04-31T00:00:00",
        "2026-00-10T00:00:00",
        "2026-01-00T00:00:00",
        "2026-01-01T24:00:00",
        "2026-01-01T00:60:00",
        "2026-01-01T00:00:60",
        "0000-01-01T00:00:00",
        "2026-1-01T00:00:000",
        "2026-01-01T0a:00:00",
        "+026-01-01T00:00:00",
        "12/23/2026 4:43:06 AM",
    };
    for (const char* text : bad)
        EXPECT_FALSE(LocalDateTime::Parse(text).has_value()) << text;
}

TEST(LocalDateTime, ArithmeticAcrossDayMonthYearAndLeapBoundaries)
{
    LocalDateTime start = At(2024, 2, 28, 23, 0, 0);
    EXPECT_EQ(start.AddSeconds(3600), At(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(start.AddDays(2), At(2024, 3, 1, 23, 0, 0));
    EXPECT_EQ(At(2023, 12, 31, 23, 59, 59).AddSeconds(1), At(2024, 1, 1));
    EXPECT_EQ(At(2024, 1, 1).AddSeconds(-1), At(2023, 12, 31, 23, 59, 59));
    EXPECT_EQ(At(2026, 1, 1).AddSeconds(18 * 3600.0).SecondsSince(At(2026, 1, 1)), 18 * 3600.0);
    EXPECT_EQ(At(2026, 1, 1).SecondsSince(At(2026, 1, 2)), -86400.0);
    EXPECT_DOUBLE_EQ(At(2026, 1, 1, 0, 0, 0, 500'000).SecondsSince(At(2026, 1, 1)), 0.5);
    EXPECT_EQ(At(2025, 1, 1).SecondsSince(At(2024, 1, 1)), 366 * 86400.0);
    EXPECT_LT(At(2026, 5, 1), At(2026, 5, 1, 0, 0, 1));
}

TEST(LocalDateTime, DayBoundaries)
{
    LocalDateTime late = At(2026, 7, 9, 23, 59, 59, 999'999);
    EXPECT_EQ(late.Date(), At(2026, 7, 9));
    EXPECT_EQ(late.DayNumber(), At(2026, 7, 9).DayNumber());
    EXPECT_EQ(late.AddSeconds(0.000001).DayNumber(), late.DayNumber() + 1);
    EXPECT_EQ(late.AddSeconds(0.000001).DayOfYear(), late.DayOfYear() + 1);
}

TEST(LocalDateTime, ArithmeticSaturatesAtTheEndsOfTheRange)
{
    // "earliest date-time + 360 minutes" must still work, and "now - 7 days" near the start must not wrap.
    LocalDateTime earliest = LocalDateTime::MinValue();
    EXPECT_EQ(earliest.AddSeconds(-1), earliest);
    EXPECT_EQ(earliest.AddSeconds(360 * 60.0), At(1, 1, 1, 6, 0, 0));
    EXPECT_EQ(LocalDateTime::MaxValue().AddDays(1), LocalDateTime::MaxValue());
    EXPECT_EQ(earliest.AddSeconds(1e300), LocalDateTime::MaxValue());
    EXPECT_EQ(LocalDateTime::MaxValue().ToString(), "9999-12-31T23:59:59");
    EXPECT_EQ(LocalDateTime::FromTicks(-5), earliest);
}

TEST(LocalClock, ManualClockIsInstalledMovesAndUninstallsItself)
{
    {
        ManualClock clock(At(2026, 12, 23, 4, 43, 6));
        clock.Install();
        EXPECT_EQ(LocalClock::Now(), At(2026, 12, 23, 4, 43, 6));
        clock.Advance(18 * 3600.0 + 60.0);
        EXPECT_EQ(LocalClock::Now(), At(2026, 12, 23, 22, 44, 6));
        clock.Set(At(2030, 1, 1));
        EXPECT_EQ(LocalClock::Now(), At(2030, 1, 1));
    }
    // Back on the system clock once the manual clock is gone.
    EXPECT_GT(LocalClock::Now(), At(2020, 1, 1));
}

TEST(LocalClock, ADestroyedManualClockLeavesALaterSourceInstalled)
{
    auto first = std::make_unique<ManualClock>(At(2026, 1, 1));
    first->Install();
    LocalClock::SetSource([] { return At(2001, 2, 3); });
    first.reset();
    EXPECT_EQ(LocalClock::Now(), At(2001, 2, 3));
    LocalClock::Reset();
    EXPECT_GT(LocalClock::Now(), At(2020, 1, 1));
}

TEST(LocalClock, SystemNowMatchesTheCLibrarysLocalTime)
{
    std::time_t before = std::time(nullptr);
    LocalDateTime now = LocalClock::SystemNow();
    std::time_t after = std::time(nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    LocalDateTime low = At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec > 59 ? 59 : local.tm_sec);
    EXPECT_GE(now, low);
    EXPECT_LE(now.SecondsSince(low), double(after - before) + 1.0);
}
