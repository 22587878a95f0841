// Every text that stands on a level's colours reads on them: a contrast of at least 4.5:1 for each
// shipped level's palette, read from the level files (so regenerated levels are checked too). The
// post-run title and narrative on the card, the run's level badge, the title's best-level panel and
// the level map's numbers on their discs.

#include "engine/core/contrast.h"
#include "game/level_data.h"
#include "ui/game_run_view.h"
#include "ui/level_selector.h"
#include "ui/post_game_run_screen.h"
#include "ui/title_screen.h"

#include <gtest/gtest.h>

#include <vector>

using namespace loopway;
using engine::Color;

TEST(LevelColourContrast, EveryTextOnEveryShippedLevelsColoursReads)
{
    LevelData::ResetInstance();
    const LevelData& levels = LevelData::Instance();
    ASSERT_TRUE(levels.IsValid());
    ASSERT_GT(levels.LevelCount(), 0);
    for (int i = 0; i < levels.LevelCount(); ++i)
    {
        const Gld::LevelInfo& info = levels.GetLevelInfo(i);
        const Color c1 = info.GetShapeColor(0).WithAlpha(1), c2 = info.GetShapeColor(1).WithAlpha(1);
        struct Pair
        {
            const char* text;
            Color colour;
            std::vector<Color> backgrounds;
        };
        const Color strip = PostGameRunScreen::NarrativeStripColor(c1);
        const Pair pairs[] = {
            {"post-run title on the card", PostGameRunScreen::ReadableOn(c2, c1), {c1}},
            {"post-run narrative on its strip", PostGameRunScreen::NarrativeColor(c1), {strip}},
            {"run badge number", GameRunView::BadgeTextColor(c2), {c2}},
            {"title best-level panel", TitleScreen::BestPanelTextColor(c2), {c2}},
            {"level map number on its disc or chip", LevelSelector::NumberColor(c1, c2),
             LevelSelector::NumberBackgrounds(c1, c2)},
        };
        for (const Pair& pair : pairs)
            for (const Color& background : pair.backgrounds)
                EXPECT_GE(engine::ContrastRatio(pair.colour, background), engine::READABLE_CONTRAST)
                    << "level " << i + 1 << ": " << pair.text;
    }
    LevelData::ResetInstance();
}

TEST(LevelColourContrast, ReadableOnKeepsAColourThatReadsAndShadesOneThatDoesNot)
{
    const Color white{1, 1, 1, 1}, navy{0.1f, 0.1f, 0.3f, 1}, teal{0.26f, 0.81f, 0.64f, 1},
        pale{0.95f, 0.9f, 0.7f, 1}, grey{0.47f, 0.47f, 0.47f, 1};
    EXPECT_EQ(engine::ReadableOn(white, {navy}), white);
    // White on pale and white on mid grey (the hardest colour) become shades that read.
    for (Color background : {pale, grey, teal})
        EXPECT_GE(engine::ContrastRatio(engine::ReadableOn(white, {background}), background), 4.5f);
    EXPECT_LT(engine::ReadableOn(white, {pale}).r, 0.5f) << "toward black on a pale colour";
    // Against several backgrounds at once, every one of them.
    const Color both = engine::ReadableOn(white, {teal, pale});
    EXPECT_GE(engine::LeastContrast(both, {teal, pale}), 4.5f);
}
