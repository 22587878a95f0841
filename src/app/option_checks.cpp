#include "app/option_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace loopway::app
{
namespace
{
namespace fs = std::filesystem;

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// A folder the run reads from.
std::string CheckReadableFolder(const char* option, const std::string& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::string(option) + " " + Quoted(path) + ": no such folder";
    if (!fs::is_directory(path, ec))
        return std::string(option) + " " + Quoted(path) + ": is a file, not a folder";
    return {};
}

// Whether files can be made in `folder`: a probe file is made and removed, which also answers for
// read-only mounts and for root, where access() says yes to everything.
std::string ProbeWritable(const fs::path& folder)
{
    std::string pattern = (folder / ".loopway-write-test-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    std::error_code ec;
    fs::remove(pattern, ec);
    return {};
}

// A folder the run writes into, made with its parents when missing.
std::string CheckWritableFolder(const char* option, const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec))
        return std::string(option) + " " + Quoted(path) + ": is a file, not a folder";
    if (!fs::exists(path, ec))
    {
        fs::create_directories(path, ec);
        if (ec)
            return std::string(option) + " " + Quoted(path) + ": cannot make the folder: " + ec.message();
    }
    if (std::string fault = ProbeWritable(path); !fault.empty())
        return std::string(option) + " " + Quoted(path) + ": cannot write in the folder: " + fault;
    return {};
}

// A file the run writes at its end: its folder must exist and take files, and it must not be a folder.
std::string CheckOutputFile(const char* option, const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::string(option) + " " + Quoted(path) + ": is a folder, not a file";
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    if (!fs::exists(folder, ec))
        return std::string(option) + " " + Quoted(path) + ": no such folder " + Quoted(folder.string());
    if (!fs::is_directory(folder, ec))
        return std::string(option) + " " + Quoted(path) + ": " + Quoted(folder.string()) + " is not a folder";
    // A device such as /dev/null or /dev/full is taken as it is: a failed write is reported then.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
        return {};
    if (std::string fault = ProbeWritable(folder); !fault.empty())
        return std::string(option) + " " + Quoted(path) + ": cannot write in " + Quoted(folder.string()) +
               ": " + fault;
    return {};
}

// A file the run appends to from its start: opened (and so made) now.
std::string CheckAppendFile(const char* option, const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::string(option) + " " + Quoted(path) + ": is a folder, not a file";
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return std::string(option) + " " + Quoted(path) +
               ": cannot open it for appending: " + std::strerror(errno);
    std::fclose(file);
    return {};
}
} // namespace

std::string FindOptionFault(const Options& o)
{
    // Options of one mode given to another would be ignored without a word.
    if (!o.Headless && !o.VerifyLevels)
    {
        if (!o.ScriptPath.empty())
            return "--script needs --headless";
        if (o.Autoplay)
            return "--autoplay needs --headless";
        if (o.Runs)
            return "--runs needs --headless --autoplay";
    }
    const Options defaults;
    if (o.Seeds && !o.VerifyLevels && o.PlayersSpec.empty())
        return "--seeds goes with --verify-levels or --players";
    if (!o.VerifyLevels &&
        (o.Threshold != defaults.Threshold || o.Jobs != 0 || !o.LevelsSpec.empty() || !o.PlotPath.empty()))
        return "--threshold, --jobs, --levels and --plot go with --verify-levels";
    if (o.Headless && (o.Fullscreen || o.ShowFps || o.WindowWidth != defaults.WindowWidth ||
                       o.WindowHeight != defaults.WindowHeight || !o.ScreenshotPath.empty()))
        return "--headless has no window: it takes no --fullscreen, --fps, --size or --screenshot";

    if (o.Headless && !o.VerifyLevels)
    {
        if (o.Runs && !o.Autoplay)
            return "--runs needs --autoplay";
        if (o.Runs && o.Level)
            return "--runs plays from the title; it takes no --level";
        if (!o.ShowScreen.empty() && (o.Runs || o.Autoplay || !o.ScriptPath.empty()))
            return "--show plays by itself; it takes no --runs, --autoplay or --script";
        if (!o.Frames && !o.Level && !o.Runs && o.ShowScreen.empty())
            return "--headless needs --level N or --frames N";
        if (!o.AnalyticsLog.empty() && !o.Runs)
            return "--analytics-log needs the whole game (--runs N, or the window)";
        if (o.Autoplay && !o.Level && !o.Runs)
            return "--autoplay needs --level N or --runs N";
    }

    // The files and folders last: nothing is made for a command line refused above.
    if (!o.AssetsDir.empty())
        if (std::string fault = CheckReadableFolder("--assets", o.AssetsDir); !fault.empty())
            return fault;
    if (!o.DataDir.empty())
        if (std::string fault = CheckWritableFolder("--data-dir", o.DataDir); !fault.empty())
            return fault;
    if (!o.ScreenshotsDir.empty())
        if (std::string fault = CheckWritableFolder("--screenshots", o.ScreenshotsDir); !fault.empty())
            return fault;
    if (!o.ScreenshotPath.empty())
        if (std::string fault = CheckOutputFile("--screenshot", o.ScreenshotPath); !fault.empty())
            return fault;
    if (!o.AnalyticsLog.empty())
        if (std::string fault = CheckAppendFile("--analytics-log", o.AnalyticsLog); !fault.empty())
            return fault;
    return {};
}
} // namespace loopway::app
