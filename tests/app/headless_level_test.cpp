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
