#pragma once
// The five colours of the level on screen. Views that paint with them subscribe to OnColorsChanged
// and recolour themselves.

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace loopway
{
/// Colours of the current level (shared object, one per scene).
class LevelColors
{
  public:
    /// Sets the gradient pair and the shadow, then raises OnColorsChanged.
    void SetColors(engine::Color color1, engine::Color color2, engine::Color shadowColor);
    /// Sets the rim line colour, then raises OnColorsChanged.
    void SetLineColor(engine::Color color);
    /// Sets the colour around the disc, then raises OnColorsChanged.
    void SetBackgroundColor(engine::Color color);
    /// Raises OnColorsChanged (after a batch of the silent setters below).
    void NotifyColorsChanged() { OnColorsChanged.Raise(); }

    engine::Color Color1() const { return mColor1; }
    engine::Color Color2() const { return mColor2; }
    engine::Color ShadowColor() const { return mShadowColor; }
    engine::Color LineColor() const { return mLineColor; }
    engine::Color BackgroundColor() const { return mBackgroundColor; }

    /// Plain setters: they store the colour and notify nobody.
    void SetColor1WithoutNotify(engine::Color color) { mColor1 = color; }
    void SetColor2WithoutNotify(engine::Color color) { mColor2 = color; }
    void SetShadowColorWithoutNotify(engine::Color color) { mShadowColor = color; }
    void SetLineColorWithoutNotify(engine::Color color) { mLineColor = color; }
    void SetBackgroundColorWithoutNotify(engine::Color color) { mBackgroundColor = color; }

    /// Raised after any notifying setter, in subscription order; listeners may unsubscribe during the
    /// raise. Subscribers: the level view, the HUD, the screens and the coin indicator.
    engine::Event<> OnColorsChanged;

  private:
    engine::Color mColor1;
    engine::Color mColor2;
    engine::Color mShadowColor;
    engine::Color mLineColor = engine::Color::White();
    engine::Color mBackgroundColor = engine::Color::Clear();
};
} // namespace loopway
