/*
 * Turns a TrueType file into size-independent metrics and per-size coverage bitmaps. Load reads
 * the whole file into memory, has stb_truetype parse it there, and stores the vertical metrics and
 * ASCII advances as fractions of an em, so using them takes one multiplication by the caller's
 * size. Kerning, other advances and Rasterize go back to the parsed font. Default keeps one shared
 * font per weight, loaded on demand.
 */
#include "engine/render/font.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

// The one definition of stb_truetype in the program.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace loopway::engine
{
struct Font::Impl
{
    // stb_truetype does not copy the file: Info points into Data, so Data must not be changed or
    // freed while Info is in use.
    std::vector<unsigned char> Data;
    stbtt_fontinfo Info{};
};

namespace
{
std::uint32_t NextFontId()
{
    static std::uint32_t next = 0;
    return ++next;
}
} // namespace

// Defined here because the unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        Log::Error("Font::Load", Format("cannot open font file '{0}': {1}; its text will not be drawn", path,
                                        std::strerror(errno)));
        return nullptr;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);

    std::shared_ptr<Font> font(new Font());
    font->mImpl = std::make_unique<Impl>();
    font->mImpl->Data = std::move(data);
    Impl& impl = *font->mImpl;
    // An empty file has no bytes to probe, so it takes the same path as an unrecognised one; both
    // fail before an id is used up.
    int offset = impl.Data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl.Data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl.Info, impl.Data.data(), offset))
    {
        Log::Error("Font::Load", Format("'{0}' is not a TrueType font; its text will not be drawn", path));
        return nullptr;
    }
    font->mPath = path;
    font->mId = NextFontId();
    // One over the font's units per em: with 2048 units, an advance of 1024 is stored as 0.5 and
    // gives 10 at size 20.
    font->mEmScale = stbtt_ScaleForMappingEmToPixels(&impl.Info, 1.0f);
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&impl.Info, &ascent, &descent, &lineGap);
    font->mAscent = float(ascent) * font->mEmScale;
    // The font gives descent as a negative height below the baseline; the flipped sign lets
    // LineHeight add it.
    font->mDescent = float(-descent) * font->mEmScale;
    font->mLineGap = float(lineGap) * font->mEmScale;
    for (int c = 0; c < 128; ++c)
    {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&impl.Info, c, &advance, &bearing);
        font->mAsciiAdvance[c] = float(advance) * font->mEmScale;
    }
    return font;
}

namespace
{
#ifdef LOOPWAY_FONT_PATH
std::string smDefaultFiles[2] = {LOOPWAY_FONT_PATH, LOOPWAY_FONT_BOLD_PATH};
#else
std::string smDefaultFiles[2];
#endif
} // namespace

// The paths are read when Default first loads a weight, so a later call does not change a weight
// already loaded.
void Font::SetDefaultFiles(std::string regular, std::string bold)
{
    smDefaultFiles[0] = std::move(regular);
    smDefaultFiles[1] = std::move(bold);
}

std::shared_ptr<Font> Font::Default(bool bold)
{
    // Loaded once each, also when missing, so a missing file is reported once, not every frame.
    static std::shared_ptr<Font> fonts[2];
    static std::once_flag loaded[2];
    const int i = bold ? 1 : 0;
    std::call_once(loaded[i], [&] { fonts[i] = Load(smDefaultFiles[i]); });
    return fonts[i];
}

float Font::Advance(std::uint32_t codepoint, float size) const
{
    if (codepoint < 128)
        return mAsciiAdvance[codepoint] * size;
    // A codepoint the font lacks maps to glyph 0 and gets that glyph's advance.
    int advance, bearing;
    stbtt_GetCodepointHMetrics(&mImpl->Info, int(codepoint), &advance, &bearing);
    return float(advance) * mEmScale * size;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size) const
{
    if (!mImpl->Info.kern && !mImpl->Info.gpos)
        return 0;
    return float(stbtt_GetCodepointKernAdvance(&mImpl->Info, int(left), int(right))) * mEmScale * size;
}

bool Font::Rasterize(std::uint32_t codepoint, int pixelSize, Bitmap& out) const
{
    out.Width = out.Height = out.OffsetX = out.OffsetY = 0;
    out.Pixels.clear();
    const float scale = mEmScale * float(pixelSize);
    int glyph = stbtt_FindGlyphIndex(&mImpl->Info, int(codepoint));
    int x0, y0, x1, y1;
    // The box is in pixels relative to the baseline, y downwards: y0 = -12 and y1 = 3 give a
    // Height of 15 and an OffsetY of -12.
    stbtt_GetGlyphBitmapBox(&mImpl->Info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0)
        return false;
    out.Width = x1 - x0;
    out.Height = y1 - y0;
    out.OffsetX = x0;
    out.OffsetY = y0;
    out.Pixels.assign(size_t(out.Width) * size_t(out.Height), 0);
    stbtt_MakeGlyphBitmap(&mImpl->Info, out.Pixels.data(), out.Width, out.Height, out.Width, scale, scale,
                          glyph);
    return true;
}
} // namespace loopway::engine
