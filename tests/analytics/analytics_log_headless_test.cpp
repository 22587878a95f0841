// End-to-end: the loopway binary playing the whole game headless with --analytics-log, and the file
// it leaves read back as the game's events in order.

#include "progression/prefs_fixture.h"

#include "app/loopway_process.h"
#include "services/analytics_service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace loopway::test
{
namespace
{
class AnalyticsLogHeadlessTest : public PrefsFixture
{
  protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mDir = std::filesystem::temp_directory_path() /
               (std::string("loopway-analytics-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        mLogPath = (mDir / "events.jsonl").string();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(mDir);
        PrefsFixture::TearDown();
    }

    /// Runs the game; returns its exit code and fills the run outcomes from its JSON lines.
    int RunLoopway(const std::string& args, std::vector<std::string>& outcomes) const
    {
        const std::string command = loopway::testing::SanitizerEnvironment() + std::string(LOOPWAY_BINARY) +
                                    " --headless --autoplay --assets '" + LOOPWAY_TEST_FIXTURES +
                                    "/levels' --data-dir '" + (mDir / "data").string() +
                                    "' --analytics-log '" + mLogPath + "' " + args + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
        {
            const auto line = nlohmann::json::parse(buffer, nullptr, false);
            if (!line.is_discarded() && line.contains("outcome"))
                outcomes.push_back(line["outcome"].get<std::string>());
        }
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<LoggedAnalyticsEvent> ReadEvents() const
    {
        auto events = FileAnalyticsService::ReadLog(mLogPath);
        EXPECT_TRUE(events.has_value());
        return events.value_or(std::vector<LoggedAnalyticsEvent>{});
    }
    static std::vector<std::string> Names(const std::vector<LoggedAnalyticsEvent>& events,
                                          std::size_t from = 0)
    {
        std::vector<std::string> names;
        for (std::size_t i = from; i < events.size(); ++i)
            names.push_back(events[i].name);
        return names;
    }

    std::filesystem::path mDir;
    std::string mLogPath;
};
} // namespace

TEST_F(AnalyticsLogHeadlessTest, TwoRunsFromTheTitleLeaveTheirEventsInOrderAndARestartAppends)
{
    std::vector<std::string> outcomes;
    ASSERT_EQ(RunLoopway("--runs 2 --seed 7", outcomes), 0);
    // Level 1 has no obstacles; with this seed the bot also clears level 2, the last one, after
    // which the game returns to the title.
    ASSERT_EQ(outcomes, (std::vector<std::string>{"won", "won"}));
    const std::vector<LoggedAnalyticsEvent> first = ReadEvents();
    EXPECT_EQ(Names(first), (std::vector<std::string>{"levelUp", "mainScreen", "missionStarted", "levelUp",
                                                      "missionCompleted", "uiInteraction", "missionStarted",
                                                      "levelUp", "missionCompleted", "mainScreen"}));
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(*first[0].parameters.Find("levelUpName"), EventValue(std::string("mission_0_completed")));
    EXPECT_EQ(*first[1].parameters.Find("firstScreen"), EventValue(1));
    EXPECT_EQ(*first[5].parameters.Find("UIName"), EventValue(std::string("startLevelButton")));
    EXPECT_EQ(*first[6].parameters.Find("missionEntryType"), EventValue(std::string("GamePlayAutoContinue")));
    EXPECT_EQ(*first[8].parameters.Find("missionID"), EventValue(std::string("2")));
    for (const LoggedAnalyticsEvent& event : first)
        EXPECT_EQ(event.time.size(), std::string("2026-12-23T07:37:42.106").size()) << event.name;

    // A crash cut the last line short; the next start appends after it.
    {
        std::ofstream out(mLogPath, std::ios::app | std::ios::binary);
        out << R"({"time":"2026-12-23T07:37:42.106","name":"missionSta)";
    }
    outcomes.clear();
    ASSERT_EQ(RunLoopway("--runs 1 --seed 7", outcomes), 0);
    ASSERT_EQ(outcomes.size(), 1u);
    const std::vector<LoggedAnalyticsEvent> second = ReadEvents();
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1) << "only the cut-off line is skipped";
    ASSERT_GE(second.size(), first.size() + 2);
    const std::vector<std::string> appended = Names(second, first.size());
    EXPECT_EQ(std::vector<std::string>(appended.begin(), appended.begin() + 2),
              (std::vector<std::string>{"mainScreen", "missionStarted"}))
        << "no second zero level-up on a restart";
    EXPECT_EQ(*second[first.size()].parameters.Find("firstScreen"), EventValue(0));
}

TEST_F(AnalyticsLogHeadlessTest, TheLogNeedsTheWholeGame)
{
    std::vector<std::string> outcomes;
    EXPECT_EQ(RunLoopway("--level 1", outcomes), 2) << "a single level runs without the title and its events";
    EXPECT_FALSE(std::filesystem::exists(mLogPath));
}
} // namespace loopway::test
