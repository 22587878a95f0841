// End-to-end: the loopway binary's headless level runner.

#include "app/loopway_process.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
struct Result
{
    int code = -1;
    std::string out;
};

Result RunLoopway(const std::string& args, const std::string& dataDirOverride = "")
{
    // One data folder per test: tests run in parallel processes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dataDir =
        !dataDirOverride.empty()
            ? dataDirOverride
            : (std::filesystem::temp_directory_path() /
               (std::string("loopway-headless-") + info->name() + "-" + std::to_string(::getpid())))
                  .string();
    loopway::testing::ProcessResult p =
        loopway::testing::RunLoopwayProcess("--headless --data-dir '" + dataDir + "' " + args);
    return Result{p.Code, p.Output};
}

std::string Fixtures()
{
    return std::string(LOOPWAY_TEST_FIXTURES) + "/levels";
}
} // namespace

TEST(HeadlessLevel, ALapOnTheGroundWinsALevelWithoutObstacles)
{
    Result r = RunLoopway("--assets '" + Fixtures() + "' --level 1 --seed 7");
    ASSERT_EQ(r.code, 0) << r.out;
    auto report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["outcome"], "won");
    EXPECT_EQ(report["painted"], 1.0);
    // 80 degrees a second: a lap takes 4.5 s.
    EXPECT_NEAR(report["seconds"].get<double>(), 4.5, 0.05);
}

TEST(HeadlessLevel, AFrameLimitEndsInATimeout)
{
    Result r = RunLoopway("--assets '" + Fixtures() + "' --level 1 --frames 120");
    ASSERT_EQ(r.code, 0) << r.out;
    auto report = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_EQ(report["outcome"], "timeout");
    EXPECT_EQ(report["frames"], 120);
    EXPECT_LT(report["painted"].get<double>(), 1.0);
}

TEST(HeadlessLevel, ABrokenLevelFileIsOneClearErrorAndAFailure)
{
    auto dir =
        std::filesystem::temp_directory_path() / ("loopway-broken-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The list names two levels; only level 1 has a file.
    std::ofstream(dir / "level_info.json")
        << R"({"levels": [{"radius": 0.7, "shapeColor": ["#fff", "#000"]}, {"radius": 0.7, "shapeColor": ["#fff", "#000"]}]})";
    struct Case
    {
        std::string File; // level_1's text; empty: the case is level 2, which has no file
        std::string Message;
    };
    const Case cases[] = {
        {R"({"player": {"speed": [60], "scale": [0.1, 0.1]}})",
         "level_1: player.speed: a range needs two entries"},
        {"{ not json", "level_1: not valid JSON"},
        {R"({"player": {"speed": [60, 60], "scale": [0.1, 0.1], "jump": {"timeToApex": 0.3, "timeToGround": 0.3,
            "maxHeight": 0.2, "terminationVelocity": 0.6}}, "gameElements": [{"item": "dragon"}]})",
         "dragon"},
        {"", "level_2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Message);
        if (!c.File.empty())
            std::ofstream(dir / "level_1.json") << c.File;
        Result r = RunLoopway("--assets '" + dir.string() + "' --level " + (c.File.empty() ? "2" : "1"));
        // Exit 1 of the program's own: a sanitizer report would end with its own code, an abort with none.
        EXPECT_EQ(r.code, 1) << r.out;
        // The level's message is the last thing said: nothing runs after it.
        std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
        EXPECT_NE(last.find("[error] LevelData: "), std::string::npos) << r.out;
        EXPECT_NE(last.find(c.Message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("assert"), std::string::npos) << r.out;
    }

    Result r = RunLoopway("--assets '" + dir.string() + "' --level 3");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out, "loopway: --level 3: there are 2 levels\n");
    std::filesystem::remove_all(dir);
}

TEST(HeadlessLevel, AStoredSkinThatNeedsTheOptionSetsPlaysAsInTheWholeGame)
{
    loopway::testing::ScratchFolder data("astronaut");
    {
        auto store = loopway::platform::SqlitePreferenceStore::Open(
            data.Path() / loopway::platform::SqlitePreferenceStore::FILE_NAME);
        ASSERT_TRUE(store);
        store->Set("currentSkin", std::string("Astronaut"));
    }
    Result r = RunLoopway("--assets '" + Fixtures() + "' --level 1 --seed 7", data.Path().string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(R"("outcome":"won")"), std::string::npos) << r.out;
}

TEST(HeadlessLevel, TheFirstLessonCopesWithAnyValidFirstLevel)
{
    loopway::testing::ScratchFolder assets("lesson-levels");
    std::filesystem::copy_file(Fixtures() + "/level_info.json", assets.Path() / "level_info.json");
    const std::string common = R"("difficulty": 2, "lifespan": [3, 4],
        "indicator": {"delay": 0.5, "lifespan": [0.5, 0.5], "blinkSpeed": [0.15, 0.1]},
        "scale": {"width": [0.075, 0.075], "height": [0.09, 0.09]})";
    const std::string reappearing = R"(, "reappearance": {"count": [2, 3], "delay": [0.3, 0.4]})";
    struct Case
    {
        const char* What;
        std::string Elements;
    };
    const Case cases[] = {
        {"no element", ""},
        {"only a rebounder", R"({"item": "rebound", "position": [60, 60], )" + common + reappearing + "}"},
        {"a rebounder before a triangle",
         R"({"item": "rebound", "position": [40, 40], )" + common + reappearing +
             R"(}, {"item": "triangle", "position": [200, 200], )" + common + "}"},
        {"a cannon", R"({"item": "cannon", "position": [90, 90], )" + common + reappearing + "}"},
        {"one triangle that never comes back",
         R"({"item": "triangle", "position": [90, 90], )" + common + "}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        std::ofstream(assets.Path() / "level_1.json")
            << R"({"player": {"speed": [80, 80], "scale": [0.09, 0.09],
            "jump": {"timeToApex": 0.32, "timeToGround": 0.28, "maxHeight": 0.18, "terminationVelocity": 0.6}},
            "gameElements": [)" +
                   c.Elements + "]}";
        Result r = RunLoopway("--assets '" + assets.Path().string() +
                              "' --level 1 --autoplay --seed 3 --frames 3000");
        ASSERT_EQ(r.code, 0) << r.out;
        auto last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
        auto report = nlohmann::json::parse(last, nullptr, false);
        ASSERT_TRUE(report.is_object()) << r.out;
        EXPECT_EQ(report["level"], 1);
    }
}

TEST(HeadlessLevel, PlayersEachPlayTheLevelFromAFreshStartAndAnUnknownOneIsRefused)
{
    // A second level with one triangle well ahead of the runner: running on or holding dies on it,
    // the bot jumps it; the perfect bot twice gives the same run, as a process of its own would.
    const auto dir =
        std::filesystem::temp_directory_path() / ("loopway-players-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"level_info.json", "level_1.json"})
        std::filesystem::copy_file(std::filesystem::path(Fixtures()) / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "level_2.json") << R"({
  "player": {"speed": [80, 80], "scale": [0.09, 0.09],
             "jump": {"timeToApex": 0.32, "timeToGround": 0.28, "maxHeight": 0.18, "terminationVelocity": 0.6}},
  "gameElements": [{"item": "triangle", "position": [200, 200], "lifespan": [60, 60],
                    "indicator": {"delay": 0.2, "lifespan": [1, 1], "blinkSpeed": [0.2, 0.1]},
                    "scale": {"width": [0.07, 0.07]}}],
  "music": "slow"
})";
    Result r = RunLoopway("--assets '" + dir.string() +
                          "' --level 2 --seed 3 --players perfect,none,hold,tap0.5,perfect");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
            lines.push_back(j);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    const char* names[] = {"perfect", "none", "hold", "tap0.5", "perfect"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["player"], names[i]) << r.out;
    EXPECT_EQ(lines[0]["outcome"], "won") << r.out;
    EXPECT_EQ(lines[1]["outcome"], "died") << r.out;
    EXPECT_EQ(lines[1]["killer"], "triangle") << r.out;
    EXPECT_EQ(lines[2]["outcome"], "died") << r.out;
    EXPECT_EQ(lines[0]["elements"], 1) << "the triangle was met";
    EXPECT_TRUE(lines[0]["missed"].empty());
    EXPECT_EQ(lines[0]["seed"], 3);
    lines[4].erase("player");
    lines[0].erase("player");
    EXPECT_EQ(lines[0], lines[4]);

    // Several seeds in one process play each seed as a process of its own would.
    auto reports = [](const std::string& out)
    {
        std::vector<nlohmann::json> found;
        std::istringstream text(out);
        for (std::string line; std::getline(text, line);)
            if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object())
                found.push_back(j);
        return found;
    };
    const std::string level = "--assets '" + dir.string() + "' --level 2 --players human,tap0.5 ";
    Result batch = RunLoopway(level + "--seed 3 --seeds 3");
    ASSERT_EQ(batch.code, 0) << batch.out;
    const auto batched = reports(batch.out);
    ASSERT_EQ(batched.size(), 6u) << batch.out;
    for (std::uint64_t seed = 3; seed <= 5; ++seed)
    {
        Result alone = RunLoopway(level + "--seed " + std::to_string(seed));
        ASSERT_EQ(alone.code, 0) << alone.out;
        const auto single = reports(alone.out);
        ASSERT_EQ(single.size(), 2u) << alone.out;
        EXPECT_EQ(single[0], batched[2 * (seed - 3)]) << seed;
        EXPECT_EQ(single[1], batched[2 * (seed - 3) + 1]) << seed;
    }

    for (const char* bad : {"robot", "tap0.01", "tapx", "perfect,"})
    {
        Result refused = RunLoopway("--assets '" + dir.string() + "' --level 2 --players '" + bad + "'");
        EXPECT_EQ(refused.code, 2) << bad << "\n" << refused.out;
        EXPECT_NE(refused.out.find("--players: '"), std::string::npos) << bad << "\n" << refused.out;
    }
    std::filesystem::remove_all(dir);
}
