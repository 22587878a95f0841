/*
 * Checks the score that ReviveConfig asks for before a revive, and how its options are parsed.
 * Options hold a percentage, while the getters return a fraction, lowered by ten points on
 * difficult levels. The fixture supplies a level table of its own, so the difficulty of levels 0
 * and 1 does not depend on the game's data.
 */
#include "progression/revive_config.h"

#include "game/level_data.h"
#include "progression/prefs_fixture.h"

#include <gtest/gtest.h>

using namespace loopway;
using loopway::engine::LogLevel;

namespace
{
class ReviveConfigTest : public test::PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        ReviveConfig::ResetInstance();
        // Level 0 normal, level 1 difficult.
        LevelData::ResetInstance(
            [](const std::string& name) -> std::optional<std::string>
            {
                // Only this one name is answered, so no other data can slip into the table.
                if (name != "level_info")
                    return std::nullopt;
                return R"({"levels": [
                {"difficulty": "normal", "radius": 10, "shapeColor": ["#fff", "#000"]},
                {"difficulty": "difficult", "radius": 10, "shapeColor": ["#fff", "#000"]}]})";
            });
        // Ends the set-up if the table was refused, since the difficulties below would then mean
        // nothing.
        ASSERT_TRUE(LevelData::Instance().IsValid());
    }
    void TearDown() override
    {
        LevelData::ResetInstance();
        ReviveConfig::ResetInstance();
        PrefsFixture::TearDown();
    }
    // Takes a percentage. The only option is also the default, so it applies without an
    // assignment.
    static void UseMinimum(float percent)
    {
        ReviveOptions options;
        options.defaultOption = "only";
        ReviveOption option;
        option.optionId = "only";
        option.minimumScoreForRevive = percent;
        options.options.push_back(option);
        ReviveConfig::ResetInstance();
        ReviveConfig::Instance().SetAbOptions(options);
    }
};
} // namespace

TEST_F(ReviveConfigTest, MinimumPerLevelIsLowerOnDifficultLevelsAndNeverNegative)
{
    struct Case
    {
        float percent;
        int level;
        float expected;
    };
    // Level 1 takes ten points off: 40 becomes 30, or 0.3, and 100 becomes 90, or 0.9. 10 gives
    // exactly 0, and 5 would give -5 and is held at 0.
    const Case cases[] = {
        {40, 0, 0.4f}, {40, 1, 0.3f}, {5, 0, 0.05f},  {5, 1, 0.0f},
        {10, 1, 0.0f}, {0, 1, 0.0f},  {100, 1, 0.9f},
    };
    for (const Case& c : cases)
    {
        UseMinimum(c.percent);
        EXPECT_NEAR(ReviveConfig::GetMinimumReviveScoreForLevel(c.level), c.expected, 1e-6f)
            << c.percent << "% on level " << c.level;
        // The tolerance above would let a tiny negative value pass; this check does not.
        EXPECT_GE(ReviveConfig::GetMinimumReviveScoreForLevel(c.level), 0.0f);
    }
    UseMinimum(40);
    // This getter knows no level, so nothing is taken off.
    EXPECT_NEAR(ReviveConfig::Instance().GetMinimumScoreForRevive(), 0.4f, 1e-6f);
}

TEST_F(ReviveConfigTest, TheShippedFileIsUsable)
{
    ReviveConfig::Instance().LoadOptions();
    EXPECT_EQ(CountLines(LogLevel::Error), 0);
    const float minimum = ReviveConfig::Instance().GetMinimumScoreForRevive();
    EXPECT_GT(minimum, 0.0f);
    EXPECT_LE(minimum, 1.0f);
}

TEST_F(ReviveConfigTest, NumbersMustBeNumbers)
{
    ReviveOptions options;
    // A number in quotes is a string and is not converted.
    auto fault = ReviveConfig::ParseOptions(
        R"({"defaultOption": "a", "options": [{"optionId": "a", "minimumScoreForRevive": "40"}]})", options);
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find("\"options[0].minimumScoreForRevive\" is not a number"), std::string::npos);
    EXPECT_EQ(ReviveConfig::ParseOptions(
                  R"({"defaultOption": "a", "options": [{"optionId": "a", "minimumScoreForRevive": 37.5}]})",
                  options),
              std::nullopt);
    // The parsed option keeps the percentage as written; the division by 100 comes later, in the
    // getters.
    EXPECT_FLOAT_EQ(options.options[0].minimumScoreForRevive, 37.5f);
}
