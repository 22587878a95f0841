/*
 * Checks small helpers for time text, colours, list growth and swapping, mostly with tables of
 * inputs and expected results that include values outside the normal range.
 */
#include "geometry/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using loopway::TimeSpan;
using loopway::Utils;
using loopway::engine::Color;

TEST(Utils, TimeSpanToStringShowsHoursMinutesSecondsButNotDays)
{
    // Fields are days, hours, minutes, seconds. Days are dropped from the text, not turned into
    // hours, so three days and one second reads "00:00:01".
    const struct
    {
        TimeSpan span;
        const char* expected;
    } cases[] = {
        {{1, 2, 3, 4}, "02:03:04"},
        {{0, 0, 0, 0}, "00:00:00"},
        {{0, 23, 59, 59}, "23:59:59"},
        {{3, 0, 0, 1}, "00:00:01"},
        {{0, 0, 90, 0}, "01:30:00"}, // out-of-range fields are carried like a
                                     // real span
        {{0, 0, 0, -5}, "00:00:00"}, // a countdown that ran out
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::TimeSpanToString(c.span), c.expected) << c.expected;
}

TEST(Utils, TimeSpanFromSecondsSplitsAndDropsFractions)
{
    const struct
    {
        double seconds;
        TimeSpan expected;
        const char* text;
    } cases[] = {
        {93784.0, {1, 2, 3, 4}, "02:03:04"},
        {59.99, {0, 0, 0, 59}, "00:00:59"},
        {3600.0, {0, 1, 0, 0}, "01:00:00"},
        {86399.5, {0, 23, 59, 59}, "23:59:59"},
        {-12.0, {}, "00:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), {}, "00:00:00"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TimeSpan::FromSeconds(c.seconds), c.expected) << c.seconds;
        EXPECT_EQ(Utils::TimeSpanToString(c.seconds), c.text) << c.seconds;
    }
    // Absurd durations saturate rather than overflow.
    EXPECT_EQ(Utils::TimeSpanToString(1e300).size(), 8u);
}

TEST(Utils, ColorFromRgbScalesChannelsAndIsOpaque)
{
    EXPECT_EQ(Utils::ColorFromRgb(0, 0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(Utils::ColorFromRgb(255, 255, 255), Color(1, 1, 1, 1));
    // Each channel is divided by 255: 51 / 255 = 0.2, 102 / 255 = 0.4 and 204 / 255 = 0.8.
    const Color c = Utils::ColorFromRgb(51, 102, 204);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.8f);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(Utils, ResizeUpwardsOnlyGrows)
{
    const struct
    {
        std::vector<int> list;
        std::size_t size;
        std::vector<int> expected;
    } cases[] = {
        {{}, 3, {0, 0, 0}},
        {{7, 8}, 4, {7, 8, 0, 0}},
        {{7, 8, 9}, 2, {7, 8, 9}},
        {{7}, 1, {7}},
    };
    // Copies each case, because the call changes the list in place and the table is const.
    for (auto c : cases)
    {
        Utils::ResizeUpwards(c.list, c.size);
        EXPECT_EQ(c.list, c.expected);
    }
}

TEST(Utils, SwapExchanges)
{
    std::string a = "left", b = "right";
    Utils::Swap(a, b);
    EXPECT_EQ(a, "right");
    EXPECT_EQ(b, "left");
}
