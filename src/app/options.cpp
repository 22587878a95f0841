#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>

namespace loopway::app
{
namespace
{
struct OptionSpec
{
    const char* Name;
    const char* Argument; // nullptr for a flag
    const char* Help;
    std::function<bool(Options&, const std::string&)> Apply;
    const char* Expected = nullptr; // what a good value looks like, for the message on a bad one
};

// Longer than any run anybody waits for (over nine days at 120 ticks a second), short of a hang.
constexpr std::uint64_t MAX_FRAMES = 100'000'000;

bool ParseUInt(const std::string& text, std::uint64_t& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A plain decimal number: no spaces, no hexadecimal, no "inf" or "nan" (the ranges refuse those).
bool ParseDouble(const std::string& text, double& out)
{
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// "WxH", both sides within what a window can be.
bool ParseSize(const std::string& text, int& width, int& height)
{
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    std::uint64_t w = 0, h = 0;
    if (!ParseUInt(text.substr(0, x), w) || !ParseUInt(text.substr(x + 1), h))
        return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

const std::vector<OptionSpec>& Specs()
{
    static const std::vector<OptionSpec> specs = {
        {"--help", nullptr, "show this help",
         [](Options& o, const std::string&) { return o.ShowHelp = true; }},
        {"--version", nullptr, "print the version",
         [](Options& o, const std::string&) { return o.ShowVersion = true; }},
        {"--headless", nullptr, "run without a window and print a JSON report",
         [](Options& o, const std::string&) { return o.Headless = true; }},
        {"--frames", "F", "stop after F frames",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n) || n < 1 || n > MAX_FRAMES)
                 return false;
             o.Frames = n;
             return true;
         },
         "a whole number from 1 to 100000000"},
        {"--seed", "S", "seed the random generator (reproducible runs)",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n))
                 return false;
             o.Seed = n;
             return true;
         },
         "a whole number from 0 to 18446744073709551615"},
        {"--tick-rate", "HZ", "simulation ticks per second (default 120)",
         [](Options& o, const std::string& v)
         { return ParseDouble(v, o.TickRate) && o.TickRate >= 10 && o.TickRate <= 1000; },
         "a number from 10 to 1000"},
        {"--assets", "DIR", "read levels and option sets from DIR",
         [](Options& o, const std::string& v) { return !(o.AssetsDir = v).empty(); }},
        {"--level", "N", "play level N (1 is the first level); the window stores nothing of such a run",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n) || n < 1 || n > 100000)
                 return false;
             o.Level = int(n);
             return true;
         },
         "a whole number from 1 to 100000"},
        {"--script", "FILE", "headless: press and release the touch at the times listed in FILE",
         [](Options& o, const std::string& v) { return !(o.ScriptPath = v).empty(); }},
        {"--data-dir", "DIR", "keep saved progress in DIR instead of the user data directory",
         [](Options& o, const std::string& v) { return !(o.DataDir = v).empty(); }},
        {"--analytics-log", "FILE", "append every analytics event to FILE as one JSON line",
         [](Options& o, const std::string& v) { return !(o.AnalyticsLog = v).empty(); }},
        {"--sdk", "sandbox|none",
         "the publisher SDK: the local sandbox (window default) or none (headless default)",
         [](Options& o, const std::string& v)
         {
             if (v != "sandbox" && v != "none")
                 return false;
             o.Sdk = v;
             return true;
         }},
        {"--sdk-scenario", "FILE", "the sandbox SDK's answers, chosen ahead (JSON, see README)",
         [](Options& o, const std::string& v) { return !(o.SdkScenario = v).empty(); }},
        {"--size", "WxH", "window size in screen coordinates, 16 to 16384 each (default 540x960)",
         [](Options& o, const std::string& v) { return ParseSize(v, o.WindowWidth, o.WindowHeight); },
         "WIDTHxHEIGHT, each a whole number from 16 to 16384"},
        {"--fullscreen", nullptr, "fill the screen",
         [](Options& o, const std::string&) { return o.Fullscreen = true; }},
        {"--fps", nullptr, "show display refreshes and simulation ticks per second",
         [](Options& o, const std::string&) { return o.ShowFps = true; }},
        {"--screenshot", "FILE",
         "run --frames ticks (default 1), or to the --show screen, without pacing; save the picture as a "
         "PNG, exit",
         [](Options& o, const std::string& v) { return !(o.ScreenshotPath = v).empty(); }},
        {"--show", "NAME",
         "with --screenshot or --headless: play to a named screen first (see --screenshots)",
         [](Options& o, const std::string& v) { return !(o.ShowScreen = v).empty(); }},
        {"--screenshots", "DIR",
         "save every named screen into DIR as NAME.png, each from a fresh game, and exit",
         [](Options& o, const std::string& v) { return !(o.ScreenshotsDir = v).empty(); }},
        {"--autoplay", nullptr, "headless: the bot plays the level",
         [](Options& o, const std::string&) { return o.Autoplay = true; }},
        {"--bot", "SKILL", "headless with --autoplay: how the bot plays, perfect (default) or human",
         [](Options& o, const std::string& v)
         {
             if (v != "perfect" && v != "human")
                 return false;
             o.HumanBot = v == "human";
             return true;
         }},
        {"--players", "LIST",
         "headless with --level: play the level once per player, each from a fresh start (perfect, human, "
         "none, hold, tapT)",
         [](Options& o, const std::string& v) { return !(o.PlayersSpec = v).empty(); }},
        {"--runs", "N", "headless with --autoplay: start at the title and play N runs as a player would",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n) || n < 1 || n > 100000)
                 return false;
             o.Runs = int(n);
             return true;
         },
         "a whole number from 1 to 100000"},
        {"--verify-levels", nullptr, "play every level with the bot on every core and report win rates",
         [](Options& o, const std::string&) { return o.VerifyLevels = true; }},
        {"--seeds", "K",
         "verifier: runs per level and player, seeds 1 to K (default 10); with --players: K seeds from "
         "--seed on",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n) || n < 1 || n > 10000)
                 return false;
             o.Seeds = int(n);
             return true;
         },
         "a whole number from 1 to 10000"},
        {"--threshold", "T",
         "verifier: fail when the perfect bot's win rate on a level is below T, 0 to 1 (default 0.9)",
         [](Options& o, const std::string& v)
         { return ParseDouble(v, o.Threshold) && o.Threshold >= 0 && o.Threshold <= 1; },
         "a number from 0 to 1"},
        {"--jobs", "J", "verifier: runs at once (default: one per core)",
         [](Options& o, const std::string& v)
         {
             std::uint64_t n;
             if (!ParseUInt(v, n) || n < 1 || n > 1024)
                 return false;
             o.Jobs = int(n);
             return true;
         },
         "a whole number from 1 to 1024"},
        {"--plot", "FILE", "verifier: also draw both bots' win rates per level into FILE (SVG)",
         [](Options& o, const std::string& v) { return !(o.PlotPath = v).empty(); }},
        {"--levels", "A-B", "verifier: only these levels (a range, or a list such as 1,2,11-20)",
         [](Options& o, const std::string& v) { return !(o.LevelsSpec = v).empty(); }},
    };
    return specs;
}
} // namespace

ParseResult ParseOptions(const std::vector<std::string>& args)
{
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0)
        {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (auto& s : Specs())
            if (name == s.Name)
                spec = &s;
        if (!spec)
        {
            result.Error = "unknown option '" + args[i] + "' (see --help)";
            return result;
        }
        if (spec->Argument && !inlineValue)
        {
            if (i + 1 >= args.size())
            {
                result.Error = "option " + name + " needs a value " + spec->Argument;
                return result;
            }
            value = args[++i];
        }
        if (!spec->Apply(result.Values, value))
        {
            result.Error = "option " + name + ": bad value '" + value + "'";
            if (spec->Expected)
                result.Error += std::string(" (expected ") + spec->Expected + ")";
            else if (spec->Argument)
                result.Error += std::string(" (expected ") + spec->Argument + ")";
            return result;
        }
    }
    return result;
}

std::string HelpText()
{
    std::string text = "Usage: loopway [options]\n\nOptions:\n";
    for (auto& s : Specs())
    {
        std::string left = std::string("  ") + s.Name + (s.Argument ? std::string(" ") + s.Argument : "");
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + s.Help + "\n";
    }
    text += "\nExit status: 0 done; 1 the run failed (a level or file it needed, a write); 2 a command line\n"
            "that cannot run (a value out of range, a file or folder it cannot use); 3 no window.\n";
    return text;
}
} // namespace loopway::app
