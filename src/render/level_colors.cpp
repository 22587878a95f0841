/*
 * Stores the level's colours and raises the change event only after the new values are in place,
 * so listeners never read a half-updated set.
 */
#include "render/level_colors.h"

namespace loopway
{
void LevelColors::SetColors(engine::Color color1, engine::Color color2, engine::Color shadowColor)
{
    mColor1 = color1;
    mColor2 = color2;
    mShadowColor = shadowColor;
    NotifyColorsChanged();
}

void LevelColors::SetLineColor(engine::Color color)
{
    mLineColor = color;
    NotifyColorsChanged();
}

void LevelColors::SetBackgroundColor(engine::Color color)
{
    mBackgroundColor = color;
    NotifyColorsChanged();
}
} // namespace loopway
