#include "app/verify_levels.h"

#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "level/level_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace loopway::app
{
namespace
{
struct LevelTally
{
    int Runs = 0;
    int Wins = 0;
    int Deaths = 0;
    int Timeouts = 0;
    int Failures = 0; // the child crashed or printed no report
    double Painted = 0;
    double WinSeconds = 0;

    double WinRate() const { return Runs > 0 ? double(Wins) / Runs : 0.0; }
};

struct Job
{
    int Level = 0;
    std::uint64_t Seed = 0;
};

struct Child
{
    pid_t Pid = -1;
    int Fd = -1;
    Job What;
    std::string Output;
};

// Starts `self args…` with stdout and stderr on a pipe; false when the process could not start.
bool Spawn(const std::string& self, const std::vector<std::string>& args, Child& child)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(&child.Pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0)
    {
        close(fds[0]);
        return false;
    }
    child.Fd = fds[0];
    return true;
}

// The path of this very program, so the children are the same build.
std::string SelfPath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("loopway") : path.string();
}

void Record(LevelTally& tally, const Child& child, int status)
{
    ++tally.Runs;
    // The report is the last line that parses as a JSON object.
    nlohmann::json report;
    size_t end = child.Output.size();
    while (end > 0 && report.is_null())
    {
        size_t start = child.Output.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        auto line = child.Output.substr(start, end - start);
        if (!line.empty() && line[0] == '{')
        {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded() && parsed.is_object())
                report = parsed;
        }
        end = start > 0 ? start - 1 : 0;
    }
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exited || !report.is_object() || !report.contains("outcome"))
    {
        ++tally.Failures;
        std::string text = child.Output.substr(0, 400);
        engine::Log::Error("verify-levels", "level " + std::to_string(child.What.Level) + " seed " +
                                                std::to_string(child.What.Seed) + ": the run failed: " + text);
        return;
    }
    const std::string outcome = report["outcome"].get<std::string>();
    tally.Painted += report.value("painted", 0.0);
    if (outcome == "won")
    {
        ++tally.Wins;
        tally.WinSeconds += report.value("seconds", 0.0);
    }
    else if (outcome == "died")
        ++tally.Deaths;
    else
        ++tally.Timeouts;
}
} // namespace

bool ParseLevelList(const std::string& text, int levelCount, std::vector<int>& levels, std::string& error)
{
    levels.clear();
    size_t pos = 0;
    while (pos <= text.size())
    {
        size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Whole numbers only, read without overflow: "7", "3-9".
        auto number = [](std::string_view text, int& out) {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            return ec == std::errc() && end == text.data() + text.size() && !text.empty();
        };
        int a = 0, b = 0;
        const std::size_t dash = part.find('-');
        bool ok = false;
        if (dash == std::string::npos)
        {
            ok = number(part, a);
            b = a;
        }
        else
            ok = number(std::string_view(part).substr(0, dash), a) &&
                 number(std::string_view(part).substr(dash + 1), b);
        if (!ok)
        {
            error = "--levels: '" + part + "' is neither a level number nor a range A-B";
            return false;
        }
        if (a < 1 || b < a || b > levelCount)
        {
            error = "--levels: '" + part + "' is outside 1-" + std::to_string(levelCount);
            return false;
        }
        for (int n = a; n <= b; ++n)
            levels.push_back(n);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return true;
}

int RunVerifyLevels(const Options& options)
{
    if (!options.AssetsDir.empty())
        engine::Resources::SetAssetsDirectory(options.AssetsDir);
    LevelData& data = LevelData::Instance();
    if (!data.IsValid())
        return 1; // level_info's fault is already reported
    std::vector<int> levels;
    std::string error;
    if (!ParseLevelList(options.LevelsSpec.empty() ? "1-" + std::to_string(data.LevelCount()) : options.LevelsSpec,
                        data.LevelCount(), levels, error))
    {
        std::fprintf(stderr, "loopway: %s\n", error.c_str());
        return 2;
    }

    // Children keep their preferences apart from the player's, one folder per slot.
    std::filesystem::path scratch;
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "loopway-verify-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
        {
            std::fprintf(stderr, "loopway: --verify-levels: cannot make a scratch folder: %s\n", std::strerror(errno));
            return 1;
        }
        scratch = pattern;
    }

    const std::uint64_t firstSeed = options.Seed.value_or(0) + 1;
    std::vector<Job> jobs;
    for (int level : levels)
        for (int k = 0; k < options.Seeds; ++k)
            jobs.push_back({level, firstSeed + std::uint64_t(k)});
    int slots = options.Jobs > 0 ? options.Jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    slots = std::min<int>(slots, int(jobs.size()));

    const std::string self = SelfPath();
    std::vector<LevelTally> tallies(size_t(data.LevelCount()) + 1);
    std::vector<Child> running{size_t(slots)};
    size_t next = 0;
    int active = 0;
    const auto started = std::chrono::steady_clock::now();
    char tickRate[32];
    std::snprintf(tickRate, sizeof tickRate, "%g", options.TickRate);

    auto launch = [&](size_t slot) {
        while (next < jobs.size())
        {
            Child& c = running[slot];
            c = Child{};
            c.What = jobs[next++];
            std::vector<std::string> args = {"--headless",
                                             "--autoplay",
                                             "--level",
                                             std::to_string(c.What.Level),
                                             "--seed",
                                             std::to_string(c.What.Seed),
                                             "--tick-rate",
                                             tickRate,
                                             "--data-dir",
                                             (scratch / ("slot-" + std::to_string(slot))).string()};
            if (!options.AssetsDir.empty())
                args.insert(args.end(), {"--assets", options.AssetsDir});
            if (Spawn(self, args, c))
            {
                ++active;
                return;
            }
            ++tallies[size_t(c.What.Level)].Runs;
            ++tallies[size_t(c.What.Level)].Failures;
            engine::Log::Error("verify-levels", "cannot start " + self + ": " + std::strerror(errno));
        }
    };
    for (size_t s = 0; s < running.size(); ++s)
        launch(s);

    std::vector<pollfd> fds;
    while (active > 0)
    {
        fds.clear();
        for (auto& c : running)
            fds.push_back({c.Fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        for (size_t s = 0; s < running.size(); ++s)
        {
            Child& c = running[s];
            if (c.Fd < 0 || !(fds[s].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = read(c.Fd, buffer, sizeof buffer);
            if (n > 0)
            {
                c.Output.append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            close(c.Fd);
            c.Fd = -1;
            int status = 0;
            waitpid(c.Pid, &status, 0);
            --active;
            Record(tallies[size_t(c.What.Level)], c, status);
            launch(s);
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    std::printf("level  win rate  painted  seconds to win  deaths  timeouts  failures\n");
    std::vector<int> below;
    for (int level : levels)
    {
        const LevelTally& t = tallies[size_t(level)];
        char seconds[32] = "-";
        if (t.Wins > 0)
            std::snprintf(seconds, sizeof seconds, "%.1f", t.WinSeconds / t.Wins);
        std::printf("%5d  %3d/%-3d %5.2f  %7.3f  %14s  %6d  %8d  %8d\n", level, t.Wins, t.Runs, t.WinRate(),
                    t.Runs > 0 ? t.Painted / t.Runs : 0.0, seconds, t.Deaths, t.Timeouts, t.Failures);
        if (t.WinRate() < options.Threshold || t.Failures > 0)
            below.push_back(level);
    }
    std::printf("\n%zu levels x %d seeds, %zu runs in %.1f s on %d jobs\n", levels.size(), options.Seeds, jobs.size(),
                elapsed, slots);
    std::printf("stage  levels    mean win rate\n");
    for (size_t i = 0; i < levels.size();)
    {
        const int stage = (levels[i] - 1) / 10;
        double sum = 0;
        int count = 0;
        for (; i < levels.size() && (levels[i] - 1) / 10 == stage; ++i, ++count)
            sum += tallies[size_t(levels[i])].WinRate();
        std::printf("%5d  %3d-%-3d   %13.2f\n", stage + 1, stage * 10 + 1, stage * 10 + 10, sum / count);
    }
    if (below.empty())
    {
        std::printf("every level reaches the win rate %.2f\n", options.Threshold);
        return 0;
    }
    std::string list;
    for (int level : below)
        list += (list.empty() ? "" : ", ") + std::to_string(level);
    std::printf("below the win rate %.2f (or failed): %s\n", options.Threshold, list.c_str());
    return 1;
}
} // namespace loopway::app
