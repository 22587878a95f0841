#pragma once
// Glyph bitmaps packed into single-channel (Alpha8) atlas pages on a device, rasterised on first
// use at the pixel size the text is drawn at. Pages are shelf-packed; a full page opens a new one.
// Entries are never evicted: the game uses a handful of sizes of one or two fonts.

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/render_device.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace loopway::engine
{
class GlyphCache
{
  public:
    /// Largest em size rasterised; bigger text scales this bitmap up.
    static constexpr int MAX_PIXEL_SIZE = 256;

    explicit GlyphCache(RenderDevice& device, int pageSize = 1024);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    struct Glyph
    {
        TextureHandle Page; // invalid for glyphs without pixels (spaces)
        Vec2 UvTopLeft, UvBottomRight;
        float Left = 0, Top = 0, Width = 0, Height = 0; // pixels at PixelSize; Top above the baseline
        int PixelSize = 0;
    };
    /// The glyph at an em pixel size (clamped to 1..MAX_PIXEL_SIZE); rasterises and uploads on a miss.
    const Glyph& Get(const Font& font, std::uint32_t codepoint, int pixelSize);
    std::size_t PageCount() const { return mPages.size(); }
    std::size_t GlyphCount() const { return mGlyphs.size(); }

  private:
    bool Place(int width, int height, int& x, int& y);

    RenderDevice& mDevice;
    int mPageSize;
    std::vector<TextureHandle> mPages;
    int mShelfX = 0, mShelfY = 0, mShelfHeight = 0;
    std::unordered_map<std::uint64_t, Glyph> mGlyphs;
    Font::Bitmap mBitmap;
};
} // namespace loopway::engine
