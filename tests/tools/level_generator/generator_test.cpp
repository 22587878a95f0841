#include "level_generator/generator.h"

#include "level_invariants.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace loopway;
using namespace loopway::tools;

namespace
{
Curve ShippedCurve()
{
    std::ifstream in(LOOPWAY_LEVEL_CURVE);
    std::ostringstream text;
    text << in.rdbuf();
    CurveResult curve = ParseCurve("level_curve.json", text.str());
    EXPECT_TRUE(curve.Ok()) << curve.error;
    return curve.value.value_or(Curve{});
}

Gld::LevelDefinition Definition(const std::string& text)
{
    auto parsed = Gld::ParseLevelDefinition("test", text);
    EXPECT_TRUE(parsed.Ok()) << parsed.error;
    return parsed.value.value_or(Gld::LevelDefinition{});
}
} // namespace

TEST(LevelGenerator, SameInputsGiveTheSameBytesAndSeedsDiffer)
{
    const Curve curve = ShippedCurve();
    GenerateResult a = GenerateLevels(curve, 30, 11);
    GenerateResult b = GenerateLevels(curve, 30, 11);
    GenerateResult other = GenerateLevels(curve, 30, 12);
    ASSERT_TRUE(a.Ok() && b.Ok() && other.Ok()) << a.error << b.error << other.error;
    ASSERT_EQ(a.files.size(), 31u);
    int differing = 0;
    for (size_t i = 0; i < a.files.size(); ++i)
    {
        EXPECT_EQ(a.files[i].name, b.files[i].name);
        EXPECT_EQ(a.files[i].text, b.files[i].text) << a.files[i].name;
        differing += a.files[i].text != other.files[i].text;
    }
    EXPECT_GT(differing, 20) << "another seed should give other levels";
}

TEST(LevelGenerator, LevelDoesNotDependOnHowManyAreGenerated)
{
    // Each level draws from its own stream, so adding levels at the end changes none before them.
    const Curve curve = ShippedCurve();
    GenerateResult few = GenerateLevels(curve, 12, 5);
    GenerateResult many = GenerateLevels(curve, 40, 5);
    ASSERT_TRUE(few.Ok() && many.Ok());
    for (size_t i = 1; i < few.files.size(); ++i)
        EXPECT_EQ(few.files[i].text, many.files[i].text) << few.files[i].name;
}

TEST(LevelGenerator, EverySeedKeepsTheLevelsFairAndTheTutorialIntact)
{
    const Curve curve = ShippedCurve();
    for (uint64_t seed : {1ull, 2ull, 99ull, 123456789ull})
    {
        GenerateResult result = GenerateLevels(curve, 120, seed);
        ASSERT_TRUE(result.Ok()) << "seed " << seed << ": " << result.error;
        for (size_t i = 1; i < result.files.size(); ++i)
        {
            Gld::LevelDefinition level = Definition(result.files[i].text);
            for (const std::string& fault : test_support::LevelFaults(level))
                ADD_FAILURE() << "seed " << seed << ", " << result.files[i].name << ": " << fault;
        }
        EXPECT_EQ(CheckTutorialLevel(Definition(result.files[1].text)), "") << "seed " << seed;
    }
}

TEST(LevelGenerator, MoreLevelsThanTitlesKeepTitlesDistinct)
{
    const Curve curve = ShippedCurve();
    const int count = int(curve.narratives.size()) + 15;
    GenerateResult result = GenerateLevels(curve, count, curve.seed);
    ASSERT_TRUE(result.Ok()) << result.error;
    auto info = Gld::ParseLevelsInfo("level_info", result.files[0].text);
    ASSERT_TRUE(info.Ok()) << info.error;
    ASSERT_EQ(int(info.value->levels.size()), count);
    std::set<std::string> titles;
    for (const auto& level : info.value->levels)
        EXPECT_TRUE(titles.insert(level.narrative.value_or("")).second) << *level.narrative;
    EXPECT_EQ(*info.value->levels[curve.narratives.size()].narrative, curve.narratives[0] + " II");
}

TEST(LevelGenerator, DifficultLevelsAreStageEndsAndEveryTenth)
{
    const Curve curve = ShippedCurve();
    const struct
    {
        int level;
        bool difficult;
    } cases[] = {{1, false}, {2, false},  {9, false}, {10, true}, {20, true},
                 {52, true}, {53, false}, {64, true}, {65, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDifficult(curve, c.level), c.difficult) << "level " << c.level;
}

TEST(LevelGenerator, ShiftHueTurnsTheWheelAndKeepsGreys)
{
    const struct
    {
        const char* color;
        double degrees;
        const char* expected;
    } cases[] = {
        {"#FF0000", 0, "#FF0000"},   {"#FF0000", 120, "#00FF00"}, {"#FF0000", -120, "#0000FF"},
        {"#00FF00", 240, "#FF0000"}, {"#808080", 90, "#808080"},  {"#ff7e5f", 360, "#FF7E5F"},
        {"#FFFF00", 180, "#0000FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftHue(c.color, c.degrees), c.expected) << c.color << " + " << c.degrees;
}

TEST(LevelGenerator, TutorialCheckRefusesLevelsTheLessonsCannotUse)
{
    const std::string player = R"("player": {"speed": [60, 62], "scale": [0.09, 0.09]})";
    const std::string triangle = R"({"item": "triangle", "lifespan": [3, 4], "scale": {"width": [0.05, 0.05]},
        "indicator": {"delay": 0.2, "lifespan": [0.5, 0.5]}, "reappearance": {"count": [2, 3], "delay": [0.3, 0.4]}})";
    const std::string tallTriangle =
        R"({"item": "triangle", "lifespan": [3, 4], "scale": {"width": [0.12, 0.12]},
        "indicator": {"delay": 0.2, "lifespan": [0.5, 0.5]}, "reappearance": {"count": [2, 3], "delay": [0.3, 0.4]}})";
    const std::string hugeTriangle =
        R"({"item": "triangle", "lifespan": [3, 4], "scale": {"width": [1.5, 1.5]},
        "indicator": {"delay": 0.2, "lifespan": [0.5, 0.5]}, "reappearance": {"count": [2, 3], "delay": [0.3, 0.4]}})";
    const struct
    {
        std::string level;
        const char* fault; // "" when the level suits the tutorial
    } cases[] = {
        {"{" + player + R"(, "gameElements": [)" + triangle + "]}", ""},
        {"{" + player + R"(, "gameElements": [)" + triangle + R"(, {"item": "rectangle"}]})",
         "exactly one element"},
        {"{" + player + R"(, "gameElements": [{"item": "cannon"}]})", "must be a triangle"},
        {"{" + player + R"(, "gameElements": []})", "exactly one element"},
        {R"({"player": {"speed": [-62, -60], "scale": [0.09, 0.09]}, "gameElements": [)" + triangle + "]}",
         "counter-clockwise"},
        {"{" + player +
             R"(, "gameElements": [{"item": "triangle", "lifespan": [3, 4], "reappearance": {"count": [1, 3]}}]})",
         "at least twice"},
        // The lesson holds its tap for 0.1 rad of track; the default jump, without a termination
        // velocity, then stops rising: about 1.8 high, so a triangle of 1.5 is out of the tap's reach.
        {"{" + player + R"(, "gameElements": [)" + hugeTriangle + "]}", "small enough for a tap"},
        {R"({"player": {"speed": [60, 62], "scale": [0.09, 0.09], "jump": {"maxHeight": 10,
            "terminationVelocity": 1.5}}, "gameElements": [)" +
             tallTriangle + "]}",
         ""},
        {"{" + player +
             R"(, "gameElements": [{"item": "triangle", "lifespan": [3, 4], "scale": {"width": [0.05, 0.05]},
            "indicator": {"delay": 1.5, "lifespan": [0.5, 0.5]}, "reappearance": {"count": [2, 3]}}]})",
         "shows too late"},
        {"{" + player +
             R"(, "gameElements": [{"item": "triangle", "lifespan": [3, 4], "scale": {"width": [0.05, 0.05]},
            "indicator": {"lifespan": [0.5, 0.5]}, "reappearance": {"count": [2, 3], "delay": [1, 1]}}]})",
         "comes back too late"},
    };
    for (const auto& c : cases)
    {
        std::string fault = CheckTutorialLevel(Definition(c.level));
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos)
                << "expected '" << c.fault << "', got '" << fault << "'";
    }
}

TEST(LevelGenerator, TapPeakFollowsTheJumpRules)
{
    // Without a termination velocity a tap rises for one tick only: the launch speed less one tick
    // of raise gravity, for one tick.
    Gld::Jump stop;
    stop.terminationVelocity = 0;
    const double dt = 1.0 / 120;
    EXPECT_NEAR(TapPeakHeight(stop, dt), (stop.GetJumpVelocity() - stop.GetRaiseGravity() * dt) * dt, 1e-9);

    // With a termination velocity tv the released runner coasts up on the fall gravity: in the limit
    // of short ticks the peak is tv² / (2 g_down).
    Gld::Jump cut;
    cut.timeToApex = 0.34f;
    cut.timeToGround = 0.3f;
    cut.maxHeight = 0.285f;
    cut.terminationVelocity = 1.275f;
    const double tv = cut.terminationVelocity;
    EXPECT_NEAR(TapPeakHeight(cut, 1e-5), tv * tv / (2 * cut.GetFallGravity()), 1e-3);
    EXPECT_LT(TapPeakHeight(cut), cut.maxHeight);

    // Heights and speeds scaled together with the times kept: the tap scales with them, which is
    // what keeps a level's jumps in proportion when its sizes grow.
    Gld::Jump big = cut;
    big.maxHeight *= 1.5f;
    big.terminationVelocity *= 1.5f;
    EXPECT_NEAR(TapPeakHeight(big, 1e-5), 1.5 * TapPeakHeight(cut, 1e-5), 1e-4);
}

TEST(LevelGenerator, ARerollRedrawsOnlyItsLevel)
{
    Curve curve = ShippedCurve();
    curve.rerolls.clear();
    GenerateResult before = GenerateLevels(curve, 12, 5);
    curve.rerolls[7] = 1;
    GenerateResult after = GenerateLevels(curve, 12, 5);
    ASSERT_TRUE(before.Ok() && after.Ok());
    // files[0] is the level list; files[k] is level k.
    for (size_t k = 1; k < before.files.size(); ++k)
        if (k == 7)
            EXPECT_NE(before.files[k].text, after.files[k].text);
        else
            EXPECT_EQ(before.files[k].text, after.files[k].text) << before.files[k].name;
}

TEST(LevelGenerator, RerollsMustNameLevelsAndCounts)
{
    for (const char* bad : {R"("rerolls": [1])", R"("rerolls": {"x": 1})", R"("rerolls": {"3": -1})"})
    {
        std::ifstream in(LOOPWAY_LEVEL_CURVE);
        std::ostringstream text;
        text << in.rdbuf();
        std::string curve = text.str();
        auto at = curve.find("\"rerolls\"");
        ASSERT_NE(at, std::string::npos);
        curve.replace(at, curve.find('}', at) + 1 - at, bad);
        CurveResult result = ParseCurve("level_curve.json", curve);
        EXPECT_FALSE(result.Ok()) << bad;
        EXPECT_NE(result.error.find("rerolls"), std::string::npos) << result.error;
    }
}
