#pragma once
// Lays text out in a rectangle: measuring, greedy line breaking at spaces (a word longer than the
// line is broken between letters), explicit newlines, horizontal and vertical alignment, rich-text
// colours and best-fit sizing. Units are the caller's (world or canvas units), y up.

#include "engine/core/math.h"
#include "engine/render/font.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace loopway::engine
{
enum class HorizontalAlign : std::uint8_t
{
    Left,
    Center,
    Right,
};

enum class VerticalAlign : std::uint8_t
{
    Top,
    Middle,
    Bottom,
};

struct TextStyle
{
    float Size = 32; // em size
    HorizontalAlign HAlign = HorizontalAlign::Left;
    VerticalAlign VAlign = VerticalAlign::Top;
    bool Wrap = true;      // break lines at the rectangle's width
    float LineSpacing = 1; // multiple of the font's line height
    bool RichText = true;  // parse <color=…> markup
    Color Tint = Color::White();
};

/// One glyph placed at its pen position on the baseline.
struct PlacedGlyph
{
    std::uint32_t Codepoint = 0;
    Vec2 Origin;
    Color Tint;
};

struct TextLine
{
    std::size_t FirstGlyph = 0, GlyphCount = 0;
    float Width = 0;    // without trailing spaces
    float Baseline = 0; // y of the baseline
};

struct TextLayout
{
    std::vector<PlacedGlyph> Glyphs;
    std::vector<TextLine> Lines;
    float Size = 0;
    float Width = 0;  // widest line
    float Height = 0; // lines × line height
    bool Fits = true; // every line fits the width and all lines the height
    void Clear()
    {
        Glyphs.clear();
        Lines.clear();
        Size = Width = Height = 0;
        Fits = true;
    }
};

class TextLayouter
{
  public:
    /// Lays text out inside [rectMin, rectMax]; the layout's vectors keep their capacity.
    void Layout(TextLayout& out, const Font& font, std::string_view text, const TextStyle& style,
                Vec2 rectMin, Vec2 rectMax);
    /// Width and height of text laid out at a size (maxWidth ≤ 0: no wrapping).
    Vec2 Measure(const Font& font, std::string_view text, float size, float maxWidth = 0);
    /// Largest whole size from minSize to maxSize at which the text fits the rectangle, else minSize.
    float BestFitSize(const Font& font, std::string_view text, const TextStyle& style, Vec2 rectSize,
                      float minSize, float maxSize);

  private:
    struct Char
    {
        std::uint32_t Codepoint;
        std::size_t Byte; // offset in the plain text, for its colour
        float Advance;
    };
    struct Range
    {
        std::size_t Begin, End;
        float Width;
    };
    void BreakLines(const Font& font, std::string_view plain, float size, bool wrap, float maxWidth);

    std::vector<Char> mChars;
    std::vector<Range> mRanges;
    TextLayout mScratch;
};
} // namespace loopway::engine
