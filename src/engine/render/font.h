#pragma once
// TrueType fonts through stb_truetype: metrics for layout and glyph bitmaps for the glyph cache.
// Sizes are em sizes in the caller's units (world or canvas units); bitmaps are rasterised at an
// integer pixel size chosen by the renderer for the target's pixel density, so text stays sharp at
// any resolution without a distance field.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace loopway::engine
{
class Font
{
  public:
    /// Reads a .ttf file. A missing or unreadable file logs one error naming it and returns null;
    /// text drawn with a null font is skipped.
    static std::shared_ptr<Font> Load(const std::string& path);
    /// The game's fonts (DejaVu Sans, regular or bold), loaded on first use; null if missing.
    static std::shared_ptr<Font> Default(bool bold = false);
    /// Where Default loads from (the desktop's installed fonts unless a shell sets its own, as the
    /// browser's packaged subsets); only before the first Default.
    static void SetDefaultFiles(std::string regular, std::string bold);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Unique per loaded font (keys the glyph cache).
    std::uint32_t Id() const { return mId; }
    const std::string& Path() const { return mPath; }

    /// Distance from the baseline up to the top of the tallest glyphs.
    float Ascent(float size) const { return mAscent * size; }
    /// Distance from the baseline down to the lowest glyphs (positive).
    float Descent(float size) const { return mDescent * size; }
    /// Baseline to baseline.
    float LineHeight(float size) const { return (mAscent + mDescent + mLineGap) * size; }
    float Advance(std::uint32_t codepoint, float size) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float size) const;

    /// An 8-bit coverage bitmap of a glyph at an em size in pixels, rows top-down. OffsetX/OffsetY
    /// place its top-left corner relative to the pen on the baseline (y grows downwards).
    struct Bitmap
    {
        int Width = 0, Height = 0, OffsetX = 0, OffsetY = 0;
        std::vector<std::uint8_t> Pixels;
    };
    /// False for glyphs without pixels (a space); out then has zero size.
    bool Rasterize(std::uint32_t codepoint, int pixelSize, Bitmap& out) const;

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::string mPath;
    std::uint32_t mId = 0;
    float mAscent = 0, mDescent = 0, mLineGap = 0; // per unit of em size
    float mEmScale = 0;                            // font units to em
    float mAsciiAdvance[128] = {};                 // per unit of em size
};
} // namespace loopway::engine
