/*
 * Breaks a string into lines and places its glyphs in a rectangle. BreakLines decodes the text
 * into mChars and records each line as a half-open index range in mRanges; Layout turns those
 * ranges into aligned, coloured glyphs, while Measure only reads their widths. Both buffers are
 * overwritten by each call. BestFitSize repeats Layout into mScratch at trial sizes to find the
 * largest that fits.
 */
#include "engine/render/text_layout.h"

#include "engine/render/rich_text.h"

#include <cmath>

namespace loopway::engine
{
namespace
{
// Slack for float rounding, so text exactly as wide as the limit is neither wrapped nor reported
// as overflowing.
constexpr float FIT_EPSILON = 1e-3f;

bool IsSpace(std::uint32_t c)
{
    return c == ' ' || c == '\t';
}
} // namespace

void TextLayouter::BreakLines(const Font& font, std::string_view plain, float size, bool wrap, float maxWidth)
{
    mChars.clear();
    mRanges.clear();
    for (std::size_t i = 0; i < plain.size();)
    {
        std::size_t at = i;
        std::uint32_t c = DecodeUtf8(plain, i);
        if (c == '\r')
            continue;
        // Byte stays an offset into plain, which the index in mChars is not once a carriage return
        // or a multi-byte character has passed.
        mChars.push_back({c, at, c == '\n' ? 0 : font.Advance(c, size)});
    }
    const bool wraps = wrap && maxWidth > 0;
    auto widthOf = [&](std::size_t begin, std::size_t end)
    {
        // Trailing spaces do not count, so centred and right-aligned lines align by their visible
        // letters; a line of spaces has width 0.
        while (end > begin && IsSpace(mChars[end - 1].Codepoint))
            --end;
        float w = 0;
        for (std::size_t k = begin; k < end; ++k)
        {
            w += mChars[k].Advance;
            if (k + 1 < end)
                w += font.Kerning(mChars[k].Codepoint, mChars[k + 1].Codepoint, size);
        }
        return w;
    };

    std::size_t lineBegin = 0;
    std::size_t breakAt = SIZE_MAX; // index of the space after the last whole word
    float pen = 0;
    // With advances of 1, no kerning and maxWidth 4, "ab cd" reaches pen 4 at c and would reach 5
    // at d, so the line [0, 2) is closed at the space, c is carried over with pen 1, and the last
    // line is [3, 5).
    for (std::size_t k = 0; k < mChars.size(); ++k)
    {
        std::uint32_t c = mChars[k].Codepoint;
        if (c == '\n')
        {
            mRanges.push_back({lineBegin, k, widthOf(lineBegin, k)});
            lineBegin = k + 1;
            breakAt = SIZE_MAX;
            pen = 0;
            continue;
        }
        if (IsSpace(c))
        {
            // Only the first space after a word is a break point; leading spaces are not, since
            // breaking there would leave an empty line.
            if (k > lineBegin && !IsSpace(mChars[k - 1].Codepoint))
                breakAt = k;
            pen += mChars[k].Advance;
            continue;
        }
        float kern = k > lineBegin ? font.Kerning(mChars[k - 1].Codepoint, c, size) : 0;
        // The k > lineBegin test keeps at least one character on each line, so a width narrower
        // than a glyph still advances.
        if (wraps && k > lineBegin && pen + kern + mChars[k].Advance > maxWidth + FIT_EPSILON)
        {
            std::size_t end = breakAt != SIZE_MAX ? breakAt : k;
            mRanges.push_back({lineBegin, end, widthOf(lineBegin, end)});
            // The next line starts at the first letter after the break, spaces are dropped.
            std::size_t next = end;
            while (next < mChars.size() && IsSpace(mChars[next].Codepoint))
                ++next;
            lineBegin = next;
            breakAt = SIZE_MAX;
            pen = 0;
            for (std::size_t j = lineBegin; j < k; ++j)
                pen += mChars[j].Advance +
                       (j + 1 < k ? font.Kerning(mChars[j].Codepoint, mChars[j + 1].Codepoint, size) : 0);
            kern = k > lineBegin ? font.Kerning(mChars[k - 1].Codepoint, c, size) : 0;
        }
        pen += kern + mChars[k].Advance;
    }
    // Pushed unconditionally: empty text gives one empty line, and a final newline adds one.
    mRanges.push_back({lineBegin, mChars.size(), widthOf(lineBegin, mChars.size())});
}

void TextLayouter::Layout(TextLayout& out, const Font& font, std::string_view text, const TextStyle& style,
                          Vec2 rectMin, Vec2 rectMax)
{
    out.Clear();
    out.Size = style.Size;
    RichText rich;
    std::string_view plain = text;
    if (style.RichText && text.find('<') != std::string_view::npos)
    {
        rich = ParseRichText(text);
        plain = rich.Plain;
    }
    const float width = rectMax.x - rectMin.x, height = rectMax.y - rectMin.y;
    BreakLines(font, plain, style.Size, style.Wrap, width);

    const float lineHeight = font.LineHeight(style.Size) * style.LineSpacing;
    out.Height = lineHeight * float(mRanges.size());
    // With y up, a rectangle from 0 to 10 and a height of 4, Middle gives top 7 and the block
    // spans 7 down to 3.
    float top = rectMax.y;
    if (style.VAlign == VerticalAlign::Middle)
        top = (rectMin.y + rectMax.y + out.Height) * 0.5f;
    else if (style.VAlign == VerticalAlign::Bottom)
        top = rectMin.y + out.Height;

    for (std::size_t l = 0; l < mRanges.size(); ++l)
    {
        const Range& r = mRanges[l];
        TextLine line;
        line.FirstGlyph = out.Glyphs.size();
        line.Width = r.Width;
        line.Baseline = top - lineHeight * float(l) - font.Ascent(style.Size);
        float x = rectMin.x;
        if (style.HAlign == HorizontalAlign::Center)
            x = (rectMin.x + rectMax.x - r.Width) * 0.5f;
        else if (style.HAlign == HorizontalAlign::Right)
            x = rectMax.x - r.Width;
        for (std::size_t k = r.Begin; k < r.End; ++k)
        {
            const Char& c = mChars[k];
            // Markup colours replace the tint's colour; the tint's alpha still fades the whole label.
            Color tint = style.Tint;
            // There is no early exit, so the last of several overlapping spans wins.
            for (const ColorSpan& span : rich.Spans)
                if (c.Byte >= span.Begin && c.Byte < span.End)
                    tint = span.Value.WithAlpha(span.Value.a * style.Tint.a);
            if (!IsSpace(c.Codepoint))
                out.Glyphs.push_back({c.Codepoint, {x, line.Baseline}, tint});
            x += c.Advance;
            if (k + 1 < r.End)
                x += font.Kerning(c.Codepoint, mChars[k + 1].Codepoint, style.Size);
        }
        line.GlyphCount = out.Glyphs.size() - line.FirstGlyph;
        out.Width = std::max(out.Width, r.Width);
        out.Lines.push_back(line);
    }
    out.Fits = out.Height <= height + FIT_EPSILON && out.Width <= width + FIT_EPSILON;
}

// Measures the text as given: markup is not parsed and no line spacing factor is applied.
Vec2 TextLayouter::Measure(const Font& font, std::string_view text, float size, float maxWidth)
{
    BreakLines(font, text, size, maxWidth > 0, maxWidth);
    float w = 0;
    for (const Range& r : mRanges)
        w = std::max(w, r.Width);
    return {w, font.LineHeight(size) * float(mRanges.size())};
}

float TextLayouter::BestFitSize(const Font& font, std::string_view text, const TextStyle& style,
                                Vec2 rectSize, float minSize, float maxSize)
{
    // Fitting is monotone in the size for practical texts, so a binary search over whole sizes works.
    int lo = int(std::ceil(minSize)), hi = int(std::floor(maxSize));
    if (hi < lo)
        return minSize;
    TextStyle trial = style;
    auto fits = [&](int size)
    {
        trial.Size = float(size);
        Layout(mScratch, font, text, trial, {0, 0}, rectSize);
        return mScratch.Fits;
    };
    // Past this test lo is a size that fits, which the search below keeps true.
    if (!fits(lo))
        return float(lo);
    while (lo < hi)
    {
        // Rounds up: with lo 10 and hi 11, rounding down would try 10 again for ever, because it
        // fits.
        int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return float(lo);
}
} // namespace loopway::engine
