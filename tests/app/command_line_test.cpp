// End-to-end: every way the command line can be wrong ends in one clear message and its exit code
// (2: the command line, 1: a file the run needed), before anything runs and without a crash.

#include "app/loopway_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using loopway::testing::ProcessResult;
using loopway::testing::RunLoopwayProcess;
using loopway::testing::ScratchFolder;

namespace
{
struct Case
{
    std::string Args;
    int Code;
    std::string Message; // the whole output: one line, without the newline
};

std::string Fixtures()
{
    return std::string(LOOPWAY_TEST_FIXTURES) + "/levels";
}

void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Args);
        // A case that the program took for a good command line must not open a window and wait: with
        // no such video driver it ends at once (exit 3), and the case fails on its code.
        ProcessResult r = RunLoopwayProcess(c.Args, true, "SDL_VIDEODRIVER=no-such-driver");
        EXPECT_EQ(r.Code, c.Code) << r.Output;
        EXPECT_EQ(r.Output, c.Message + "\n");
    }
}
} // namespace

TEST(CommandLine, EveryMissingZeroNegativeHugeOrNonNumericValueIsRefused)
{
    auto bad = [](const std::string& option, const std::string& value, const std::string& expected)
    {
        return Case{option + " '" + value + "'", 2,
                    "loopway: option " + option + ": bad value '" + value + "' (expected " + expected + ")"};
    };
    const std::string frames = "a whole number from 1 to 100000000";
    const std::string level = "a whole number from 1 to 100000";
    const std::string tick = "a number from 10 to 1000";
    const std::string size = "WIDTHxHEIGHT, each a whole number from 16 to 16384";
    std::vector<Case> cases = {
        bad("--frames", "0", frames),
        bad("--frames", "-5", frames),
        bad("--frames", "100000001", frames),
        bad("--frames", "99999999999999999999999", frames),
        bad("--frames", "ten", frames),
        bad("--frames", "1e3", frames),
        bad("--frames", " 5", frames),
        bad("--seed", "-1", "a whole number from 0 to 18446744073709551615"),
        bad("--seed", "18446744073709551616", "a whole number from 0 to 18446744073709551615"),
        bad("--seed", "0x10", "a whole number from 0 to 18446744073709551615"),
        bad("--tick-rate", "0", tick),
        bad("--tick-rate", "-120", tick),
        bad("--tick-rate", "1e400", tick),
        bad("--tick-rate", "nan", tick),
        bad("--tick-rate", "inf", tick),
        bad("--tick-rate", "fast", tick),
        bad("--level", "0", level),
        bad("--level", "-1", level),
        bad("--level", "100001", level),
        bad("--level", "2147483648", level),
        bad("--level", "one", level),
        bad("--size", "0x0", size),
        bad("--size", "-540x960", size),
        bad("--size", "99999x99999", size),
        bad("--size", "wide", size),
        bad("--runs", "0", level),
        bad("--runs", "-3", level),
        bad("--runs", "100001", level),
        bad("--seeds", "0", "a whole number from 1 to 10000"),
        bad("--threshold", "-0.1", "a number from 0 to 1"),
        bad("--threshold", "2", "a number from 0 to 1"),
        bad("--jobs", "0", "a whole number from 1 to 1024"),
        bad("--jobs", "5000", "a whole number from 1 to 1024"),
        {"--assets=", 2, "loopway: option --assets: bad value '' (expected DIR)"},
        {"--frames", 2, "loopway: option --frames needs a value F"},
        {"--headless --level", 2, "loopway: option --level needs a value N"},
        {"--script", 2, "loopway: option --script needs a value FILE"},
        {"--data-dir", 2, "loopway: option --data-dir needs a value DIR"},
        {"--bogus", 2, "loopway: unknown option '--bogus' (see --help)"},
        {"level1", 2, "loopway: unknown option 'level1' (see --help)"},
        {"--level 3 --assets '" + Fixtures() + "'", 2, "loopway: --level 3: there are 2 levels"},
        {"--headless --level 3 --assets '" + Fixtures() + "'", 2, "loopway: --level 3: there are 2 levels"},
        {"--headless --show nowhere", 2,
         "loopway: --show nowhere: no such screen (one of: title, run, revive, success, failure, store, "
         "statistics, "
         "menu, exit, lesson, levels, skins, starter, tutorial, ad, purchase, leaderboard)"},
    };
    ExpectCases(cases);
}

TEST(CommandLine, OptionsOfAnotherModeAreRefusedNotIgnored)
{
    ExpectCases({
        {"--script s.txt", 2, "loopway: --script needs --headless"},
        {"--autoplay --level 1", 2, "loopway: --autoplay needs --headless"},
        {"--runs 3", 2, "loopway: --runs needs --headless --autoplay"},
        {"--headless --level 1 --jobs 2", 2,
         "loopway: --threshold, --jobs, --levels and --plot go with --verify-levels"},
        {"--headless --level 1 --seeds 2", 2, "loopway: --seeds goes with --verify-levels or --players"},
        {"--headless --level 1 --size 100x200", 2,
         "loopway: --headless has no window: it takes no --fullscreen, --fps, --size or --screenshot"},
        {"--headless --frames 10 --screenshot x.png", 2,
         "loopway: --headless has no window: it takes no --fullscreen, --fps, --size or --screenshot"},
    });
}

TEST(CommandLine, FilesAndFoldersTheRunCannotUseAreOneClearMessage)
{
    ScratchFolder scratch("cli");
    const std::string data = scratch / "data";
    const std::string file = scratch / "a-file";
    std::ofstream(file) << "not a folder";
    const std::string badLine = scratch / "bad.txt";
    std::ofstream(badLine) << "press 1\njump 2\n";
    const std::string assets = "--assets '" + Fixtures() + "' ";
    const std::string level = "--headless --level 1 " + assets + "--data-dir '" + data + "' ";
    std::vector<Case> cases = {
        {level + "--script '" + scratch / "missing.txt" + "'", 1,
         "[error] InputScript: input script '" + scratch / "missing.txt" + "': no such file"},
        {level + "--script '" + badLine + "'", 1,
         "[error] InputScript: " + badLine + ":2: unknown event 'jump' (expected press or release)"},
        {level + "--script /dev/zero", 1,
         "[error] InputScript: input script '/dev/zero' is not a regular file (a device, a pipe or a "
         "socket)"},
        {level + "--script '" + scratch.Path().string() + "'", 1,
         "[error] InputScript: input script '" + scratch.Path().string() + "' is a directory, not a file"},
        {"--headless --level 1 " + assets + "--data-dir '" + file + "'", 2,
         "loopway: --data-dir '" + file + "': is a file, not a folder"},
        {"--headless --level 1 " + assets + "--data-dir '" + file + "/sub'", 2,
         "loopway: --data-dir '" + file + "/sub': cannot make the folder: Not a directory"},
        {"--headless --level 1 --assets '" + scratch / "none" + "' --data-dir '" + data + "'", 2,
         "loopway: --assets '" + scratch / "none" + "': no such folder"},
        {"--screenshot '" + scratch / "no/such/folder/x.png" + "' --data-dir '" + data + "'", 2,
         "loopway: --screenshot '" + scratch / "no/such/folder/x.png" + "': no such folder '" +
             scratch / "no/such/folder" + "'"},
        {"--screenshot '" + scratch.Path().string() + "' --data-dir '" + data + "'", 2,
         "loopway: --screenshot '" + scratch.Path().string() + "': is a folder, not a file"},
        {"--screenshots '" + file + "' --data-dir '" + data + "'", 2,
         "loopway: --screenshots '" + file + "': is a file, not a folder"},
        {"--headless --autoplay --runs 1 " + assets + "--data-dir '" + data + "' --analytics-log '" +
             scratch.Path().string() + "'",
         2, "loopway: --analytics-log '" + scratch.Path().string() + "': is a folder, not a file"},
    };
    if (::geteuid() != 0)
    {
        // Root writes into any folder: the permission case only means something for a player.
        const std::string locked = scratch / "locked";
        std::filesystem::create_directories(locked);
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back(
            {"--headless --level 1 " + assets + "--data-dir '" + locked + "'", 2,
             "loopway: --data-dir '" + locked + "': cannot write in the folder: Permission denied"});
    }
    ExpectCases(cases);
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenIsAFailure)
{
    ScratchFolder data("shot-full");
    ProcessResult r = RunLoopwayProcess("--screenshot /dev/full --frames 1 --assets '" + Fixtures() +
                                            "' --data-dir '" + data.Path().string() + "'",
                                        true, "SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(r.Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("[error] Screenshot: cannot write '/dev/full': No space left on device"),
              std::string::npos)
        << r.Output;
}
