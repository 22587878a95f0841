// End-to-end: the loopway binary playing the whole game from the title, headless, with the bot.

#include "engine/prefs/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    std::string command = std::string(LOOPWAY_BINARY) + " --headless --autoplay --assets '" +
                          LOOPWAY_TEST_FIXTURES + "/levels' --data-dir '" + DataDir() + "' " + args +
                          " 2>/dev/null";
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
    const std::string base = std::string(LOOPWAY_BINARY) + " --headless --runs 1";
    EXPECT_NE(std::system((base + " >/dev/null 2>&1").c_str()), 0) << "--runs without --autoplay";
    EXPECT_NE(std::system((base + " --autoplay --level 1 >/dev/null 2>&1").c_str()), 0);
}

TEST(HeadlessRuns, AnnouncementsAfterARunAreAnsweredAndPlayGoesOn)
{
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    {
        // Three skins played already and a fourth worn: the first run unlocks a skin, whose
        // announcement opens before the post-run screen.
        auto store = loopway::engine::SqlitePreferenceStore::Open(
            std::filesystem::path(DataDir()) / loopway::engine::SqlitePreferenceStore::FILE_NAME);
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
