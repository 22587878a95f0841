#pragma once
// Rich-text colour markup of text labels: "<color=#RRGGBBAA>…</color>" (also "#RRGGBB"), nestable.
// Markup that does not parse — an unknown colour, a closing tag with no opening, an opening tag
// that is never closed — stays in the text as typed, so a typo shows instead of vanishing.

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
/// A coloured byte range [Begin, End) of the plain text.
struct ColorSpan
{
    std::size_t Begin = 0;
    std::size_t End = 0;
    Color Value;
    bool operator==(const ColorSpan&) const = default;
};

struct RichText
{
    std::string Plain;
    std::vector<ColorSpan> Spans; // in order of their opening tags, so inner spans come later

    /// Colour of the byte at offset: the innermost span that covers it, else fallback.
    Color ColorAt(std::size_t offset, Color fallback) const;
};

RichText ParseRichText(std::string_view markup);
/// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); false leaves out unchanged.
bool ParseHexColor(std::string_view text, Color& out);

/// Next Unicode code point of UTF-8 text at offset (advanced past it); malformed bytes give U+FFFD.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& offset);
} // namespace loopway::engine
