#pragma once
// The part of a window the game uses. The game is laid out for phones held upright; a window at
// least as tall as 3:4 is used whole, a wider one (landscape, square, a desktop's full screen) gets a
// centred 3:4 column with bars at the sides in the first camera's background colour. The game's
// screen size is the column's, and touch positions are taken relative to it.

#include <algorithm>
#include <cmath>

namespace loopway::engine
{
/// Width over height of the widest window the game fills whole.
inline constexpr float WIDEST_PORTRAIT_ASPECT = 3.0f / 4.0f;

/// Pixels, origin at the bottom-left of the window.
struct ScreenArea
{
    int X = 0, Y = 0, Width = 0, Height = 0;
    constexpr bool operator==(const ScreenArea&) const = default;
};

/// The column of a width × height window the game draws in.
inline ScreenArea PortraitArea(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int widest = std::max(1, int(std::lround(float(height) * WIDEST_PORTRAIT_ASPECT)));
    if (width <= widest)
        return {0, 0, width, height};
    return {(width - widest) / 2, 0, widest, height};
}
} // namespace loopway::engine
