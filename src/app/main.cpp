// loopway: parse the command line, pick a backend, run.

#include "app/desktop_run.h"
#include "app/desktop_game.h"
#include "app/headless_run.h"
#include "app/options.h"
#include "app/verify_levels.h"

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
    if (options.VerifyLevels)
        return RunVerifyLevels(options);
    if (options.Headless)
        return RunHeadless(options);
    return RunDesktop(options, GameHooks(options));
}
