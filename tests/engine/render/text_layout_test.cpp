/*
 * Checks line breaking, alignment, colour markup, size fitting and font loading through the glyphs
 * and lines that a layout produces. Expected positions are computed from the font's own
 * measurements instead of fixed numbers, so they follow the font's metrics. The layout tests share
 * a fixture holding one font and one layouter, and are skipped when the default font cannot be
 * loaded. The font loading test stands outside the fixture and captures log messages instead.
 */
#include "engine/render/text_layout.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
class TextLayoutTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, which is why the tests
        // dereference mFont without a check.
        mFont = Font::Default();
        if (!mFont)
            GTEST_SKIP() << "DejaVu Sans is not installed at " << LOOPWAY_FONT_PATH;
    }

    std::vector<std::string> Lines(const TextLayout& layout, std::string_view text)
    {
        // Rebuild each line's letters from the placed glyphs (spaces are not placed).
        std::vector<std::string> lines;
        (void)text;
        for (const TextLine& line : layout.Lines)
        {
            std::string s;
            // A line owns a contiguous run of layout.Glyphs. An empty line has a count of zero and
            // yields an empty string, and the cast to char is enough for the ASCII texts used
            // here.
            for (std::size_t g = line.FirstGlyph; g < line.FirstGlyph + line.GlyphCount; ++g)
                s.push_back(char(layout.Glyphs[g].Codepoint));
            lines.push_back(s);
        }
        return lines;
    }

    std::shared_ptr<Font> mFont;
    TextLayouter mLayouter;
};
} // namespace

TEST_F(TextLayoutTest, BreaksLinesAtSpacesThenBetweenLettersAndAtNewlines)
{
    const float size = 20;
    // One letter throughout, so every word has the same width.
    const float twoWords = mLayouter.Measure(*mFont, "aaa aaa", size).x;
    const float oneWord = mLayouter.Measure(*mFont, "aaa", size).x;
    struct Case
    {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Widths sit half a unit either side of a measured width, so one more or one fewer word fits.
    // The first case expects "aaaaaa" because the space between the two words produces no glyph.
    // Consecutive newlines keep an empty line, and empty text still gives one line.
    const Case cases[] = {
        {"aaa aaa aaa", twoWords + 0.5f, {"aaaaaa", "aaa"}},
        {"aaa aaa aaa", twoWords - 0.5f, {"aaa", "aaa", "aaa"}},
        {"aaa   aaa", oneWord + 0.5f, {"aaa", "aaa"}}, // spaces at a break are dropped
        {"aaaaaa", oneWord + 0.5f, {"aaa", "aaa"}},    // a word longer than the line breaks inside
        {"aa\nbb", 1000, {"aa", "bb"}},
        {"aa\n\nbb", 1000, {"aa", "", "bb"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases)
    {
        TextLayout layout;
        TextStyle style;
        style.Size = size;
        mLayouter.Layout(layout, *mFont, c.text, style, {0, 0}, {c.width, 1000});
        EXPECT_EQ(Lines(layout, c.text), c.lines) << c.text << " in " << c.width;
        // Spaces dropped at a break must not count towards the width either, or the "aaa   aaa"
        // case would exceed its limit.
        for (const TextLine& line : layout.Lines)
            EXPECT_LE(line.Width, c.width + 1e-3f) << c.text;
    }
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle)
{
    TextStyle style;
    style.Size = 10;
    style.Wrap = false;
    const Vec2 min{0, 0}, max{200, 100};
    const float width = mLayouter.Measure(*mFont, "Hi", 10).x;
    const float lineHeight = mFont->LineHeight(10);
    struct Case
    {
        HorizontalAlign h;
        VerticalAlign v;
        float x, baseline;
    };
    // Y points up, so the baseline is the top of the text block minus the ascent. That top is 100
    // for Top, half a line above the centre at 50 for Middle, and one line height above 0 for
    // Bottom.
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, 100 - mFont->Ascent(10)},
        {HorizontalAlign::Center, VerticalAlign::Middle, (200 - width) / 2,
         50 + lineHeight / 2 - mFont->Ascent(10)},
        {HorizontalAlign::Right, VerticalAlign::Bottom, 200 - width, lineHeight - mFont->Ascent(10)},
    };
    for (const Case& c : cases)
    {
        style.HAlign = c.h;
        style.VAlign = c.v;
        TextLayout layout;
        mLayouter.Layout(layout, *mFont, "Hi", style, min, max);
        ASSERT_EQ(layout.Glyphs.size(), 2u);
        EXPECT_NEAR(layout.Glyphs[0].Origin.x, c.x, 1e-3f);
        EXPECT_NEAR(layout.Lines[0].Baseline, c.baseline, 1e-3f);
    }
}

TEST_F(TextLayoutTest, MarkupColoursGlyphsAndTintAlphaFadesThem)
{
    TextStyle style;
    style.Size = 10;
    style.Tint = {1, 1, 1, 0.5f};
    TextLayout layout;
    mLayouter.Layout(layout, *mFont, "a<color=#ff0000>b</color> <color=#bad>c", style, {0, 0}, {1000, 100});
    // One glyph for "a", one for "b", and 13 for "<color=#bad>c": 12 characters of tag plus the
    // letter. The space adds none.
    ASSERT_EQ(layout.Glyphs.size(), 1u + 1 + 13u) << "the broken tag is shown as text";
    EXPECT_EQ(layout.Glyphs[0].Tint, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(layout.Glyphs[1].Codepoint, 'b');
    // The markup supplies the red and the style's tint supplies the alpha, so neither replaces the
    // other.
    EXPECT_EQ(layout.Glyphs[1].Tint, (Color{1, 0, 0, 0.5f}));

    style.RichText = false;
    mLayouter.Layout(layout, *mFont, "<color=#ff0000>b</color>", style, {0, 0}, {1000, 100});
    // 15 characters of opening tag, the letter and 8 of closing tag. The layout object is reused,
    // so this count also shows that Layout replaces earlier glyphs.
    EXPECT_EQ(layout.Glyphs.size(), 24u) << "markup off: tags are text";
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits)
{
    TextStyle style;
    const Vec2 rect{120, 40};
    struct Case
    {
        const char* text;
        float min, max;
    };
    const Case cases[] = {{"100%", 4, 200}, {"New Levels Coming Soon!", 4, 60}, {"a b c d e f g h", 10, 30}};
    for (const Case& c : cases)
    {
        float best = mLayouter.BestFitSize(*mFont, c.text, style, rect, c.min, c.max);
        ASSERT_GE(best, c.min);
        ASSERT_LE(best, c.max);
        TextLayout layout;
        style.Size = best;
        mLayouter.Layout(layout, *mFont, c.text, style, {0, 0}, rect);
        EXPECT_TRUE(layout.Fits) << c.text << " at " << best;
        // A result equal to the maximum was stopped by the limit and not by the rectangle, so a
        // larger size might still fit.
        if (best < c.max)
        {
            style.Size = best + 1;
            mLayouter.Layout(layout, *mFont, c.text, style, {0, 0}, rect);
            EXPECT_FALSE(layout.Fits) << c.text << " one size larger still fits: " << best + 1;
        }
    }
    // Nothing fits: the minimum.
    EXPECT_EQ(mLayouter.BestFitSize(*mFont, "too long to ever fit here", style, {5, 5}, 8, 40), 8.0f);
}

TEST(Font, MissingFileLogsOneErrorNamingItAndReturnsNull)
{
    std::vector<std::string> errors;
    // The sink captures errors by reference, so the previous one is put back before the first
    // assertion: an early return must not leave a sink pointing at a destroyed vector.
    auto previous = Log::SetSink(
        [&](LogLevel level, std::string_view, std::string_view message)
        {
            if (level == LogLevel::Error)
                errors.emplace_back(message);
        });
    auto font = Font::Load("/nonexistent/dir/NoSuchFont.ttf");
    // Plain text, not font data. Should the path not exist, the same null result and single error
    // are expected.
    auto notAFont = Font::Load("/etc/hostname");
    Log::SetSink(std::move(previous));
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(notAFont, nullptr);
    // Must stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("/nonexistent/dir/NoSuchFont.ttf"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("/etc/hostname"), std::string::npos) << errors[1];
}
