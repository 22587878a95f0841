/*
 * Rasterises glyphs on first request and packs them into texture pages, left to right on shelves.
 * Get looks up font, size and codepoint; on a miss it rasterises into a shared scratch bitmap, has
 * Place reserve a spot, and uploads the pixels. The destructor destroys the pages through the
 * device, which must therefore outlive the cache.
 */
#include "engine/render/glyph_cache.h"

#include <algorithm>

namespace loopway::engine
{
namespace
{
constexpr int PADDING = 1; // keeps linear filtering from bleeding a neighbour in
}

GlyphCache::GlyphCache(RenderDevice& device, int pageSize) : mDevice(device), mPageSize(pageSize) {}

GlyphCache::~GlyphCache()
{
    for (TextureHandle page : mPages)
        mDevice.DestroyTexture(page);
}

bool GlyphCache::Place(int width, int height, int& x, int& y)
{
    // Too big even for an empty page, so give up before opening one.
    if (width + PADDING > mPageSize || height + PADDING > mPageSize)
        return false;
    if (mPages.empty() || mShelfX + width + PADDING > mPageSize)
    {
        // Next shelf; a page that has no room for it is done and a fresh one starts.
        mShelfY += mShelfHeight;
        mShelfX = 0;
        mShelfHeight = 0;
    }
    if (mPages.empty() || mShelfY + height + PADDING > mPageSize)
    {
        mPages.push_back(mDevice.CreateTexture(
            {mPageSize, mPageSize, TextureFormat::Alpha8, TextureFilter::Linear, TextureWrap::Clamp}));
        mShelfX = mShelfY = mShelfHeight = 0;
    }
    // The gap goes before each glyph: widths 10 and 20 on a new shelf land at x = 1 and x = 12.
    x = mShelfX + PADDING;
    y = mShelfY + PADDING;
    mShelfX += width + PADDING;
    mShelfHeight = std::max(mShelfHeight, height + PADDING);
    return true;
}

const GlyphCache::Glyph& GlyphCache::Get(const Font& font, std::uint32_t codepoint, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
    // The codepoint fills bits 0 to 20, the size starts at bit 21 and the font id at bit 40, so
    // the fields stay apart while the size is below 2^19.
    const std::uint64_t key =
        (std::uint64_t(font.Id()) << 40) | (std::uint64_t(pixelSize) << 21) | (codepoint & 0x1fffffu);
    auto it = mGlyphs.find(key);
    if (it != mGlyphs.end())
        return it->second;

    Glyph glyph;
    glyph.PixelSize = pixelSize;
    int x = 0, y = 0;
    if (font.Rasterize(codepoint, pixelSize, mBitmap) && Place(mBitmap.Width, mBitmap.Height, x, y))
    {
        glyph.Page = mPages.back();
        // Bitmap rows go in top-down, so the glyph's top row sits at the smaller v.
        mDevice.UpdateTexture(glyph.Page, {x, y, mBitmap.Width, mBitmap.Height}, mBitmap.Pixels);
        const float inv = 1.0f / float(mPageSize);
        glyph.UvTopLeft = {float(x) * inv, float(y) * inv};
        glyph.UvBottomRight = {float(x + mBitmap.Width) * inv, float(y + mBitmap.Height) * inv};
        glyph.Left = float(mBitmap.OffsetX);
        glyph.Top = float(-mBitmap.OffsetY);
        glyph.Width = float(mBitmap.Width);
        glyph.Height = float(mBitmap.Height);
    }
    // Glyphs without pixels or too big for a page are stored too, so they are not rasterised
    // again.
    return mGlyphs.emplace(key, glyph).first->second;
}
} // namespace loopway::engine
