// loopway: parse the command line, pick a backend, run.

#include "app/desktop_game.h"
#include "app/desktop_run.h"
#include "app/headless_run.h"
#include "app/option_checks.h"
#include "app/options.h"
#include "app/screenshot_director.h"
#include "app/verify_levels.h"

#include "engine/io/resources.h"
#include "game/level_data.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace loopway::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.Error.empty())
    {
        std::fprintf(stderr, "loopway: %s\n", parsed.Error.c_str());
        return 2;
    }
    const Options& options = parsed.Values;
    if (options.ShowHelp)
    {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.ShowVersion)
    {
        std::printf("loopway %s\n", LOOPWAY_VERSION);
        return 0;
    }
    if (!options.ShowScreen.empty() && !FindShotScreen(options.ShowScreen))
    {
        std::fprintf(stderr, "loopway: --show %s: no such screen (one of: %s)\n", options.ShowScreen.c_str(),
                     ShotScreenNames().c_str());
        return 2;
    }
    if (!options.ShowScreen.empty() && !options.Headless && options.ScreenshotPath.empty())
    {
        std::fputs("loopway: --show needs --screenshot FILE (or --headless)\n", stderr);
        return 2;
    }
    if (!options.ScreenshotsDir.empty() &&
        (options.Headless || !options.ShowScreen.empty() || !options.ScreenshotPath.empty()))
    {
        std::fputs(
            "loopway: --screenshots takes every screen in a window; it goes with no --headless, --show or "
            "--screenshot\n",
            stderr);
        return 2;
    }
    if (std::string fault = FindOptionFault(options); !fault.empty())
    {
        std::fprintf(stderr, "loopway: %s\n", fault.c_str());
        return 2;
    }
    // A level beyond the list is a fault of the command line, found before a window opens.
    if (options.Level && !options.VerifyLevels)
    {
        if (!options.AssetsDir.empty())
            loopway::engine::Resources::SetAssetsDirectory(options.AssetsDir);
        loopway::LevelData& levels = loopway::LevelData::Instance();
        if (!levels.IsValid())
            return 1; // level_info's fault is already reported
        if (*options.Level > levels.LevelCount())
        {
            std::fprintf(stderr, "loopway: --level %d: there are %d levels\n", *options.Level,
                         levels.LevelCount());
            return 2;
        }
    }
    if (options.VerifyLevels)
        return RunVerifyLevels(options);
    if (options.Headless)
        return RunHeadless(options);
    DesktopGame game(options);
    return RunDesktop(options, game);
}
