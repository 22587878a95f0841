#pragma once
// Contrast between text and what it stands on (sRGB relative luminance, 1 to 21). Texts on level
// colours pick their colour with ReadableOn, so every level's palette reads.

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

namespace loopway::engine
{
/// What every text must reach on its background.
inline constexpr float READABLE_CONTRAST = 4.5f;

inline float RelativeLuminance(Color c)
{
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

/// Contrast ratio of two opaque colours.
inline float ContrastRatio(Color a, Color b)
{
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// Colour c (with its alpha) laid over an opaque background.
inline Color Over(Color c, Color background)
{
    return Lerp(background, c, c.a).WithAlpha(1);
}

/// The smallest contrast of a colour against any of the backgrounds.
inline float LeastContrast(Color c, std::span<const Color> backgrounds)
{
    float least = 21;
    for (const Color& b : backgrounds)
        least = std::min(least, ContrastRatio(c, b));
    return least;
}

/// preferred (opaque) when it reaches `minimum` against every background; else the first step from
/// it toward black or white (whichever reads better there) that does. Pure black or white reaches
/// 4.58 on any single colour, so one background always gets its minimum of 4.5.
inline Color ReadableOn(Color preferred, std::span<const Color> backgrounds,
                        float minimum = READABLE_CONTRAST)
{
    preferred = preferred.WithAlpha(1);
    if (LeastContrast(preferred, backgrounds) >= minimum)
        return preferred;
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const Color toward =
        LeastContrast(black, backgrounds) >= LeastContrast(white, backgrounds) ? black : white;
    Color shade = preferred;
    for (int step = 1; step <= 20 && LeastContrast(shade, backgrounds) < minimum; ++step)
        shade = Lerp(preferred, toward, float(step) * 0.05f).WithAlpha(1);
    return shade;
}
inline float LeastContrast(Color c, std::initializer_list<Color> backgrounds)
{
    return LeastContrast(c, std::span<const Color>(backgrounds.begin(), backgrounds.size()));
}

inline Color ReadableOn(Color preferred, std::initializer_list<Color> backgrounds,
                        float minimum = READABLE_CONTRAST)
{
    return ReadableOn(preferred, std::span<const Color>(backgrounds.begin(), backgrounds.size()), minimum);
}
} // namespace loopway::engine
