// From recorded bot attempts to the statistics file: players who pass, give up or did not finish,
// the recording's own line format, and a file the game's parser reads back unchanged.

#include "statistics_builder/play_statistics.h"

#include "app/loopway_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace loopway;
using namespace loopway::statistics_builder;

namespace
{
/// One player's attempts: "ddw" is two deaths and a win.
void AddPlayer(std::vector<RecordedPlay>& plays, int level, int player, std::string_view outcomes)
{
    int attempt = 0;
    for (char c : outcomes)
        plays.push_back({level, player, attempt++, 0, c == 'w' ? "won" : c == 't' ? "timeout" : "died"});
}
} // namespace

TEST(PlayStatistics, PassersAttemptsAndSharesPerLevel)
{
    std::vector<RecordedPlay> plays;
    AddPlayer(plays, 2, 0, "w");    // 1 attempt
    AddPlayer(plays, 2, 1, "ddw");  // 3 attempts
    AddPlayer(plays, 2, 2, "dddd"); // gave up after 4
    AddPlayer(plays, 2, 3, "dtdw"); // a timeout is a failed attempt: 4 attempts
    AddPlayer(plays, 2, 4, "dd");   // recording stopped early: left out
    AddPlayer(plays, 1, 0, "w");
    AddPlayer(plays, 1, 1, "dw");
    AddPlayer(plays, 3, 0, "dddd");   // nobody passed: no row
    AddPlayer(plays, 4, 0, "dddddw"); // won only after giving up: not a pass
    AddPlayer(plays, 4, 1, "w");

    const LevelStatistics table = Summarise(plays, 4);
    ASSERT_EQ(table.levels.size(), 3u);
    EXPECT_EQ(table.levels[0], (LevelStatisticsEntry{1, 1.5f, 1.0f}));
    EXPECT_EQ(table.levels[1], (LevelStatisticsEntry{2, 2.67f, 0.75f}));
    EXPECT_EQ(table.levels[2], (LevelStatisticsEntry{4, 1.0f, 0.5f}));
}

TEST(PlayStatistics, AttemptsCountOnlyFromTheFirstWithoutGaps)
{
    std::vector<RecordedPlay> plays{{1, 0, 1, 0, "won"},
                                    {1, 1, 0, 0, "died"},
                                    {1, 1, 1, 0, "won"},
                                    {1, 1, 1, 0, "died"}}; // a repeated attempt keeps its first record
    const LevelStatistics table = Summarise(plays, 10);
    ASSERT_EQ(table.levels.size(), 1u);
    EXPECT_EQ(table.levels[0], (LevelStatisticsEntry{1, 2.0f, 1.0f})); // player 0 never had attempt 0
}

TEST(PlayStatistics, RecordingLinesRoundTripAndBadLinesSayWhy)
{
    const RecordedPlay play{12, 3, 2, 4711, "timeout"};
    const std::string line = WriteRecordedPlay(play);
    EXPECT_EQ(line, R"({"level":12,"player":3,"attempt":2,"seed":4711,"outcome":"timeout"})");
    std::string fault;
    const std::optional<RecordedPlay> back = ParseRecordedPlay(line, fault);
    ASSERT_TRUE(back.has_value()) << fault;
    EXPECT_EQ(back->level, 12);
    EXPECT_EQ(back->player, 3);
    EXPECT_EQ(back->attempt, 2);
    EXPECT_EQ(back->seed, 4711);
    EXPECT_EQ(back->outcome, "timeout");

    const std::pair<const char*, const char*> bad[] = {
        {"{", "not a JSON object"},
        {R"({"level":0,"player":0,"attempt":0,"outcome":"won"})", "\"level\""},
        {R"({"level":1,"player":-1,"attempt":0,"outcome":"won"})", "\"player\""},
        {R"({"level":1,"player":0,"outcome":"won"})", "\"attempt\""},
        {R"({"level":1,"player":0,"attempt":0,"outcome":"lost"})", "\"outcome\""},
    };
    for (const auto& [text, expected] : bad)
    {
        SCOPED_TRACE(text);
        fault.clear();
        EXPECT_FALSE(ParseRecordedPlay(text, fault).has_value());
        EXPECT_NE(fault.find(expected), std::string::npos) << fault;
    }
}

TEST(PlayStatistics, RunReportsGiveTheOutcomeOfTheExpectedLevelOnly)
{
    std::string fault;
    EXPECT_EQ(ParseRunReport(R"({"frames":1376,"level":3,"outcome":"won","painted":1.0})", 3, fault), "won");
    EXPECT_EQ(ParseRunReport(R"({"level":3,"outcome":"timeout"})", 3, fault), "timeout");
    EXPECT_FALSE(ParseRunReport(R"({"level":4,"outcome":"won"})", 3, fault).has_value());
    EXPECT_NE(fault.find("level 3"), std::string::npos);
    EXPECT_FALSE(ParseRunReport("loopway: --level 300: there are 120 levels", 300, fault).has_value());
    EXPECT_FALSE(ParseRunReport(R"({"level":3,"outcome":"running"})", 3, fault).has_value());
}

TEST(PlayStatistics, TheWrittenFileReadsBackThroughTheGamesParser)
{
    LevelStatistics table;
    table.levels = {{1, 1.35f, 0.9876f}, {7, 12.5f, 0.004f}};
    const std::string text = WriteStatisticsFile(table);
    EXPECT_NE(text.find(R"({"level":1,"avg_runs_per_user":1.35,"users_percent_of_total":0.9876})"),
              std::string::npos)
        << text;
    LevelStatistics back;
    std::string fault;
    ASSERT_TRUE(GlobalPlayerStatistics::Parse(text, back, fault)) << fault;
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[0], table.levels[0]);
    EXPECT_EQ(back.levels[1], table.levels[1]);

    ASSERT_TRUE(GlobalPlayerStatistics::Parse(WriteStatisticsFile({}), back, fault)) << fault;
    EXPECT_TRUE(back.levels.empty());
}

// The builder starts the game without a shell: an assets folder whose name holds quotes and spaces
// is passed as it is, and a game binary that is missing is one clear message.
TEST(StatisticsBuilder, PathsWithQuotesReachTheGameAsTheyAre)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("loopway builder " + std::to_string(getpid()));
    const fs::path assets = root / "it's \"odd\" $(true)";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(LOOPWAY_SOURCE_ASSETS))
        fs::copy(entry.path(), assets / entry.path().filename());
    const std::string builder = LOOPWAY_STATISTICS_BUILDER;
    auto quoted = [](const std::string& text)
    {
        std::string out = "'";
        for (char c : text)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    auto run = [&](const std::string& game)
    {
        const std::string command = loopway::testing::SanitizerEnvironment() + quoted(builder) +
                                    " --loopway " + quoted(game) + " --assets " + quoted(assets.string()) +
                                    " --levels 1 --players 1 --jobs 1 2>&1";
        loopway::testing::ProcessResult result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[1024];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe))
            result.Output += buffer;
        const int status = pipe ? pclose(pipe) : -1;
        result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    };
    const auto played = run(LOOPWAY_BINARY);
    EXPECT_EQ(played.Code, 0) << played.Output;
    EXPECT_EQ(played.Output.find("did not report"), std::string::npos) << played.Output;
    EXPECT_NE(played.Output.find("users_percent_of_total"), std::string::npos) << played.Output;

    const auto missing = run((root / "no-such-game").string());
    EXPECT_EQ(missing.Code, 1) << missing.Output;
    EXPECT_NE(missing.Output.find("cannot run"), std::string::npos) << missing.Output;
    fs::remove_all(root);
}
