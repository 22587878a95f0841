// End-to-end: the level verifier of the loopway binary.

#include <gtest/gtest.h>

#include "app/loopway_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Result
{
    int code = -1;
    std::string out;
};

Result Verify(const std::string& args)
{
    std::string command = loopway::testing::SanitizerEnvironment() + std::string(LOOPWAY_BINARY) +
                          " --verify-levels " + args + " 2>&1";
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
} // namespace

TEST(VerifyLevels, PlaysASampleOfTheShippedLevelsWithEveryPlayerAndReports)
{
    const std::string plot = ::testing::TempDir() + "verify-plot.svg";
    Result r = Verify("--levels 1,2 --seeds 2 --jobs 4 --plot '" + plot + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    // Both bots and the twelve blind players on each level and seed.
    for (const char* line : {"\n    1  normal ", "\n    2  normal ",
                             "2 levels x 2 seeds x 14 players, 56 runs", "  1-10  ", "every rule holds"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("verify-levels: 4 of 4 level runs"), std::string::npos) << "progress is shown\n"
                                                                                 << r.out;
    FILE* svg = std::fopen(plot.c_str(), "r");
    ASSERT_NE(svg, nullptr) << "the plot is written";
    char head[256] = {};
    EXPECT_GT(std::fread(head, 1, sizeof head - 1, svg), 0u);
    std::fclose(svg);
    EXPECT_NE(std::string(head).find("<svg"), std::string::npos) << head;
}

TEST(VerifyLevels, ALevelThatPlaysItselfBreaksTheRulesWithATable)
{
    // The fixtures' first level has no element at all: running on wins it, and so does every blind player.
    Result r =
        Verify(std::string("--assets '") + LOOPWAY_TEST_FIXTURES + "/levels' --levels 1 --seeds 1 --jobs 2");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("rules broken:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no input never wins                       1  won without a touch on 1 of 1 seeds"),
              std::string::npos)
        << r.out;
}

TEST(VerifyLevels, ABadLevelListIsOneClearError)
{
    for (const char* spec :
         {"0", "5-3", "1-100000", "a", "1,", "1-2x", "99999999999", "-3", "1--2", " 4", "+4"})
    {
        Result r = Verify(std::string("--levels '") + spec + "'");
        EXPECT_EQ(r.code, 2) << spec << "\n" << r.out;
        EXPECT_NE(r.out.find("--levels: '"), std::string::npos) << spec << "\n" << r.out;
        EXPECT_EQ(r.out.find("level  win rate"), std::string::npos) << spec;
    }
}

TEST(VerifyLevels, ALevelItsRunsCannotPlayIsThatLevelsFailureAndTheOthersStillCount)
{
    // Level 2's file is cut short: every seed of it fails with the child's own message, each counted
    // once, also the seeds a child had not reached yet when it ended; level 1 is verified as usual.
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("verify-broken-level-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(LOOPWAY_TEST_FIXTURES "/levels", dir);
    std::ofstream(dir / "level_2.json") << R"({"player": )";
    Result r = Verify("--assets '" + dir.string() + "' --seeds 8 --jobs 1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("    1  normal         8/8    8/8"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("every run reports                         2  8 of 8 runs crashed or did not report"),
        std::string::npos)
        << r.out;
    for (int seed = 1; seed <= 8; ++seed)
        EXPECT_NE(r.out.find("level 2 seed " + std::to_string(seed) +
                             ": the run failed: exit code 1 after 0 of 14 players; it printed: [error] "
                             "LevelData: level_2: not valid JSON"),
                  std::string::npos)
            << seed << "\n"
            << r.out;
    EXPECT_EQ(r.out.find("every run reports                         1"), std::string::npos) << r.out;
    std::filesystem::remove_all(dir);
}
