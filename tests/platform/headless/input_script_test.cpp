#include "platform/headless/input_script.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace loopway;
using platform::ParseInputScript;
using platform::ScriptedTouch;

namespace
{
// Captures error lines for the duration of a test.
struct ErrorCapture
{
    std::vector<std::string> Lines;
    engine::Log::Sink Previous;
    ErrorCapture()
    {
        Previous = engine::Log::SetSink(
            [this](engine::LogLevel level, std::string_view, std::string_view message)
            {
                if (level == engine::LogLevel::Error)
                    Lines.emplace_back(message);
            });
    }
    ~ErrorCapture() { engine::Log::SetSink(Previous); }
};
} // namespace

TEST(InputScript, ParsesEventsCommentsAndBlankLines)
{
    auto script =
        ParseInputScript("# tap then hold\n\npress 1.25\nrelease 1.40  # short\r\n  press\t3\n", "t.txt");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->Events.size(), 3u);
    EXPECT_EQ(script->Events[0].What, ScriptedTouch::Kind::Press);
    EXPECT_DOUBLE_EQ(script->Events[0].Time, 1.25);
    EXPECT_EQ(script->Events[1].What, ScriptedTouch::Kind::Release);
    EXPECT_DOUBLE_EQ(script->Events[1].Time, 1.40);
    EXPECT_DOUBLE_EQ(script->Events[2].Time, 3);
    EXPECT_TRUE(ParseInputScript("", "empty.txt"));

    // Every decimal form a person writes reads as that number.
    auto forms = ParseInputScript("press .5\nrelease 2.\npress 2.5e1\nrelease 3E+1\npress 4e+1\n", "f.txt");
    ASSERT_TRUE(forms);
    ASSERT_EQ(forms->Events.size(), 5u);
    EXPECT_DOUBLE_EQ(forms->Events[0].Time, 0.5);
    EXPECT_DOUBLE_EQ(forms->Events[1].Time, 2);
    EXPECT_DOUBLE_EQ(forms->Events[2].Time, 25);
    EXPECT_DOUBLE_EQ(forms->Events[3].Time, 30);
    EXPECT_DOUBLE_EQ(forms->Events[4].Time, 40);
}

TEST(InputScript, BadLinesNameTheFileAndLine)
{
    struct Case
    {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"press 1\nhold 2\n", "s.txt:2: unknown event 'hold' (expected press or release)"},
        {"press\n", "s.txt:1: press needs a time in seconds"},
        {"press 1x\n", "s.txt:1: bad time '1x'"},
        {"press 1 2\n", "s.txt:1: bad time '1 2'"},
        {"press nan\n", "s.txt:1: bad time 'nan'"},
        {"press +1\n", "s.txt:1: bad time '+1'"},
        {"press 0x1\n", "s.txt:1: bad time '0x1'"},
        {"press 1e\n", "s.txt:1: bad time '1e'"},
        {"press .\n", "s.txt:1: bad time '.'"},
        {"press 1e999\n", "s.txt:1: bad time '1e999'"},
        {"press -1\n", "s.txt:1: time -1 is negative"},
        {"press 2\nrelease 1\n", "s.txt:2: time 1 is earlier than the line before"},
        {"press 1\npress 2\n", "s.txt:2: press while already pressed (release first)"},
        {"# c\nrelease 1\n", "s.txt:2: release without a press before it"},
    };
    for (const Case& c : cases)
    {
        ErrorCapture errors;
        EXPECT_FALSE(ParseInputScript(c.Text, "s.txt")) << c.Text;
        EXPECT_EQ(errors.Lines, (std::vector<std::string>{c.Error})) << c.Text;
    }
}

TEST(InputScript, AFileThatIsNotASmallRegularFileIsRefusedByName)
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("loopway-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto big = dir / "big.txt";
    {
        std::ofstream out(big, std::ios::binary);
        const std::string line = "# a comment line that is long enough to fill the file quickly......\n";
        for (std::size_t written = 0; written <= platform::MAX_SCRIPT_BYTES; written += line.size())
            out << line;
    }
    struct Case
    {
        std::string Path;
        std::string Error;
    };
    const Case cases[] = {
        {"/nonexistent/loopway/script.txt", "input script '/nonexistent/loopway/script.txt': no such file"},
        {dir.string(), "input script '" + dir.string() + "' is a directory, not a file"},
        {"/dev/zero", "input script '/dev/zero' is not a regular file (a device, a pipe or a socket)"},
        {big.string(), "input script '" + big.string() + "' is larger than 1 MiB"},
    };
    for (const Case& c : cases)
    {
#ifdef __EMSCRIPTEN__
        if (c.Path == "/dev/zero")
            continue; // the browser's in-memory file system has no such device
#endif
        ErrorCapture errors;
        EXPECT_FALSE(platform::LoadInputScript(c.Path)) << c.Path;
        EXPECT_EQ(errors.Lines, (std::vector<std::string>{c.Error})) << c.Path;
    }
    std::filesystem::remove_all(dir);
}
