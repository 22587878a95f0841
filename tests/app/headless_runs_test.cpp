// End-to-end: the loopway binary playing the whole game from the title, headless, with the bot.

#include "app/loopway_process.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    std::vector<nlohmann::json> lines; // every stdout line that is JSON
    std::string out;
};

std::string DataDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::temp_directory_path() /
            (std::string("loopway-runs-") + info->name() + "-" + std::to_string(::getpid())))
        .string();
}

Result RunLoopway(const std::string& args)
{
    std::string command = loopway::testing::SanitizerEnvironment() + std::string(LOOPWAY_BINARY) +
                          " --headless --autoplay --assets '" + LOOPWAY_TEST_FIXTURES +
                          "/levels' --data-dir '" + DataDir() + "' " + args + " 2>/dev/null";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, pipe))
    {
        r.out += buffer;
        auto line = nlohmann::json::parse(buffer, nullptr, false);
        if (!line.is_discarded())
            r.lines.push_back(line);
    }
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
} // namespace

TEST(HeadlessRuns, PlaysFromTheTitleThroughThePostRunScreenAndKeepsProgressAcrossStarts)
{
    std::filesystem::remove_all(DataDir());
    // Level 1 has no obstacles: won; the post-run start button then starts level 2.
    Result first = RunLoopway("--runs 2 --seed 7");
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(first.lines.size(), 3u) << first.out;
    EXPECT_EQ(first.lines[0]["run"], 1);
    EXPECT_EQ(first.lines[0]["level"], 1);
    EXPECT_EQ(first.lines[0]["outcome"], "won");
    EXPECT_NEAR(first.lines[0]["painted"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(first.lines[0]["seconds"].get<double>(), 4.5, 0.05);
    EXPECT_EQ(first.lines[0]["revives"], 0);
    EXPECT_EQ(first.lines[1]["level"], 2) << "the post-run start button plays the next level";
    const nlohmann::json& summary = first.lines[2];
    EXPECT_EQ(summary["runs"], 2);
    EXPECT_EQ(summary["won"].get<int>() + summary["died"].get<int>(), 2);
    for (const char* key : {"currentLevel", "bestLevel", "coins", "frames"})
        EXPECT_TRUE(summary.contains(key)) << key;

    // A fresh start with the same data folder: the progress and the coins are as left.
    Result second = RunLoopway("--runs 1 --seed 7");
    ASSERT_EQ(second.code, 0) << second.out;
    ASSERT_EQ(second.lines.size(), 2u) << second.out;
    EXPECT_EQ(second.lines[0]["level"], summary["currentLevel"])
        << "the title plays the stored current level";
    const nlohmann::json& again = second.lines[1];
    if (second.lines[0]["outcome"] == "died")
    {
        EXPECT_EQ(again["currentLevel"], summary["currentLevel"]);
        EXPECT_EQ(again["bestLevel"], summary["bestLevel"]);
    }
    EXPECT_GE(again["bestLevel"].get<int>(), summary["bestLevel"].get<int>());
    EXPECT_GE(again["coins"].get<int>(), summary["coins"].get<int>()) << "coins are never lost at a restart";
    std::filesystem::remove_all(DataDir());
}

TEST(HeadlessRuns, RunsNeedsTheBotAndTakesNoLevel)
{
    // The command line's own refusal, exit 2 with its message; a sanitizer report would end with 86.
    loopway::testing::ProcessResult r = loopway::testing::RunLoopwayProcess("--headless --runs 1");
    EXPECT_EQ(r.Code, 2) << r.Output;
    EXPECT_EQ(r.Output, "loopway: --runs needs --autoplay\n");
    r = loopway::testing::RunLoopwayProcess("--headless --runs 1 --autoplay --level 1");
    EXPECT_EQ(r.Code, 2) << r.Output;
    EXPECT_EQ(r.Output, "loopway: --runs plays from the title; it takes no --level\n");
}

TEST(HeadlessRuns, AnnouncementsAfterARunAreAnsweredAndPlayGoesOn)
{
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    {
        // Three skins played already and a fourth worn: the first run unlocks a skin, whose
        // announcement opens before the post-run screen.
        auto store = loopway::platform::SqlitePreferenceStore::Open(
            std::filesystem::path(DataDir()) / loopway::platform::SqlitePreferenceStore::FILE_NAME);
        ASSERT_TRUE(store);
        store->Set("statistics",
                   std::string(R"({"playedSkins":["Default","Ninja","Pirate"],"skinsPlayedCount":3})"));
        store->Set("currentSkin", std::string("Angel"));
    }
    Result r = RunLoopway("--runs 2 --seed 7");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.lines.size(), 3u) << "both runs are played: " << r.out;
    EXPECT_EQ(r.lines[2]["runs"], 2);
    std::filesystem::remove_all(DataDir());
}

TEST(HeadlessRuns, ALevelThatCannotLoadStopsTheRunsWithAFailure)
{
    loopway::testing::ScratchFolder assets("runs-broken");
    for (const char* name : {"level_info.json", "level_1.json", "coin_settings.json", "revive_settings.json",
                             "mission_settings.json"})
        std::filesystem::copy_file(std::string(LOOPWAY_TEST_FIXTURES) + "/levels/" + name,
                                   assets.Path() / name);
    std::ofstream(assets.Path() / "level_2.json") << "{ not json";
    loopway::testing::ScratchFolder data("runs-broken-data");
    loopway::testing::ProcessResult r = loopway::testing::RunLoopwayProcess(
        "--headless --autoplay --runs 5 --seed 7 --assets '" + assets.Path().string() + "' --data-dir '" +
        data.Path().string() + "'");
    EXPECT_EQ(r.Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("[error] LevelData: level_2: not valid JSON"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("loopway: level 2 cannot be loaded; stopped after 1 of 5 runs\n"),
              std::string::npos)
        << r.Output;
    // The won first level, then the summary; the refused start is asked for once, not retried until
    // the frame budget is gone.
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.Output);
    for (std::string line; std::getline(in, line);)
        if (auto json = nlohmann::json::parse(line, nullptr, false); json.is_object())
            lines.push_back(json);
    ASSERT_EQ(lines.size(), 2u) << r.Output;
    EXPECT_EQ(lines[0]["outcome"], "won");
    EXPECT_EQ(lines[1]["runs"], 1);
    EXPECT_LT(lines[1]["frames"].get<int>(), 5000) << "one lap and the screens around it";
}

TEST(HeadlessRuns, AnAnalyticsLogThatCannotBeWrittenIsAFailure)
{
    loopway::testing::ScratchFolder data("runs-full-log");
    loopway::testing::ProcessResult r = loopway::testing::RunLoopwayProcess(
        "--headless --autoplay --runs 3 --seed 7 --assets '" + std::string(LOOPWAY_TEST_FIXTURES) +
        "/levels' --data-dir '" + data.Path().string() + "' --analytics-log /dev/full");
    EXPECT_EQ(r.Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("to \"/dev/full\": No space left on device"), std::string::npos) << r.Output;
    EXPECT_NE(
        r.Output.find(
            "loopway: --analytics-log /dev/full: an event could not be written; stopped after 0 of 3 runs"),
        std::string::npos)
        << r.Output;
}

TEST(HeadlessRuns, RunsAlwaysPlaysAsManyRunsAsAskedPastTheLastLevel)
{
    std::filesystem::remove_all(DataDir());
    // The fixtures hold two levels: runs three to six replay the last one from its post-run screen.
    Result r = RunLoopway("--runs 6 --seed 1");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.lines.size(), 7u) << r.out;
    for (int run = 0; run < 6; ++run)
        EXPECT_EQ(r.lines[size_t(run)]["run"], run + 1) << r.out;
    EXPECT_EQ(r.lines[6]["runs"], 6);
    std::filesystem::remove_all(DataDir());
}
