/*
 * Checks the text component on a live canvas through its public results. One test sets best-fit
 * text in several rects and compares the chosen size with a separate layout one size larger; the
 * other watches the resolved size and the glyph storage while inputs are repeated and then
 * changed. Size and layout are asked for straight after the setters, with no frame run in between.
 * Without a default font both tests skip.
 */
#include "engine/ui/text.h"

#include "engine/render/text_layout.h"
#include "engine/scene/scene_object.h"
#include "ui_test_world.h"

#include <gtest/gtest.h>

using namespace loopway::engine;
using loopway::engine::testing::UiTestWorld;

TEST(Text, BestFitPicksTheLargestSizeThatFits)
{
    UiTestWorld ui;
    struct Case
    {
        const char* text;
        Vec2 size;
    };
    const Case cases[] = {
        {"100%", {300, 200}},
        {"New Levels Coming Soon!", {500, 300}},
        {"<color=#FF0000FF>7</color> days in a row", {400, 80}},
    };
    for (const Case& c : cases)
    {
        RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, c.size);
        Text& text = rt.Owner().AddComponent<Text>();
        if (!text.GetFont())
            GTEST_SKIP() << "no default font installed";
        text.SetText(c.text);
        text.SetBestFit(true, 10, 400);
        const float size = text.ResolvedFontSize();
        // Both limits are excluded: a size of 10 or 400 could come from the range alone and would
        // say nothing about the search.
        ASSERT_GT(size, 10) << c.text;
        ASSERT_LT(size, 400) << c.text;
        EXPECT_TRUE(text.Layout().Fits) << c.text;

        // Checked independently: one size up does not fit.
        TextLayouter layouter;
        TextLayout bigger;
        TextStyle style;
        style.Size = size + 1;
        style.HAlign = HorizontalAlign::Center;
        style.VAlign = VerticalAlign::Middle;
        layouter.Layout(bigger, *text.GetFont(), c.text, style, {0, 0}, c.size);
        EXPECT_FALSE(bigger.Fits) << c.text;
    }
}

TEST(Text, RelaysOutOnlyWhenSomethingChanged)
{
    UiTestWorld ui;
    RectTransform& rt = ui.Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
    Text& text = rt.Owner().AddComponent<Text>();
    if (!text.GetFont())
        GTEST_SKIP() << "no default font installed";
    text.SetText("<color=#00FF00FF>12</color>%");
    text.SetBestFit(true, 10, 200);
    const float first = text.ResolvedFontSize();
    // The storage address is the evidence here: setting the same string again must leave it, and
    // the size, as they were.
    const PlacedGlyph* glyphs = text.Layout().Glyphs.data();
    EXPECT_EQ(text.Layout().Glyphs.size(), 3u); // the markup is not drawn
    EXPECT_EQ(text.Layout().Glyphs[0].Tint, (Color{0, 1, 0, 1}));
    text.SetText("<color=#00FF00FF>12</color>%");
    EXPECT_EQ(text.ResolvedFontSize(), first);
    EXPECT_EQ(text.Layout().Glyphs.data(), glyphs);
    rt.SetSizeDelta({100, 100}); // a narrower rect fits a smaller size
    EXPECT_LT(text.ResolvedFontSize(), first);
}
