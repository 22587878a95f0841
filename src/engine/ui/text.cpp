/*
 * Holds a label's text and style and turns them into a cached layout when one is asked for.
 * Setters only mark the cache dirty; Relayout, reached from Draw, Layout and ResolvedFontSize,
 * then rebuilds it once, however many setters ran before. Rect and colour changes do not set the
 * flag, so Relayout compares both with the values of the last layout.
 */
#include "engine/ui/text.h"

#include "engine/render/renderer_2d.h"

#include <algorithm>

namespace loopway::engine
{
namespace
{
// One layouter for every label: drawing runs on one thread, and its scratch buffers stay warm.
TextLayouter& SharedLayouter()
{
    static TextLayouter layouter;
    return layouter;
}
} // namespace

// The layout cache is not copied: the clone starts dirty and lays itself out on first use. A
// custom font is shared, not duplicated.
Text::Text(const Text& other)
    : Cloneable(other), mText(other.mText), mFontSize(other.mFontSize), mBold(other.mBold),
      mFont(other.mFont), mBestFit(other.mBestFit), mBestFitMin(other.mBestFitMin),
      mBestFitMax(other.mBestFitMax), mHAlign(other.mHAlign), mVAlign(other.mVAlign), mWrap(other.mWrap),
      mRichText(other.mRichText), mLineSpacing(other.mLineSpacing)
{
}

void Text::SetText(std::string_view text)
{
    if (mText != text)
    {
        mText.assign(text);
        mDirty = true;
    }
}

void Text::SetFontSize(float size)
{
    if (mFontSize != size)
    {
        mFontSize = std::max(size, 0.0f);
        mDirty = true;
    }
}

void Text::SetBold(bool bold)
{
    if (mBold != bold)
    {
        mBold = bold;
        mDirty = true;
    }
}

void Text::SetFont(std::shared_ptr<Font> font)
{
    mFont = std::move(font);
    mDirty = true;
}

const Font* Text::GetFont() const
{
    if (mFont)
        return mFont.get();
    return Font::Default(mBold).get(); // the defaults live for the whole program
}

void Text::SetBestFit(bool bestFit, float minSize, float maxSize)
{
    mBestFit = bestFit;
    // Bounds given the wrong way round are swapped: (40, 10) is stored as 10 to 40.
    mBestFitMin = std::min(minSize, maxSize);
    mBestFitMax = std::max(minSize, maxSize);
    mDirty = true;
}

void Text::SetAlignment(HorizontalAlign h, VerticalAlign v)
{
    if (mHAlign != h || mVAlign != v)
    {
        mHAlign = h;
        mVAlign = v;
        mDirty = true;
    }
}

void Text::SetWrap(bool wrap)
{
    if (mWrap != wrap)
    {
        mWrap = wrap;
        mDirty = true;
    }
}

void Text::SetRichText(bool rich)
{
    if (mRichText != rich)
    {
        mRichText = rich;
        mDirty = true;
    }
}

void Text::SetLineSpacing(float spacing)
{
    if (mLineSpacing != spacing)
    {
        mLineSpacing = spacing;
        mDirty = true;
    }
}

void Text::Relayout()
{
    const engine::Rect rect = GetRectTransform().GetRect();
    const Color color = DrawColor();
    // Colour counts as a change because it goes into the layout as the style's tint, so a fading
    // label is laid out again for each new colour.
    if (!mDirty && rect == mLaidOutRect && color == mLaidOutColor)
        return;
    mDirty = false;
    // Recorded before the font check, so a label without a font also returns early until something
    // changes.
    mLaidOutRect = rect;
    mLaidOutColor = color;
    mLayout.Clear();
    const Font* font = GetFont();
    if (!font)
    {
        mResolvedSize = mBestFit ? mBestFitMin : mFontSize;
        return;
    }
    TextStyle style;
    style.HAlign = mHAlign;
    style.VAlign = mVAlign;
    style.Wrap = mWrap;
    style.LineSpacing = mLineSpacing;
    style.RichText = mRichText;
    style.Tint = color;
    style.Size = mFontSize;
    // The style must be filled in by now, as the search is given it. The result is used for this
    // layout only; mFontSize keeps the size that was set.
    if (mBestFit)
        style.Size = SharedLayouter().BestFitSize(*font, mText, style, rect.Size(), mBestFitMin, mBestFitMax);
    mResolvedSize = style.Size;
    SharedLayouter().Layout(mLayout, *font, mText, style, rect.Min, rect.Max);
}

float Text::ResolvedFontSize()
{
    Relayout();
    return mResolvedSize;
}

const TextLayout& Text::Layout()
{
    Relayout();
    return mLayout;
}

void Text::Draw(Renderer2D& renderer, const Affine2D& world)
{
    (void)world;
    // An empty or fully transparent label leaves before Relayout, so pending changes stay marked
    // dirty and cost nothing until it is drawn.
    if (mText.empty() || DrawColor().a <= 0)
        return;
    Relayout();
    renderer.DrawText(GetFont(), mLayout);
}
} // namespace loopway::engine
