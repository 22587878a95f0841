#include "services/analytics_service.h"

#include "allocation_counter.h"
#include "engine/core/local_clock.h"
#include "progression/prefs_fixture.h"
#include "services/json_utils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace loopway;

namespace
{
class AnalyticsServiceTest : public test::PrefsFixture
{
};
} // namespace

TEST_F(AnalyticsServiceTest, ParametersRenderInInsertionOrder)
{
    auto nested = std::make_shared<EventParameters>(EventParameters{{"inner", 1}});
    struct Case
    {
        EventParameters parameters;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "{  }"},
        {{{"b", 2}, {"a", "x"}}, R"({ "b": "2", "a": "x" })"},
        {{{"flag", true}, {"off", false}, {"n", -7}}, R"({ "flag": "true", "off": "false", "n": "-7" })"},
        {{{"outer", nested}, {"tail", "t"}}, R"({ "outer": { "inner": "1" }, "tail": "t" })"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonUtils::ToJsonString(c.parameters), c.expected);
}

TEST_F(AnalyticsServiceTest, AddingAKeyAgainKeepsItsPlace)
{
    EventParameters parameters;
    parameters.Add("a", 1).Add("b", std::string("two")).Add("a", 3);
    EXPECT_EQ(JsonUtils::ToJsonString(parameters), R"({ "a": "3", "b": "two" })");
}

// The game makes every event in one kept map: filled again after Clear, with other keys, kinds and
// orders in between, it equals a map made new, its copies hold only what is in use, and once each
// event was made once, making them again allocates nothing.
TEST_F(AnalyticsServiceTest, AMapFilledAgainAfterClearEqualsANewOneAndAllocatesNothing)
{
    const auto first = [](EventParameters& p)
    {
        p.Add("missionID", "12").Add("hardCurrencyBalance", 1234).Add("isTutorial", false);
        p.Add("missionName", std::string_view("A narrative far longer than any small string"));
        p.AddText("levelUpName").append("mission_").append("12").append("_completed");
    };
    const auto second = [](EventParameters& p)
    {
        p.Add("UIName", "continueCoinsButtonOfTheRevivePopup")
            .Add("hardCurrencyBalance", true)
            .Add("missionID", 7);
    };
    EventParameters newFirst, newSecond, reused;
    first(newFirst);
    second(newSecond);
    reused.Clear();
    first(reused);
    reused.Clear();
    second(reused);

    bool same = true;
    test_support::AllocationCounter counter;
    for (int round = 0; round < 3; ++round)
    {
        reused.Clear();
        first(reused);
        same = same && reused == newFirst;
        reused.Clear();
        second(reused);
        same = same && reused == newSecond;
    }
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_TRUE(same);

    const EventParameters copy = reused;
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(
        JsonUtils::ToJsonString(copy),
        R"({ "UIName": "continueCoinsButtonOfTheRevivePopup", "hardCurrencyBalance": "true", "missionID": "7" })");
    EventParameters moved = std::move(reused);
    EXPECT_EQ(moved, copy);
    EXPECT_TRUE(reused.empty()) << "a map moved from is empty"; // NOLINT(bugprone-use-after-move)
    reused = std::move(moved);
    reused.Clear();
    EXPECT_TRUE(reused.empty());
    EXPECT_EQ(reused.Find("UIName"), nullptr) << "a kept entry is not found";
    EXPECT_EQ(JsonUtils::ToJsonString(reused), "{  }");
}

TEST_F(AnalyticsServiceTest, NullServiceWritesNameAndParametersToTheLog)
{
    AnalyticsService::SetServiceImplementation(std::make_unique<NullAnalyticsService>());
    AnalyticsService::Instance().LogEvent("levelUp",
                                          {{"levelUpName", "mission_0_completed"}, {"userLevel", 0}});
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].message, R"(levelUp - { "levelUpName": "mission_0_completed", "userLevel": "0" })");
}

// --- The file service --------------------------------------------------------------------------------

namespace
{
class FileAnalyticsServiceTest : public test::PrefsFixture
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
        mPath = (mDir / "events.jsonl").string();
        mClock.Install();
    }
    void TearDown() override
    {
        engine::LocalClock::Reset();
        std::filesystem::remove_all(mDir);
        PrefsFixture::TearDown();
    }
    std::string FileText() const
    {
        std::ifstream in(mPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Append(const std::string& text) const
    {
        std::ofstream out(mPath, std::ios::binary | std::ios::app);
        out << text;
    }

    std::filesystem::path mDir;
    std::string mPath;
    engine::ManualClock mClock{*engine::LocalDateTime::FromCivil(2026, 3, 4, 5, 6, 7, 89'500)};
};
} // namespace

TEST_F(FileAnalyticsServiceTest, EachEventIsOneFlushedLineThatReadsBackWithItsKindsAndOrder)
{
    auto nested = std::make_shared<EventParameters>(EventParameters{{"inner", -3}});
    const std::pair<std::string, EventParameters> events[] = {
        {"levelUp", {{"levelUpName", "mission_0_completed"}, {"userLevel", 0}}},
        {"missionStarted", {{"isTutorial", false}, {"missionID", "1"}, {"b", 2}, {"a", "\"quoted\"\n"}}},
        {"uiInteraction", {}},
        {"mixed", {{"outer", nested}, {"max", 2147483647}, {"min", -2147483647 - 1}, {"text", "ünï"}}},
    };
    auto service = FileAnalyticsService::Open(mPath);
    ASSERT_TRUE(service);
    for (const auto& [name, parameters] : events)
    {
        service->LogEvent(name, parameters);
        // Read while the service still holds the file: nothing waits in a buffer.
        auto read = FileAnalyticsService::ReadLog(mPath);
        ASSERT_TRUE(read.has_value());
        ASSERT_FALSE(read->empty());
        EXPECT_EQ(read->back().name, name);
        EXPECT_EQ(read->back().parameters, parameters) << name;
        EXPECT_EQ(read->back().time, "2026-03-04T05:06:07.089");
    }
    const std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::ptrdiff_t(std::size(events)));
    EXPECT_EQ(text.substr(0, text.find('\n')),
              R"({"time":"2026-03-04T05:06:07.089","name":"levelUp","parameters":{"levelUpName":)"
              R"("mission_0_completed","userLevel":0}})");
    EXPECT_EQ(CountLines(engine::LogLevel::Warning) + CountLines(engine::LogLevel::Error), 0);
}

TEST_F(FileAnalyticsServiceTest, ALineCutOffByACrashIsSkippedOnceAndNeverSwallowsLaterEvents)
{
    {
        auto service = FileAnalyticsService::Open(mPath);
        ASSERT_TRUE(service);
        service->LogEvent("mainScreen", {{"firstScreen", 1}});
        service->LogEvent("missionStarted", {{"missionID", "1"}});
    }
    Append(R"({"time":"2026-03-04T05:06:07.089","name":"missionFai)"); // the crash
    auto beforeRestart = FileAnalyticsService::ReadLog(mPath);
    ASSERT_TRUE(beforeRestart.has_value());
    EXPECT_EQ(beforeRestart->size(), 2u);
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(LogContains(mPath + "\" line 3"));

    mLog.clear();
    {
        auto service = FileAnalyticsService::Open(mPath); // the next start appends
        ASSERT_TRUE(service);
        service->LogEvent("levelUp", {{"userLevel", 2}});
    }
    auto afterRestart = FileAnalyticsService::ReadLog(mPath);
    ASSERT_TRUE(afterRestart.has_value());
    ASSERT_EQ(afterRestart->size(), 3u);
    EXPECT_EQ((*afterRestart)[2].name, "levelUp");
    EXPECT_EQ((*afterRestart)[2].parameters, (EventParameters{{"userLevel", 2}}));
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), 1) << "only the cut-off line is skipped";
}

TEST_F(FileAnalyticsServiceTest, LinesThatAreNotWholeEventsAreSkippedAndTheRestRead)
{
    const char* broken[] = {
        R"({"time":"t","name":"n"})",                                 // no parameters
        R"({"time":"t","name":7,"parameters":{}})",                   // name not text
        R"({"time":"t","name":"n","parameters":{"share":0.5}})",      // a kind events do not hold
        R"({"time":"t","name":"n","parameters":{"big":4294967296}})", // beyond 32 bits
        R"({"time":"t","name":"n","parameters":{"list":[1,2]}})",
        R"(["time","name"])",
        "\x01\x02garbage",
    };
    std::string text = "{\"time\":\"t\",\"name\":\"first\",\"parameters\":{}}\n";
    for (const char* line : broken)
        text += std::string(line) + "\n";
    text += "\n{\"time\":\"t\",\"name\":\"last\",\"parameters\":{\"ok\":true}}\n";
    Append(text);
    auto read = FileAnalyticsService::ReadLog(mPath);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].name, "first");
    EXPECT_EQ((*read)[1].name, "last");
    EXPECT_EQ((*read)[1].parameters, (EventParameters{{"ok", true}}));
    EXPECT_EQ(CountLines(engine::LogLevel::Warning), int(std::size(broken))) << "one warning per broken line";
}

TEST_F(FileAnalyticsServiceTest, AFileThatCannotBeOpenedOrReadGivesOneErrorNamingIt)
{
    const std::string missing = (mDir / "no-such-folder" / "events.jsonl").string();
    EXPECT_EQ(FileAnalyticsService::Open(missing), nullptr);
    EXPECT_EQ(FileAnalyticsService::ReadLog(missing), std::nullopt);
    EXPECT_EQ(CountLines(engine::LogLevel::Error), 2);
    EXPECT_TRUE(LogContains(missing));
}

TEST_F(FileAnalyticsServiceTest, TextThatIsNotUtf8IsWrittenReplacedRatherThanLost)
{
    auto service = FileAnalyticsService::Open(mPath);
    ASSERT_TRUE(service);
    const std::string notUtf8 = std::string("bad") + char(0xff) + "byte";
    service->LogEvent("uiInteraction", {{"UIName", notUtf8}});
    auto read = FileAnalyticsService::ReadLog(mPath);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1u);
    const std::string replaced = std::string("bad") + "\xef\xbf\xbd" + "byte"; // U+FFFD
    EXPECT_EQ((*read)[0].parameters, (EventParameters{{"UIName", replaced}}));
}

namespace
{
// The line as the JSON library writes it: what the reader parses, and what the file held before the
// service wrote its lines itself.
nlohmann::ordered_json LibraryObject(const EventParameters& parameters)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
    {
        if (const auto* text = std::get_if<std::string>(&value))
            object[key] = *text;
        else if (const auto* number = std::get_if<std::int32_t>(&value))
            object[key] = *number;
        else if (const auto* flag = std::get_if<bool>(&value))
            object[key] = *flag;
        else if (const auto& nested = std::get<std::shared_ptr<const EventParameters>>(value))
            object[key] = LibraryObject(*nested);
        else
            object[key] = nullptr;
    }
    return object;
}

std::string LibraryLine(const std::string& time, const std::string& name, const EventParameters& parameters)
{
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = time;
    line["name"] = name;
    line["parameters"] = LibraryObject(parameters);
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

TEST_F(FileAnalyticsServiceTest, ALineIsByteForByteWhatTheJsonLibraryWrites)
{
    // Escapes, every control character, well-formed text of each length, and the ways UTF-8 breaks:
    // a stray continuation byte, overlong forms, surrogates, past U+10FFFF, sequences cut short in the
    // middle and at the end, bytes that never start one.
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += char(c);
    controls += "\x7f";
    const std::string texts[] = {
        "",
        "plain",
        R"("quoted" \ back / slash)",
        controls,
        "ünï € 𝄞",
        "\x80",
        "\xc0\xaf",
        "\xc1\xbf",
        "\xe0\x80\x80",
        "\xe0\x9f\xbf",
        "\xed\xa0\x80",
        "\xed\x9f\xbf",
        "\xf0\x8f\xbf\xbf",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\xff\xfe",
        "\xc3",
        "\xc3(",
        std::string("a\xe2\x82") + "b", // cut short before a character
        "\xe2\x82\xac\xe2\x82",
        "\xf0\x9d\x84",
        "\xf0\x9d\x84\x9e\xf0\x9d",
        "x\xf0\x9d\x84\"y",
    };
    for (const std::string& text : texts)
    {
        auto nested = std::make_shared<EventParameters>(EventParameters{{"inner", text}, {text, -1}});
        const EventParameters parameters{
            {text, text},   {"min", -2147483647 - 1}, {"on", true},
            {"off", false}, {"nested", nested},       {"none", std::shared_ptr<const EventParameters>()}};
        EXPECT_EQ(FileAnalyticsService::FormatLine(text, text, parameters),
                  LibraryLine(text, text, parameters))
            << ::testing::PrintToString(text);
    }
    EXPECT_EQ(FileAnalyticsService::FormatLine("t", "e", {}), LibraryLine("t", "e", {}));
}

TEST_F(FileAnalyticsServiceTest, LoggingAnEventAgainAllocatesNothing)
{
    auto service = FileAnalyticsService::Open(mPath);
    ASSERT_TRUE(service);
    const std::string name = "missionFailedOnTheLongestLevel";
    const EventParameters parameters{{"missionName", "A narrative longer than a small string"},
                                     {"userLevel", 12}};
    service->LogEvent(name, parameters);
    test_support::AllocationCounter counter;
    for (int i = 0; i < 3; ++i)
        service->LogEvent(name, parameters);
    EXPECT_EQ(counter.Stop(), 0);
    const auto read = FileAnalyticsService::ReadLog(mPath);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 4u);
    EXPECT_EQ(read->back().parameters, parameters);
}
