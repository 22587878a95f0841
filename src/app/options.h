#pragma once
// Every command-line option of loopway, parsed in one place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loopway::app
{
struct Options
{
    bool ShowHelp = false;
    bool ShowVersion = false;
    bool Headless = false;
    std::optional<std::uint64_t> Frames; // frame limit
    std::optional<int> Level;            // one-based level number, as players see it
    std::optional<std::uint64_t> Seed;
    double TickRate = 120.0;
    std::string AssetsDir;  // empty: the built-in default
    std::string DataDir;    // empty: the user data directory
    std::string ScriptPath; // headless: scripted touches (press/release times); empty: none
    int WindowWidth = 540;  // window size in screen coordinates, portrait 9:16 by default
    int WindowHeight = 960;
    bool Fullscreen = false;
    bool ShowFps = false;
    std::string ScreenshotPath; // non-empty: run --frames ticks (default 1), save this PNG, exit
    std::string ShowScreen;     // a named screen (--show) the director drives the game to
    std::string ScreenshotsDir; // non-empty: every named screen into this folder as NAME.png
    bool Autoplay = false;      // headless: the bot plays
    bool HumanBot = false;      // headless autoplay: the bot plays with a player's reaction and timing
    std::string PlayersSpec;    // headless --level: comma list of players, one run and report line each
    std::optional<int> Runs;    // headless: play the whole game from the title for N runs
    bool VerifyLevels = false;  // play every shipped level with the bot and report win rates
    std::optional<int> Seeds;   // verifier: runs per level and player (10); --players: seeds from --seed on
    double Threshold = 0.9;     // verifier: lowest acceptable win rate of the perfect bot
    int Jobs = 0;               // verifier: parallel runs; 0: one per core
    std::string PlotPath;       // verifier: non-empty: an SVG of the win rates per level
    std::string LevelsSpec;     // verifier: "A-B" or a list "1,2,11-20"; empty: all
    std::string AnalyticsLog;   // non-empty: append analytics events to this file as JSON lines
    std::string Sdk;            // "sandbox" or "none"; empty: sandbox in the window, none headless
    std::string SdkScenario;    // the sandbox SDK's scenario file; empty: its defaults
};

struct ParseResult
{
    Options Values;
    std::string Error; // empty when the command line was understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
} // namespace loopway::app
