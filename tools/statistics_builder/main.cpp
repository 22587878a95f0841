// loopway_statistics_builder: writes the global per-level statistics file (assets/statistics.json)
// from plays of the game's bot. Every attempt is one `loopway --headless --autoplay` run with its own
// seed; see play_statistics.h for how players and attempts become the figures.

#include "statistics_builder/play_statistics.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that the game runs with this program's own environment.
extern char** environ;

using namespace loopway;
using namespace loopway::statistics_builder;

namespace
{
constexpr const char* HELP = R"(Usage: loopway_statistics_builder [options]

Writes the global per-level statistics file the game shows in its statistics popup. The figures come
from plays of the game's own bot (loopway --headless --autoplay --bot human: the bot with a player's
reaction time, few press lengths and timing noise), NOT from real players: they tell how hard each
level is for that model, and stand in for player figures until real ones exist.

Each level gets P simulated players. A player tries attempt after attempt, each one bot run with a
seed of its own, until it wins or has failed A times. Per level the file holds the share of players
who passed (users_percent_of_total, a fraction) and the average attempts of those who passed
(avg_runs_per_user). Levels no player passed get no row.

Options:
  --loopway BIN        the game executable to run (required unless --plays is given)
  --assets DIR         levels to play (passed on to the game; default: the game's own)
  --levels N           play levels 1 to N (default: as many level_K.json files as DIR holds)
  --bot SKILL          how the bot plays: human (default) or perfect
  --players P          simulated players per level (default 20)
  --give-up-after A    attempts before a player gives up (default 3)
  --seed S             seed of the first attempt; the others follow on (default 1)
  --jobs J             runs at a time (default 4)
  --record FILE        also write every attempt, one JSON line each, to FILE
  --plays FILE         do not run anything: read the attempts recorded in FILE
  --out FILE           write the statistics file to FILE (default: standard output)
  --help               show this help
)";

// An empty string means the option was not given, and levels == 0 means the levels are to be
// counted from the assets folder. The other numbers are usable defaults.
struct Options
{
    std::string loopway;
    std::string assets;
    std::string bot = "human";
    int levels = 0;
    int players = 20;
    int giveUpAfter = 3;
    long long seed = 1;
    int jobs = 4;
    std::string record;
    std::string plays;
    std::string out;
};

// The whole text has to be a decimal number of at least the minimum: "5x" and "" are refused,
// while leading spaces and a sign are accepted as strtoll does. On failure out keeps its value.
bool ParseInt(const char* text, long long minimum, long long& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < minimum)
        return false;
    out = value;
    return true;
}

// Counts up from level_1.json and stops at the first gap: with levels 1, 2 and 4 present the
// result is 2.
int CountLevels(const std::string& assets)
{
    int count = 0;
    while (std::filesystem::exists(std::filesystem::path(assets) /
                                   ("level_" + std::to_string(count + 1) + ".json")))
        ++count;
    return count;
}

/// Runs argv[0] with its arguments as they are (no shell: a path or a bot name with quotes or
/// spaces is one argument) and reads its stdout; the wait status, or -1 when it could not run.
int RunAndRead(const std::vector<std::string>& args, std::string& output)
{
    // The pointers borrow the strings in args, which must stay unchanged until the spawn is done.
    // posix_spawn wants non-const char pointers, hence the cast, and a null pointer to end the
    // list.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order they were added: the write end first becomes its
    // stdout, then both original descriptors are closed, leaving only the copy.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    // The result is an error number rather than -1 with errno. argv[0] is used as a path, with no
    // search through PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end, or the read loop below would never see
    // end of file, even after the game exits.
    close(fds[1]);
    if (spawned != 0)
    {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    // The pipe is drained before waiting for the child: a game that prints more than the pipe
    // holds would block on its write, and waiting first would then hang both. Zero is end of file;
    // an interrupted read is tried again.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;)
    {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // Collects the child so that no zombie stays behind, also when reading broke off early. A
    // signal arriving during the wait only repeats it.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

/// Runs one bot attempt; nullopt (with the fault on stderr) when the game did not report.
std::optional<std::string> RunAttempt(const Options& options, int level, long long seed)
{
    std::vector<std::string> args = {options.loopway,     "--headless", "--autoplay",          "--bot",
                                     options.bot,         "--level",    std::to_string(level), "--seed",
                                     std::to_string(seed)};
    if (!options.assets.empty())
    {
        args.push_back("--assets");
        args.push_back(options.assets);
    }
    std::string output;
    const int status = RunAndRead(args, output);
    // Only a failed launch or wait is caught here. A nonzero exit is not a fault by itself: the
    // report decides, and the exit status is merely shown if the report cannot be parsed, as -1
    // when a signal ended the game.
    if (status < 0)
    {
        std::fprintf(stderr, "loopway_statistics_builder: cannot run %s\n", options.loopway.c_str());
        return std::nullopt;
    }
    // The report is the last line the game prints.
    std::string last;
    // Empty lines are skipped, so trailing blank output does not hide the report. With no output
    // at all, last stays empty and goes to the parser like that.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    std::string fault;
    std::optional<std::string> outcome = ParseRunReport(last, level, fault);
    if (!outcome)
        std::fprintf(stderr, "loopway_statistics_builder: level %d seed %lld (exit status %d): %s\n", level,
                     seed, WIFEXITED(status) ? WEXITSTATUS(status) : -1, fault.c_str());
    return outcome;
}

// Spreads the plays over the worker threads. The unit of work is one player on one level, not one
// attempt, because whether a further attempt is needed depends on how the previous one ended. When
// it returns false, plays may hold only part of the attempts.
bool RecordPlays(const Options& options, std::vector<RecordedPlay>& plays)
{
    struct Task
    {
        int level, player;
    };
    std::vector<Task> tasks;
    for (int level = 1; level <= options.levels; ++level)
        for (int player = 0; player < options.players; ++player)
            tasks.push_back({level, player});

    // The atomic increment gives each index to exactly one worker, so the task list itself,
    // unchanged once the threads start, needs no lock.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    // Captures locals by reference, which holds only because every thread is joined before the
    // function returns.
    auto worker = [&]
    {
        // The failed flag is looked at between tasks, so after a fault the other workers still
        // finish the player they are on and then stop.
        for (std::size_t i = next++; i < tasks.size() && !failed; i = next++)
        {
            const Task task = tasks[i];
            // With seed 1, 20 players and 3 attempts, level 2, player 4, attempt 1 gets 1 + (1 *
            // 20 + 4) * 3 + 1 = 74. A player who wins early leaves the rest of its seeds unused,
            // so nobody else's seeds shift. Changing the number of players or attempts does shift
            // them.
            for (int attempt = 0; attempt < options.giveUpAfter; ++attempt)
            {
                // Every (level, player, attempt) has a seed of its own, so a recording is reproducible.
                const long long seed =
                    options.seed +
                    ((long long)(task.level - 1) * options.players + task.player) * options.giveUpAfter +
                    attempt;
                // Runs without the lock held; otherwise the games would take turns and more jobs
                // would gain nothing.
                std::optional<std::string> outcome = RunAttempt(options, task.level, seed);
                if (!outcome)
                {
                    failed = true;
                    return;
                }
                // Guards plays, which all workers append to; the lock is released at the end of
                // each attempt.
                const std::lock_guard lock(mutex);
                plays.push_back({task.level, task.player, attempt, seed, *outcome});
                if (*outcome == "won")
                    break;
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(options.jobs));
    for (int i = 0; i < options.jobs; ++i)
        threads.emplace_back(worker);
    // From here on only this thread touches plays, so the sort needs no lock.
    for (std::thread& thread : threads)
        thread.join();
    // Workers finish in any order; the recording reads level by level, player by player.
    std::sort(plays.begin(), plays.end(),
              [](const RecordedPlay& a, const RecordedPlay& b)
              { return std::tie(a.level, a.player, a.attempt) < std::tie(b.level, b.player, b.attempt); });
    return !failed;
}

bool ReadPlays(const std::string& path, std::vector<RecordedPlay>& plays)
{
    std::ifstream in(path);
    if (!in)
    {
        std::fprintf(stderr, "loopway_statistics_builder: %s: cannot be read\n", path.c_str());
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        // Blank lines are counted too, so the number in a message matches the line an editor
        // shows.
        ++number;
        if (line.empty())
            continue;
        std::string fault;
        std::optional<RecordedPlay> play = ParseRecordedPlay(line, fault);
        if (!play)
        {
            // One bad line rejects the whole recording rather than producing figures from part of
            // it.
            std::fprintf(stderr, "loopway_statistics_builder: %s:%d: %s\n", path.c_str(), number,
                         fault.c_str());
            return false;
        }
        plays.push_back(*play);
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text)
{
    // An empty path stands for standard output, the default of --out.
    if (path.empty())
    {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check pushes out the buffered text, so a write that fails only then is
    // still reported. A failed open is caught by the same check.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "loopway_statistics_builder: %s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--help")
        {
            std::fputs(HELP, stdout);
            return 0;
        }
        // Apart from --help every option takes a value, so a last argument without one ends here,
        // whether its name is known or not.
        if (i + 1 >= argc)
        {
            std::fprintf(stderr,
                         "loopway_statistics_builder: unknown option or missing value: %s (see --help)\n",
                         name.c_str());
            return 2;
        }
        const char* value = argv[++i];
        long long number = 0;
        // In the chain below ok is assigned only once the name has matched. A bad value makes that
        // condition false, no later name matches, and the final else is reached, so bad values and
        // unknown names share one message.
        bool ok = true;
        if (name == "--loopway")
            options.loopway = value;
        else if (name == "--assets")
            options.assets = value;
        else if (name == "--record")
            options.record = value;
        else if (name == "--plays")
            options.plays = value;
        else if (name == "--out")
            options.out = value;
        else if (name == "--bot" && (ok = std::string(value) == "human" || std::string(value) == "perfect"))
            options.bot = value;
        else if (name == "--levels" && (ok = ParseInt(value, 1, number)))
            options.levels = int(number);
        else if (name == "--players" && (ok = ParseInt(value, 1, number)))
            options.players = int(number);
        else if (name == "--give-up-after" && (ok = ParseInt(value, 1, number)))
            options.giveUpAfter = int(number);
        else if (name == "--seed" && (ok = ParseInt(value, 0, number)))
            options.seed = number;
        else if (name == "--jobs" && (ok = ParseInt(value, 1, number)))
            options.jobs = int(number);
        else
            ok = false;
        if (!ok)
        {
            std::fprintf(stderr, "loopway_statistics_builder: bad option %s %s (see --help)\n", name.c_str(),
                         value);
            return 2;
        }
    }

    std::vector<RecordedPlay> plays;
    // With a recording no game is run, and --loopway, --levels, --players, --seed, --jobs and
    // --record have no effect. --give-up-after still counts, as it is passed to the summary.
    if (!options.plays.empty())
    {
        if (!ReadPlays(options.plays, plays))
            return 1;
    }
    else
    {
        if (options.loopway.empty())
        {
            std::fputs("loopway_statistics_builder: --loopway BIN or --plays FILE is needed (see --help)\n",
                       stderr);
            return 2;
        }
        // Without --assets the count comes from the LOOPWAY_SOURCE_ASSETS folder, while the game
        // is started without the option and picks its own levels.
        if (options.levels == 0)
            options.levels = CountLevels(options.assets.empty() ? LOOPWAY_SOURCE_ASSETS : options.assets);
        if (options.levels == 0)
        {
            std::fputs("loopway_statistics_builder: no level_1.json in the assets\n", stderr);
            return 1;
        }
        if (!RecordPlays(options, plays))
            return 1;
        // Saved before the statistics are worked out, so the attempts are kept even if the final
        // write fails. They are already sorted, so the order does not depend on which worker
        // finished first.
        if (!options.record.empty())
        {
            std::string text;
            for (const RecordedPlay& play : plays)
                text += WriteRecordedPlay(play) + "\n";
            if (!WriteText(options.record, text))
                return 1;
        }
    }
    return WriteText(options.out, WriteStatisticsFile(Summarise(plays, options.giveUpAfter))) ? 0 : 1;
}
