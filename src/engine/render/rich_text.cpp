/*
 * Turns colour markup into plain text plus coloured byte ranges, and decodes UTF-8 one code point
 * at a time. Parsing takes two passes, because whether an opening tag is ever closed is known only
 * once the whole markup has been scanned. Span offsets count bytes of the plain text, not of the
 * markup, so colour lookups need offsets into the plain text.
 */
#include "engine/render/rich_text.h"

namespace loopway::engine
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr std::string_view OPEN_PREFIX = "<color=";
constexpr std::string_view CLOSE_TAG = "</color>";

struct Token
{
    std::size_t Begin, End; // bytes of the tag in the markup
    bool Open;
    Color Value;
    bool Matched = false;
};
} // namespace

bool ParseHexColor(std::string_view text, Color& out)
{
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    // Alpha starts at 1 for the six-digit form, whose loop stops after three channels. Filling a
    // local array keeps out untouched when a later digit is bad.
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i)
    {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Color RichText::ColorAt(std::size_t offset, Color fallback) const
{
    Color c = fallback;
    // No early exit: a later span overwrites an earlier one, which lets the inner colour win.
    for (const ColorSpan& s : Spans)
        if (offset >= s.Begin && offset < s.End)
            c = s.Value;
    return c;
}

RichText ParseRichText(std::string_view markup)
{
    // Pass 1: find tags and pair them like brackets; unpaired tags turn back into text.
    std::vector<Token> tokens;
    // Indices into tokens rather than pointers, since push_back may reallocate it.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < markup.size(); ++i)
    {
        if (markup[i] != '<')
            continue;
        std::string_view rest = markup.substr(i);
        if (rest.starts_with(CLOSE_TAG))
        {
            tokens.push_back({i, i + CLOSE_TAG.size(), false, {}});
            if (!open.empty())
            {
                tokens[open.back()].Matched = true;
                tokens.back().Matched = true;
                open.pop_back();
            }
            i += CLOSE_TAG.size() - 1;
            continue;
        }
        if (rest.starts_with(OPEN_PREFIX))
        {
            std::size_t close = rest.find('>');
            if (close == std::string_view::npos)
                continue;
            std::string_view value = rest.substr(OPEN_PREFIX.size(), close - OPEN_PREFIX.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            Color c;
            if (!ParseHexColor(value, c))
                continue;
            open.push_back(tokens.size());
            tokens.push_back({i, i + close + 1, true, c});
            i += close;
        }
    }

    // Pass 2: copy text, drop paired tags and record their spans.
    RichText result;
    result.Plain.reserve(markup.size());
    std::vector<std::size_t> spanStack;
    std::size_t from = 0;
    for (const Token& t : tokens)
    {
        // Leaving from where it is makes the next append copy this tag as text.
        if (!t.Matched)
            continue;
        result.Plain.append(markup.substr(from, t.Begin - from));
        from = t.End;
        if (t.Open)
        {
            spanStack.push_back(result.Spans.size());
            // End is provisional until the paired closing tag sets it. "a<color=#FF0000>b</color>"
            // gives "ab" with span [1, 2).
            result.Spans.push_back({result.Plain.size(), result.Plain.size(), t.Value});
        }
        else
        {
            // The stack cannot be empty here: matched tokens are balanced, each opening before its
            // closing.
            result.Spans[spanStack.back()].End = result.Plain.size();
            spanStack.pop_back();
        }
    }
    result.Plain.append(markup.substr(from));
    return result;
}

// The caller must pass offset < text.size(), as the first byte is read unchecked.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& offset)
{
    const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(text[i])); };
    std::uint32_t c = byte(offset);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || offset + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0))
    {
        ++offset;
        return extra == 0 ? c : 0xfffd;
    }
    // The mask keeps the lead byte's payload: E2 82 AC has extra 2, mask 0x0f, and yields 0x20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3fu >> extra);
    for (int k = 1; k <= extra; ++k)
    {
        std::uint32_t b = byte(offset + std::size_t(k));
        if ((b & 0xc0) != 0x80)
        {
            // Skips only the lead byte, so the byte that broke the sequence is decoded afresh next
            // call.
            ++offset;
            return 0xfffd;
        }
        cp = (cp << 6) | (b & 0x3f);
    }
    offset += std::size_t(extra) + 1;
    // Rejects overlong forms, surrogates and values past U+10FFFF; the whole sequence is already
    // consumed.
    static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0xfffd;
    return cp;
}
} // namespace loopway::engine
