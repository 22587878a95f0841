/*
 * Feeds literal JSON to the level parsers and checks the refusals, the defaults and the values
 * derived from a record: music, jump constants, colours and random draws. Parsing returns a result
 * that carries either a value or an error naming the file and the key path. The later tests place
 * LevelData on top with a reader function in place of files, which lets them count reads and
 * supply broken content. Log output is captured there by swapping the global sink, which has to be
 * put back afterwards.
 */
#include "game/gld.h"
#include "game/level_data.h"

#include "engine/core/log.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace loopway;
using engine::Color;

namespace
{
// Speed and scale are the two player keys without a default, so nothing shorter parses; the game
// elements may be left out.
const char* MINIMAL_LEVEL = R"({"player": {"speed": [30, 30], "scale": [1, 1]}})";

struct ErrorCase
{
    const char* text;
    const char* expectedFragment;
};
} // namespace

TEST(Gld, ContentErrorsNameTheFileAndTheKey)
{
    // Indices in the key paths count from zero. The rectangle case puts a valid circle first, so
    // its path has to say gameElements[1].
    const ErrorCase cases[] = {
        {"not json", "level_4: not valid JSON"},
        {"[1, 2]", "level_4: expected a JSON object"},
        {R"({"gameElements": []})", "level_4: player: missing"},
        {R"({"player": {"speed": [30], "scale": [1, 1]}})",
         "level_4: player.speed: a range needs two entries"},
        {R"({"player": {"speed": [30, 40]}})", "level_4: player.scale: missing"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1]}, "gameElements": [{"item": "triangle", "position": [10]}]})",
         "level_4: gameElements[0].position: a range needs two entries"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1]}, "gameElements": [{"item": "circle"}, {"item": "rectangle", "scale": {"height": [2]}}]})",
         "level_4: gameElements[1].scale.height: a height needs two entries"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1]}, "gameElements": [{"item": "triangle", "reappearance": {"count": "2"}}]})",
         "level_4: gameElements[0].reappearance.count: expected an array"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1]}, "gameElements": [{"item": "Triangle"}]})",
         "level_4: gameElements[0].item: unknown element kind 'Triangle'"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1]}, "gameElements": [{"position": [0, 10]}]})",
         "level_4: gameElements[0].item: missing"},
        {R"({"player": {"speed": [30, 40], "scale": [1, 1], "jump": {"timeToApex": 0}}})",
         "level_4: player.jump.timeToApex: 0 is outside the allowed range [0.01, 60] (seconds)"},
    };
    for (const auto& c : cases)
    {
        // The name is only a label for the error here; the text is passed in directly and no file
        // is read.
        auto result = Gld::ParseLevelDefinition("level_4", c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.error.find(c.expectedFragment), std::string::npos)
            << c.text << " -> " << result.error;
    }
}

TEST(Gld, NumbersOutsideTheRangeOfTheirKeyAreRefusedWithTheAllowedRange)
{
    // Each would have reached the simulation as infinity, a stopped runner, a negative size, an angle
    // no wrap brings back, an int conversion out of range or a division by zero.
    const std::string player = R"("player": {"speed": [80, 80], "scale": [0.1, 0.1]})";
    // Puts a valid triangle at index 0, so the element under test is reported as gameElements[1]
    // and a path fixed at 0 would be noticed.
    const auto element = [&](const std::string& fields)
    { return "{" + player + R"(, "gameElements": [{"item": "triangle"}, )" + fields + "]}"; };
    // Owns its strings because many texts are assembled at run time; pointers into those
    // temporaries would dangle once the table is built.
    struct Case
    {
        std::string text, expectedFragment;
    };
    // Two rules apply to speed. Each end is checked against the limits of the key, with an index
    // in the path, and then the pair is checked together, without one: -40 and 40 both lie within
    // [-3600, 3600], but the range between them crosses zero, so it is refused. Numbers are quoted
    // in the program's own format, not as written: 2e3 returns as 2000 and 3e9 as 3e+09.
    const Case cases[] = {
        {R"({"player": {"speed": [1e300, 1e300], "scale": [1, 1]}})",
         "level_4: player.speed[0]: 1e+300 is outside the allowed range [-3600, 3600] (degrees per second)"},
        {R"({"player": {"speed": [0, 0], "scale": [1, 1]}})",
         "level_4: player.speed: [0, 0] must keep one sign and at least 1 degree per second"},
        {R"({"player": {"speed": [-40, 40], "scale": [1, 1]}})",
         "level_4: player.speed: [-40, 40] must keep one sign"},
        {R"({"player": {"speed": [80, 80], "scale": [-1, 1]}})",
         "level_4: player.scale[0]: -1 is outside the allowed range [0.001, 100] (plane units)"},
        {R"({"player": {"speed": [80, 80], "scale": [1, 1], "jump": {"timeToApex": 1e-30}}})",
         "level_4: player.jump.timeToApex: 1e-30 is outside the allowed range [0.01, 60] (seconds)"},
        {R"({"player": {"speed": [80, 80], "scale": [1, 1], "jump": {"maxHeight": -5}}})",
         "level_4: player.jump.maxHeight: -5 is outside the allowed range [0, 100] (plane units)"},
        {R"({"player": {"speed": [80, 80], "scale": [1, 1], "jump": {"jumpSpeedIncreaseFactor": 1e300}}})",
         "level_4: player.jump.jumpSpeedIncreaseFactor: 1e+300 is outside the allowed range [0, 100]"},
        {R"({"player": {"speed": [80, 80], "scale": [1, 1], "jump": {"timeToGround": 61}}})",
         "level_4: player.jump.timeToGround: 61 is outside the allowed range [0.01, 60] (seconds)"},
        {element(R"({"item": "circle", "difficulty": 1e10})"),
         "level_4: gameElements[1].difficulty: 1e+10 is outside the allowed range [0, 100] (steps)"},
        {element(R"({"item": "circle", "position": [1e17, 1e17]})"),
         "level_4: gameElements[1].position[0]: 1e+17 is outside the allowed range [-3600, 3600] (degrees)"},
        {element(R"({"item": "circle", "lifespan": [3, -1]})"),
         "level_4: gameElements[1].lifespan[1]: -1 is outside the allowed range [0, 86400] (seconds)"},
        {element(R"({"item": "circle", "scale": {"width": [0.1, 0.1], "height": [-0.1, 0.2]}})"),
         "level_4: gameElements[1].scale.height[0]: -0.1 is outside the allowed range [0.001, 100]"},
        {element(R"({"item": "circle", "reappearance": {"count": [1, 3e9]}})"),
         "level_4: gameElements[1].reappearance.count[1]: 3e+09 is outside the allowed range [0, 1000]"},
        {element(R"({"item": "rectangle", "indicator": {"blinkSpeed": [0.1, -0.1]}})"),
         "level_4: gameElements[1].indicator.blinkSpeed[1]: -0.1 is outside the allowed range [0, 86400]"},
        {element(R"({"item": "perimeterCannon", "projectile": {"velocity": [0.5, 2e3]}})"),
         "level_4: gameElements[1].projectile.velocity[1]: 2000 is outside the allowed range [0, 1000]"},
        {element(R"({"item": ")" + std::string(300, 'x') + R"("})"),
         "level_4: gameElements[1].item: 300 bytes of text, longer than the 256 allowed"},
    };
    for (const auto& c : cases)
    {
        auto result = Gld::ParseLevelDefinition("level_4", c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.error.find(c.expectedFragment), std::string::npos)
            << c.text << " -> " << result.error;
    }

    // The level list has its own parser but reports in the same form. The narrative is valid text
    // apart from its length, so only its size can be the reason for the refusal.
    const Case listCases[] = {
        {R"({"levels": [{"radius": 1e300, "shapeColor": ["#fff", "#000"]}]})",
         "level_info: levels[0].radius: 1e+300 is outside the allowed range [0.01, 100] (plane units)"},
        {R"({"levels": [{"radius": 0.7, "shapeColor": ["#fff", "#000"], "narrative": ")" +
             std::string(10000, 'n') + R"("}]})",
         "level_info: levels[0].narrative: 10000 bytes of text"},
    };
    for (const auto& c : listCases)
    {
        auto result = Gld::ParseLevelsInfo("level_info", c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.error.find(c.expectedFragment), std::string::npos) << result.error;
    }

    // The ends of each range are still content: a backwards runner at the slowest speed included.
    auto edge = Gld::ParseLevelDefinition(
        "level_4",
        R"({"player": {"speed": [-1, -3600], "scale": [0.001, 100]}, "gameElements": [{"item": "cannon",
            "position": [-3600, 3600], "projectile": {"velocity": [1000, 0.001]}}]})");
    // The ends need not ascend: -1 comes before -3600 and 1000 before 0.001. Only the limits of
    // each end and, for speed, the common sign and minimum matter.
    EXPECT_TRUE(edge.Ok()) << edge.error;
}

TEST(Gld, AbsentKeysTakeTheirDefaults)
{
    auto result = Gld::ParseLevelDefinition(
        "level_1",
        R"({"player": {"speed": [30, 45], "scale": [0.1, 0.2]}, "gameElements": [{"item": "circle"}]})");
    // Must stop the test on failure, since the next line dereferences the value, which a failed
    // parse does not supply.
    ASSERT_TRUE(result.Ok()) << result.error;
    // Refers into the result, so the result has to stay alive for the rest of the test.
    const auto& d = *result.value;
    EXPECT_EQ(d.GetMusic(), Gld::Music::Standard);
    EXPECT_FLOAT_EQ(d.player.speed.a, 30);
    EXPECT_FLOAT_EQ(d.player.speed.b, 45);
    EXPECT_EQ(d.player.scale, engine::Vec2(0.1f, 0.2f));
    ASSERT_EQ(d.gameElements.size(), 1u);
    const auto& e = d.gameElements[0];
    EXPECT_FLOAT_EQ(e.position.a, 0);
    // An element without a position may appear anywhere on the full circle, 0 to 360 degrees.
    EXPECT_FLOAT_EQ(e.position.b, 360);
    EXPECT_FLOAT_EQ(e.scale.width.a, 1);
    // Height stays empty instead of taking a number, so a reader of the record can tell an absent
    // height from a given one.
    EXPECT_FALSE(e.scale.height.has_value());
    EXPECT_FLOAT_EQ(e.jump.jumpDelayInterval, 0.35f);
    EXPECT_EQ(e.reappearance.count.a, 0);
    // Default jump: g_up = g_down = 20, launch speed 20.
    EXPECT_FLOAT_EQ(e.jump.GetRaiseGravity(), 20);
    EXPECT_FLOAT_EQ(e.jump.GetFallGravity(), 20);
    EXPECT_FLOAT_EQ(e.jump.GetJumpVelocity(), 20);
}

TEST(Gld, MusicNamesAreExact)
{
    // Matching is case-sensitive, and a name that is not recognised falls back to Standard without
    // an error: "Fast" and the empty string both end there.
    const std::pair<const char*, Gld::Music> cases[] = {
        {"slow", Gld::Music::Slow},     {"fast", Gld::Music::Fast}, {"standard", Gld::Music::Standard},
        {"Fast", Gld::Music::Standard}, {"", Gld::Music::Standard},
    };
    for (auto [name, music] : cases)
    {
        Gld::LevelDefinition d;
        d.music = name;
        EXPECT_EQ(d.GetMusic(), music) << name;
    }
}

TEST(Gld, JumpConstantsDeriveFromTheRecord)
{
    struct Case
    {
        float apex, ground, height, up, down, velocity;
    };
    // With height h, the raise gravity is 2h / apex², the fall gravity 2h / ground² and the launch
    // speed 2h / apex. The third row gives 1 / 0.16 = 6.25, 1 / 0.0625 = 16 and 1 / 0.4 = 2.5.
    // Unequal times in the last two rows would reveal a formula that used the wrong one.
    const Case cases[] = {
        {1, 1, 10, 20, 20, 20},
        {0.5f, 1, 1, 8, 2, 4},
        {0.4f, 0.25f, 0.5f, 6.25f, 16, 2.5f},
    };
    for (const auto& c : cases)
    {
        Gld::Jump j;
        j.timeToApex = c.apex;
        j.timeToGround = c.ground;
        j.maxHeight = c.height;
        EXPECT_FLOAT_EQ(j.GetRaiseGravity(), c.up);
        EXPECT_FLOAT_EQ(j.GetFallGravity(), c.down);
        EXPECT_FLOAT_EQ(j.GetJumpVelocity(), c.velocity);
    }
}

TEST(Gld, ColourStrings)
{
    // Six digits imply full alpha and eight carry it in the last pair, so 80 gives 128 / 255. In
    // the short forms each digit is doubled: the 8 in #0008 becomes 88, which is 136. A missing
    // hash, a wrong digit count or a non-hex digit yields all zeros, alpha included.
    const std::pair<const char*, Color> cases[] = {
        {"#FF0000", {1, 0, 0, 1}}, {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
        {"#fff", {1, 1, 1, 1}},    {"#0008", {0, 0, 0, 136 / 255.0f}},
        {"red", {0, 0, 0, 0}},     {"#12345", {0, 0, 0, 0}},
        {"#GG0000", {0, 0, 0, 0}}, {"", {0, 0, 0, 0}},
    };
    for (auto [text, expected] : cases)
    {
        Color c = Gld::LevelInfo::ColorFromString(text);
        EXPECT_NEAR(c.r, expected.r, 1e-6) << text;
        EXPECT_NEAR(c.g, expected.g, 1e-6) << text;
        EXPECT_NEAR(c.b, expected.b, 1e-6) << text;
        EXPECT_NEAR(c.a, expected.a, 1e-6) << text;
    }
}

TEST(Gld, RangesDrawWithinTheirBounds)
{
    // A fixed seed makes the draws repeatable, so the test cannot pass or fail by chance from run
    // to run.
    engine::Random::Seed(3);
    Gld::IntRange count{1, 3};
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i)
        ++seen[count.Draw()];
    // The size has to be checked before the lookups below, because indexing a map inserts the
    // missing key and would hide a value that was never drawn.
    EXPECT_EQ(seen.size(), 2u); // 1 or 2, never 3
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    // Equal ends return that value, although the upper end is otherwise excluded for integers.
    EXPECT_EQ((Gld::IntRange{2, 2}.Draw()), 2);
    Gld::FloatRange f{0, 360};
    for (int i = 0; i < 2000; ++i)
    {
        float v = f.Draw();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 360);
    }
}

TEST(LevelData, ClampsIndicesAndCachesOneDefinition)
{
    // Counts reads by file name. It and the list text are declared before the LevelData, whose
    // reader refers to both, so they outlive it.
    std::map<std::string, int> reads;
    std::string list = R"({"levels": [)";
    // Builds entries with narratives n0 to n29, with a comma before each but the first; the number
    // in the narrative later proves which entry was picked.
    for (int i = 0; i < 30; ++i)
        list += std::string(i ? "," : "") +
                R"({"radius": 0.7, "shapeColor": ["#ff0000", "#00ff00"], "narrative": "n)" +
                std::to_string(i) + R"("})";
    list += "]}";
    LevelData data(
        [&](const std::string& name) -> std::optional<std::string>
        {
            ++reads[name];
            if (name == "level_info")
                return list;
            return MINIMAL_LEVEL;
        });
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.LevelCount(), 30);
    // Indices past the end stop at the last level: with 30 levels, 45 becomes 29.
    EXPECT_EQ(data.ClampLevelIndex(45), 29);
    EXPECT_EQ(data.GetNarrativeForLevelIndex(45), "n29");
    ASSERT_NE(data.GetLevelDefinition(45), nullptr);
    // Level indices count from zero but file names from one, so index 29 reads level_30.
    EXPECT_EQ(reads["level_30"], 1);
    data.GetLevelDefinition(29); // same clamped index: cached
    EXPECT_EQ(reads["level_30"], 1);
    // Loading index 0 takes the single cache slot from index 29, so asking for 29 again brings its
    // reads from 1 to 2.
    data.GetLevelDefinition(0);
    data.GetLevelDefinition(29); // one-entry cache: alternating reloads
    EXPECT_EQ(reads["level_30"], 2);
    EXPECT_EQ(reads["level_1"], 1);
}

TEST(LevelData, BrokenFilesAreRefusedWithOneError)
{
    std::vector<std::string> errors;
    // The sink must be in place before LevelData is constructed, because the broken list is
    // already reported during construction.
    auto previous = engine::Log::SetSink(
        [&](engine::LogLevel level, std::string_view, std::string_view message)
        {
            if (level == engine::LogLevel::Error)
                errors.emplace_back(message);
        });
    LevelData data(
        [](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff0000", "#00ff00"]},
                                  {"radius": 0.7, "shapeColor": ["#ff0000"]}]})";
            return std::nullopt;
        });
    // Put back before any assertion: the sink refers to a local vector, and an ASSERT that left
    // the test early would otherwise leave the log writing to a dead object.
    engine::Log::SetSink(previous);
    EXPECT_FALSE(data.IsValid());
    ASSERT_EQ(errors.size(), 1u);
    // The first entry has its two colours and the second only one, so the path must point at index
    // 1.
    EXPECT_NE(errors[0].find("level_info: levels[1].shapeColor"), std::string::npos) << errors[0];

    errors.clear();
    // This sink records messages of all levels, so the count of one below also rules out an extra
    // warning or note.
    previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view, std::string_view message)
                                    { errors.emplace_back(message); });
    LevelData missing(
        [](const std::string& name) -> std::optional<std::string>
        {
            if (name == "level_info")
                return R"({"levels": [{"radius": 0.7, "shapeColor": ["#ff0000", "#00ff00"]}]})";
            return std::nullopt;
        });
    // The list itself is valid, so only the definition fails: index 0 asks for level_1, the reader
    // has no such text, and the caller gets null plus one log line.
    EXPECT_EQ(missing.GetLevelDefinition(0), nullptr);
    engine::Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "level_1: file not found");
}
