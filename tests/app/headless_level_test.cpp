// End-to-end: the loopway binary's headless level runner.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <sstream>
#include <vector>

namespace
{
struct Result
{
    int code = -1;
    std::string out;
};

Result RunLoopway(const std::string& args)
{
    // One data folder per test: tests run in parallel processes.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dataDir =
        (std::filesystem::temp_directory_path() / (std::string("loopway-headless-") + info->name() + "-" + std::to_string(::getpid()))).string();
    std::string command = std::string(LOOPWAY_BINARY) + " --headless --data-dir '" + dataDir + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        r.out += buffer;
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Fixtures() { return std::string(LOOPWAY_TEST_FIXTURES) + "/levels"; }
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
    auto dir = std::filesystem::temp_directory_path() / ("loopway-broken-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level_info.json") << R"({"levels": [{"radius": 0.7, "shapeColor": ["#fff", "#000"]}]})";
    std::ofstream(dir / "level_1.json") << R"({"player": {"speed": [60], "scale": [0.1, 0.1]}})";
    Result r = RunLoopway("--assets '" + dir.string() + "' --level 1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("level_1: player.speed: a range needs two entries"), std::string::npos) << r.out;

    std::ofstream(dir / "level_1.json") << "{ not json";
    r = RunLoopway("--assets '" + dir.string() + "' --level 1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("level_1: not valid JSON"), std::string::npos) << r.out;

    r = RunLoopway("--assets '" + dir.string() + "' --level 2");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("there are 1 levels"), std::string::npos) << r.out;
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
    lines[4].erase("player");
    lines[0].erase("player");
    EXPECT_EQ(lines[0], lines[4]);

    for (const char* bad : {"robot", "tap0.01", "tapx", "perfect,"})
    {
        Result refused = RunLoopway("--assets '" + dir.string() + "' --level 2 --players '" + bad + "'");
        EXPECT_EQ(refused.code, 2) << bad << "\n" << refused.out;
        EXPECT_NE(refused.out.find("--players: '"), std::string::npos) << bad << "\n" << refused.out;
    }
    std::filesystem::remove_all(dir);
}
