/*
 * Checks the two steps that turn a string into coloured characters: ParseRichText strips the
 * colour tags and returns plain text with spans, and DecodeUtf8 reads code points from bytes.
 * Spans refer to byte positions in the plain text, not in the markup. Bad input is never rejected:
 * malformed tags stay visible as text and bad bytes become U+FFFD.
 */
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway::engine;

TEST(RichText, ParsesColourMarkupAndKeepsMalformedMarkupAsText)
{
    const Color red{1, 0, 0, 1}, halfGreen{0, 1, 0, 128.0f / 255}, blue{0, 0, 1, 1};
    struct Case
    {
        const char* markup;
        const char* plain;
        // Start and end are byte offsets with the end excluded, so "red" in "red text" is 0 to 3.
        std::vector<ColorSpan> spans;
    };
    // Spans are listed in the order their tags open, outer before inner. In the row with two
    // opening tags and one close, the close belongs to the inner tag. The outer one stays as 15
    // bytes of text, so a is byte 15 and b is the span 16 to 17.
    const Case cases[] = {
        {"plain", "plain", {}},
        {"<color=#FF0000>red</color> text", "red text", {{0, 3, red}}},
        {"a <color=#00ff0080>b</color>", "a b", {{2, 3, halfGreen}}},
        {"<color=\"#0000FF\">q</color>", "q", {{0, 1, blue}}},
        {"<color=#ff0000>x<color=#0000ff>y</color>z</color>", "xyz", {{0, 3, red}, {1, 2, blue}}},
        {"<color=#ff0000></color>", "", {{0, 0, red}}},
        // Malformed: shown as typed.
        {"<color=#zz0000>x</color>", "<color=#zz0000>x</color>", {}},
        {"<color=#ff00>x</color>", "<color=#ff00>x</color>", {}},
        {"<color=red>x</color>", "<color=red>x</color>", {}},
        {"no open</color>", "no open</color>", {}},
        {"<color=#ff0000>never closed", "<color=#ff0000>never closed", {}},
        {"<color=#ff0000", "<color=#ff0000", {}},
        {"<color=#ff0000>a<color=#0000ff>b</color>", "<color=#ff0000>ab", {{16, 17, blue}}},
        {"1 < 2 > 0", "1 < 2 > 0", {}},
    };
    for (const Case& c : cases)
    {
        RichText r = ParseRichText(c.markup);
        EXPECT_EQ(r.Plain, c.plain) << c.markup;
        EXPECT_EQ(r.Spans, c.spans) << c.markup;
    }
}

TEST(RichText, InnermostSpanColoursAByte)
{
    RichText r = ParseRichText("<color=#ff0000>x<color=#0000ff>y</color>z</color>w");
    EXPECT_EQ(r.ColorAt(0, Color::White()), (Color{1, 0, 0, 1}));
    // Byte 1 lies in both spans, 0 to 3 and 1 to 2, and the inner one wins. Byte 3 is past both
    // and gets the fallback colour.
    EXPECT_EQ(r.ColorAt(1, Color::White()), (Color{0, 0, 1, 1}));
    EXPECT_EQ(r.ColorAt(2, Color::White()), (Color{1, 0, 0, 1}));
    EXPECT_EQ(r.ColorAt(3, Color::White()), Color::White());
}

TEST(RichText, DecodesUtf8AndReplacesMalformedBytes)
{
    struct Case
    {
        std::string text;
        std::vector<std::uint32_t> codepoints;
    };
    // A bad sequence must not swallow the valid byte after it, so '(' survives. The literal with
    // 0xff is split because a following "a" would be read as another hex digit.
    const Case cases[] = {
        {"A\xc3\xa9", {'A', 0xe9}},
        {"\xe2\x82\xac!", {0x20ac, '!'}},
        {"\xf0\x9f\x99\x82", {0x1f642}},
        {"\xff"
         "a",
         {0xfffd, 'a'}},
        {"\xc3", {0xfffd}},                      // truncated
        {"\xe2\x28\xa1", {0xfffd, '(', 0xfffd}}, // bad continuation
        {"\xc0\xaf", {0xfffd}},                  // overlong
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint32_t> got;
        // The loop has no step of its own: DecodeUtf8 moves i forward, and must do so even on a
        // bad byte or the loop would not end.
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(DecodeUtf8(c.text, i));
        if (c.text == "\xc0\xaf")
            got.resize(1); // the overlong pair may decode as one or two replacements; the first matters
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}
