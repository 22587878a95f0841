#pragma once
// Text: a UI label drawn inside its rect, with "<color=#RRGGBBAA>" markup and best-fit sizing.
//
// With best fit on, the label uses the largest whole size from BestFitMin to BestFitMax at which the
// text fits its rect (else the minimum); ResolvedFontSize tells which size that was. The layout is
// kept between frames and redone only when the text, a setting, the colour or the rect changed, so
// an unchanged label costs no layout work and no allocation.

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>
#include <string_view>

namespace loopway::engine
{
class Text : public Cloneable<Text, Graphic>
{
  public:
    Text() { SetRaycastTarget(false); } // labels let touches through unless asked otherwise
    Text(const Text& other);

    const std::string& GetText() const { return mText; }
    void SetText(std::string_view text);
    float FontSize() const { return mFontSize; }
    void SetFontSize(float size);
    bool Bold() const { return mBold; }
    void SetBold(bool bold);
    /// Null: the default font (regular or bold).
    void SetFont(std::shared_ptr<Font> font);
    /// The font drawn with (null when it could not be loaded; the label then draws nothing).
    const Font* GetFont() const;

    bool BestFit() const { return mBestFit; }
    void SetBestFit(bool bestFit, float minSize, float maxSize);
    float BestFitMin() const { return mBestFitMin; }
    float BestFitMax() const { return mBestFitMax; }

    HorizontalAlign HAlign() const { return mHAlign; }
    VerticalAlign VAlign() const { return mVAlign; }
    void SetAlignment(HorizontalAlign h, VerticalAlign v);
    bool Wrap() const { return mWrap; }
    void SetWrap(bool wrap);
    bool RichText() const { return mRichText; }
    void SetRichText(bool rich);
    void SetLineSpacing(float spacing);

    /// The size the text is laid out at (the best-fit result when best fit is on).
    float ResolvedFontSize();
    /// The current layout, brought up to date first.
    const TextLayout& Layout();

    void Draw(Renderer2D& renderer, const Affine2D& world) override;

  private:
    void Relayout();

    std::string mText;
    float mFontSize = 40;
    bool mBold = false;
    std::shared_ptr<Font> mFont;
    bool mBestFit = false;
    float mBestFitMin = 10, mBestFitMax = 40;
    HorizontalAlign mHAlign = HorizontalAlign::Center;
    VerticalAlign mVAlign = VerticalAlign::Middle;
    bool mWrap = true;
    bool mRichText = true;
    float mLineSpacing = 1;

    // Layout cache and what it was made for.
    TextLayout mLayout;
    float mResolvedSize = 0;
    bool mDirty = true;
    engine::Rect mLaidOutRect{};
    Color mLaidOutColor{};
};
} // namespace loopway::engine
