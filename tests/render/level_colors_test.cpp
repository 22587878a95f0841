#include "render/level_colors.h"

#include <gtest/gtest.h>

using namespace loopway;
using engine::Color;

TEST(LevelColors, StartsWithAWhiteLineOnAClearBackgroundAndNotifiesOnlyFromTheNotifyingSetters)
{
    LevelColors colors;
    EXPECT_EQ(colors.LineColor(), Color::White());
    EXPECT_EQ(colors.BackgroundColor(), Color::Clear());
    int raised = 0;
    engine::EventConnections listening;
    listening += colors.OnColorsChanged.Add([&] { ++raised; });

    colors.SetColors({1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 0.5f});
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(colors.Color1(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(colors.Color2(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(colors.ShadowColor(), (Color{0, 0, 0, 0.5f}));
    colors.SetLineColor(Color::Black());
    colors.SetBackgroundColor({1, 1, 1, 0});
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(colors.LineColor(), Color::Black());

    colors.SetColor1WithoutNotify({0.5f, 0.5f, 0.5f, 1});
    colors.SetColor2WithoutNotify({0.2f, 0.2f, 0.2f, 1});
    colors.SetShadowColorWithoutNotify(Color::Clear());
    colors.SetLineColorWithoutNotify(Color::White());
    colors.SetBackgroundColorWithoutNotify(Color::Clear());
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(colors.Color1(), (Color{0.5f, 0.5f, 0.5f, 1}));
    colors.NotifyColorsChanged();
    EXPECT_EQ(raised, 4);
}
