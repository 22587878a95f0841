#include "app/verify_levels.h"

#include "app/test_players.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "game/level_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace loopway::app
{
namespace
{
// What the levels must show, beside the perfect bot's threshold (a command-line value).
constexpr int BLIND_FROM_LEVEL = 6;          // blind players may win the first few levels
constexpr double BLIND_MAX_SHARE = 0.1;      // …and at most one seed in ten after them
constexpr double HUMAN_FIRST_TEN_MIN = 0.85; // mean human win rate of levels 1-10
constexpr int LATE_FROM_LEVEL = 100;         // the late levels' human win rate lies in a band
constexpr double HUMAN_LATE_MIN = 0.25;
constexpr double HUMAN_LATE_MAX = 0.55;
constexpr double HUMAN_FLOOR = 0.1;         // no level is (nearly) lost to everyone
constexpr double DIFFICULT_MARGIN = 0.1;    // a difficult level: this far below its neighbours' mean
constexpr double STAGE_RISE_ALLOWED = 0.05; // a stage of ten may not be easier than the one before

struct PlayerTally
{
    int Runs = 0;
    int Wins = 0;
    int Deaths = 0;
    int Timeouts = 0;
    double Painted = 0;
    double WinSeconds = 0;

    double WinRate() const { return Runs > 0 ? double(Wins) / Runs : 0.0; }
};

struct MissedElement
{
    std::uint64_t Seed = 0;
    std::string Kind;
    double Appeared = 0;
    double Angle = 0;
};

struct LevelTally
{
    std::map<std::string, PlayerTally> Players;
    int Failures = 0; // a child crashed or printed no report for a player
    std::vector<MissedElement> Missed;
    int Elements = 0;

    const PlayerTally& Of(const std::string& name) const
    {
        static const PlayerTally none;
        auto it = Players.find(name);
        return it == Players.end() ? none : it->second;
    }
    /// The blind player (taps, hold) that won most often, and how often; "none" is counted apart.
    std::pair<std::string, int> BestBlind() const
    {
        std::pair<std::string, int> best{"-", 0};
        for (const auto& [name, t] : Players)
            if (name != "perfect" && name != "human" && name != "none" && t.Wins > best.second)
                best = {name, t.Wins};
        return best;
    }
};

// One child plays `Count` seeds of a level, from `FirstSeed` on, each with every player: the level's
// files are read and the program started once for all of them.
struct Job
{
    int Level = 0;
    std::uint64_t FirstSeed = 0;
    int Count = 1;
};

struct Child
{
    pid_t Pid = -1;
    int Fd = -1;
    Job What;
    std::string Pending;  // the start of a line still being written
    std::string Messages; // what it printed besides reports, for a failure's message
    std::map<std::uint64_t, std::set<std::string>> Reported; // players reported, per seed
};

struct Failure
{
    std::string Rule;
    int Level = 0; // 0: the levels as a whole
    std::string Detail;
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
        errno = rc;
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

// One report line of a child: counted for its seed and player, once. The seed it counted for, if any.
std::optional<std::uint64_t> Record(LevelTally& tally, Child& child, const std::string& line)
{
    if (line.empty())
        return std::nullopt;
    if (line[0] != '{')
    {
        if (child.Messages.size() < 2000)
            child.Messages += line + "\n";
        return std::nullopt;
    }
    auto report = nlohmann::json::parse(line, nullptr, false);
    if (report.is_discarded() || !report.is_object() || !report.contains("outcome") ||
        !report.contains("player") || !report["player"].is_string() || !report["outcome"].is_string() ||
        !report.contains("seed") || !report["seed"].is_number_unsigned())
        return std::nullopt;
    const std::uint64_t seed = report["seed"].get<std::uint64_t>();
    if (seed < child.What.FirstSeed || seed - child.What.FirstSeed >= std::uint64_t(child.What.Count))
        return std::nullopt;
    const std::string name = report["player"].get<std::string>();
    if (!child.Reported[seed].insert(name).second)
        return std::nullopt;
    PlayerTally& t = tally.Players[name];
    ++t.Runs;
    const std::string outcome = report["outcome"].get<std::string>();
    t.Painted += report.value("painted", 0.0);
    if (outcome == "won")
    {
        ++t.Wins;
        t.WinSeconds += report.value("seconds", 0.0);
    }
    else if (outcome == "died")
        ++t.Deaths;
    else
        ++t.Timeouts;
    // Elements the runner never met: taken from the perfect bot, who lives longest.
    if (name == "perfect")
    {
        tally.Elements += report.value("elements", 0);
        if (report.contains("missed") && report["missed"].is_array())
            for (const auto& m : report["missed"])
                if (m.is_object())
                    tally.Missed.push_back({seed, m.value("kind", std::string("?")), m.value("appeared", 0.0),
                                            m.value("angle", 0.0)});
    }
    return seed;
}

// How a child ended, for a failure's message.
std::string DescribeEnd(int status)
{
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
               ")";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return "ended abnormally";
}

std::string Rate(const PlayerTally& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", t.Wins, t.Runs);
    return text;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0.0 : sum / double(values.size());
}

// Both bots' win rates per level as an SVG line chart; difficult levels shaded.
bool WritePlot(const std::string& path, const std::vector<int>& levels,
               const std::vector<LevelTally>& tallies, const std::vector<bool>& difficult)
{
    const double W = 1000, H = 380, left = 52, right = 16, top = 34, bottom = 44;
    const double plotW = W - left - right, plotH = H - top - bottom;
    const int first = levels.front(), last = levels.back();
    const double span = std::max(1, last - first);
    auto x = [&](int level) { return left + plotW * (levels.size() == 1 ? 0.5 : (level - first) / span); };
    auto y = [&](double rate) { return top + plotH * (1 - rate); };
    std::string svg;
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\" "
        "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%%\" height=\"100%%\" "
        "fill=\"white\"/>\n",
        W, H, W, H);
    svg += buf;
    const double band = std::max(3.0, plotW / span * 0.8);
    for (int level : levels)
        if (difficult[size_t(level)])
        {
            std::snprintf(buf, sizeof buf,
                          "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#f4c7c3\"/>\n",
                          x(level) - band / 2, top, band, plotH);
            svg += buf;
        }
    for (int k = 0; k <= 4; ++k)
    {
        const double rate = k / 4.0;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%g\" y=\"%.1f\" text-anchor=\"end\">%.2f</text>\n",
                      left, y(rate), W - right, y(rate), left - 6, y(rate) + 4, rate);
        svg += buf;
    }
    for (int level = ((first + 9) / 10) * 10; level <= last; level += 10)
    {
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%g\" text-anchor=\"middle\">%d</text>\n",
                      x(level), H - bottom + 16, level);
        svg += buf;
    }
    std::snprintf(
        buf, sizeof buf,
        "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">level</text>"
        "<text x=\"14\" y=\"%g\" transform=\"rotate(-90 14 %g)\" text-anchor=\"middle\">win rate</text>\n",
        left + plotW / 2, H - 8, top + plotH / 2, top + plotH / 2);
    svg += buf;
    const struct
    {
        const char* player;
        const char* colour;
        const char* label;
    } series[] = {{"perfect", "#1f5fbf", "perfect bot"}, {"human", "#e07b00", "human model"}};
    double legendX = left;
    for (const auto& s : series)
    {
        std::string points;
        for (int level : levels)
        {
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(level),
                          y(tallies[size_t(level)].Of(s.player).WinRate()));
            points += buf;
        }
        svg += std::string("<polyline fill=\"none\" stroke=\"") + s.colour +
               "\" stroke-width=\"2\" points=\"" + points + "\"/>\n";
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%g\" y1=\"16\" x2=\"%g\" y2=\"16\" stroke=\"%s\" stroke-width=\"3\"/>"
                      "<text x=\"%g\" y=\"20\">%s</text>\n",
                      legendX, legendX + 24, s.colour, legendX + 30, s.label);
        svg += buf;
        legendX += 150;
    }
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%g\" y=\"9\" width=\"14\" height=\"14\" fill=\"#f4c7c3\"/><text x=\"%g\" "
                  "y=\"20\">difficult level</text>\n",
                  legendX, legendX + 20);
    svg += buf;
    svg += "</svg>\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return out && (out << svg) && out.flush();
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
        auto number = [](std::string_view digits, int& out)
        {
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
            return ec == std::errc() && end == digits.data() + digits.size() && !digits.empty();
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
    if (!ParseLevelList(options.LevelsSpec.empty() ? "1-" + std::to_string(data.LevelCount())
                                                   : options.LevelsSpec,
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
            std::fprintf(stderr, "loopway: --verify-levels: cannot make a scratch folder: %s\n",
                         std::strerror(errno));
            return 1;
        }
        scratch = pattern;
    }

    std::vector<TestPlayer> players{*ParseTestPlayer("perfect"), *ParseTestPlayer("human")};
    for (const TestPlayer& blind : BlindPlayers())
        players.push_back(blind);
    std::string playerList;
    for (const TestPlayer& p : players)
        playerList += (playerList.empty() ? "" : ",") + p.Name;

    const std::uint64_t firstSeed = options.Seed.value_or(0) + 1;
    const int seeds = options.Seeds.value_or(10);
    int slots = options.Jobs > 0 ? options.Jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    // A child plays a whole level when there are levels enough to keep every slot busy to the end,
    // fewer seeds each when there are not.
    const size_t runs = levels.size() * size_t(seeds);
    const int batch = int(std::clamp<size_t>(runs / (size_t(slots) * 4), 1, size_t(seeds)));
    std::deque<Job> jobs;
    // The late levels take longest: they go first, so no core waits for one at the end.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        for (int k = 0; k < seeds; k += batch)
            jobs.push_back({*level, firstSeed + std::uint64_t(k), std::min(batch, seeds - k)});
    slots = std::min<int>(slots, int(jobs.size()));

    const std::string self = SelfPath();
    std::vector<LevelTally> tallies(size_t(data.LevelCount()) + 1);
    std::vector<Child> running{size_t(slots)};
    size_t finished = 0;
    int active = 0;
    const auto started = std::chrono::steady_clock::now();
    char tickRate[32];
    std::snprintf(tickRate, sizeof tickRate, "%g", options.TickRate);
    const bool terminal = isatty(STDERR_FILENO) != 0;
    double lastProgress = -1;
    auto progress = [&](bool last)
    {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // On a terminal one line kept up to date; in a log a line every few seconds.
        if (!last && elapsed - lastProgress < (terminal ? 0.25 : 5.0))
            return;
        lastProgress = elapsed;
        const double share = runs == 0 ? 1.0 : double(finished) / double(runs);
        char eta[32] = "";
        if (finished > 0 && !last)
            std::snprintf(eta, sizeof eta, ", about %.0f s left", elapsed / share - elapsed);
        std::fprintf(stderr,
                     "%sverify-levels: %zu of %zu level runs (%d players each) on %d jobs, %.0f s%s%s",
                     terminal ? "\r\033[K" : "", finished, runs, int(players.size()), slots, elapsed, eta,
                     terminal && !last ? "" : "\n");
        std::fflush(stderr);
    };
    auto failed = [&](const Job& job, std::uint64_t seed, const std::string& why)
    {
        ++tallies[size_t(job.Level)].Failures;
        engine::Log::Error("verify-levels", "level " + std::to_string(job.Level) + " seed " +
                                                std::to_string(seed) + ": the run failed: " + why);
    };

    auto launch = [&](size_t slot)
    {
        while (!jobs.empty())
        {
            Child& c = running[slot];
            c = Child{};
            c.What = jobs.front();
            jobs.pop_front();
            std::vector<std::string> args = {"--headless",
                                             "--level",
                                             std::to_string(c.What.Level),
                                             "--seed",
                                             std::to_string(c.What.FirstSeed),
                                             "--seeds",
                                             std::to_string(c.What.Count),
                                             "--players",
                                             playerList,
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
            const std::string why = "cannot start " + self + ": " + std::strerror(errno);
            for (int k = 0; k < c.What.Count; ++k)
                failed(c.What, c.What.FirstSeed + std::uint64_t(k), why);
            finished += size_t(c.What.Count);
        }
    };
    // A child's lines as they come: a seed is done once every player reported it.
    auto take = [&](Child& c, const std::string& line)
    {
        const auto seed = Record(tallies[size_t(c.What.Level)], c, line);
        if (seed && c.Reported[*seed].size() == players.size())
        {
            ++finished;
            progress(false);
        }
    };
    // A child that ended: the first seed it left unfinished failed (a crash, a refused level, a
    // report missing); the seeds after that one, not started, go to a new child.
    auto settle = [&](Child& c, int status)
    {
        const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::string printed = c.Messages.substr(0, 400);
        while (!printed.empty() && printed.back() == '\n')
            printed.pop_back();
        std::replace(printed.begin(), printed.end(), '\n', ' ');
        const std::string said = printed.empty() ? "" : "; it printed: " + printed;
        bool failedOne = false;
        for (int k = 0; k < c.What.Count; ++k)
        {
            const std::uint64_t seed = c.What.FirstSeed + std::uint64_t(k);
            const auto it = c.Reported.find(seed);
            const size_t reported = it == c.Reported.end() ? 0 : it->second.size();
            if (reported == players.size())
                continue;
            if (failedOne && reported == 0)
            {
                jobs.push_front({c.What.Level, seed, c.What.Count - k});
                return;
            }
            failed(c.What, seed,
                   DescribeEnd(status) + " after " + std::to_string(reported) + " of " +
                       std::to_string(players.size()) + " players" + said);
            ++finished;
            failedOne = true;
        }
        if (!exited && !failedOne)
            failed(c.What, c.What.FirstSeed + std::uint64_t(c.What.Count - 1),
                   DescribeEnd(status) + " after its last report" + said);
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
            char buffer[65536];
            ssize_t n = read(c.Fd, buffer, sizeof buffer);
            if (n > 0)
            {
                c.Pending.append(buffer, size_t(n));
                size_t start = 0;
                for (size_t end; (end = c.Pending.find('\n', start)) != std::string::npos; start = end + 1)
                    take(c, c.Pending.substr(start, end - start));
                c.Pending.erase(0, start);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (!c.Pending.empty())
                take(c, c.Pending);
            c.Pending.clear();
            close(c.Fd);
            c.Fd = -1;
            int status = 0;
            waitpid(c.Pid, &status, 0);
            --active;
            settle(c, status);
            progress(false);
            launch(s);
        }
    }
    progress(true);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    // The children finish in any order; the elements missed are listed by seed.
    for (LevelTally& t : tallies)
        std::stable_sort(t.Missed.begin(), t.Missed.end(),
                         [](const MissedElement& a, const MissedElement& b) { return a.Seed < b.Seed; });

    // What the levels are made of, from their files.
    std::vector<bool> difficult(size_t(data.LevelCount()) + 1, false);
    std::vector<std::set<std::string>> kinds(size_t(data.LevelCount()) + 1);
    for (int level = 1; level <= data.LevelCount(); ++level)
    {
        difficult[size_t(level)] = data.GetDifficultyForLevel(level - 1) == Gld::Difficulty::Difficult;
        if (const Gld::LevelDefinition* definition = data.GetLevelDefinition(level - 1))
            for (const auto& element : definition->gameElements)
                kinds[size_t(level)].insert(element.item);
    }
    std::set<int> verified(levels.begin(), levels.end());
    auto human = [&](int level) { return tallies[size_t(level)].Of("human").WinRate(); };

    std::printf("level  kind       perfect  human   painted  no input  best blind      missed\n");
    for (int level : levels)
    {
        const LevelTally& t = tallies[size_t(level)];
        const auto [blindName, blindWins] = t.BestBlind();
        char blind[48];
        std::snprintf(blind, sizeof blind, "%d %s", blindWins, blindWins > 0 ? blindName.c_str() : "");
        std::printf("%5d  %-9s  %7s  %5s   %7.3f  %8d  %-14s  %d/%d\n", level,
                    difficult[size_t(level)] ? "difficult" : "normal", Rate(t.Of("perfect")).c_str(),
                    Rate(t.Of("human")).c_str(),
                    t.Of("perfect").Runs > 0 ? t.Of("perfect").Painted / t.Of("perfect").Runs : 0.0,
                    t.Of("none").Wins, blind, int(t.Missed.size()), t.Elements);
    }
    std::printf("\n%zu levels x %d seeds x %zu players, %zu runs in %.1f s on %d jobs\n", levels.size(),
                seeds, players.size(), runs * players.size(), elapsed, slots);
    std::printf("levels   perfect  human  blind wins\n");
    std::vector<std::pair<int, double>> stageMeans; // first level of the stage, human mean
    for (size_t i = 0; i < levels.size();)
    {
        const int stage = (levels[i] - 1) / 10;
        std::vector<double> perfect, humans;
        int blindWins = 0, blindRuns = 0;
        for (; i < levels.size() && (levels[i] - 1) / 10 == stage; ++i)
        {
            const LevelTally& t = tallies[size_t(levels[i])];
            perfect.push_back(t.Of("perfect").WinRate());
            humans.push_back(t.Of("human").WinRate());
            for (const auto& [name, p] : t.Players)
                if (name != "perfect" && name != "human")
                {
                    blindWins += p.Wins;
                    blindRuns += p.Runs;
                }
        }
        std::printf("%3d-%-3d  %7.2f  %5.2f  %d/%d\n", stage * 10 + 1, stage * 10 + 10, Mean(perfect),
                    Mean(humans), blindWins, blindRuns);
        stageMeans.push_back({stage * 10 + 1, Mean(humans)});
    }

    // The rules, each broken one a row of the failure table.
    std::vector<Failure> failures;
    auto fail = [&](const char* rule, int level, const std::string& detail) {
        failures.push_back({rule, level, detail});
    };
    char text[256];
    const int blindAllowed = int(std::floor(seeds * BLIND_MAX_SHARE + 1e-9));
    std::set<std::string> known;
    for (int level = 1; level <= data.LevelCount(); ++level)
    {
        const bool checked = verified.count(level) > 0;
        const LevelTally& t = tallies[size_t(level)];
        if (checked && t.Failures > 0)
        {
            std::snprintf(text, sizeof text, "%d of %d runs crashed or did not report", t.Failures, seeds);
            fail("every run reports", level, text);
        }
        if (checked && t.Of("none").Wins > 0)
        {
            std::snprintf(text, sizeof text, "won without a touch on %d of %d seeds", t.Of("none").Wins,
                          t.Of("none").Runs);
            fail("no input never wins", level, text);
        }
        if (checked && level >= BLIND_FROM_LEVEL)
            for (const auto& [name, p] : t.Players)
                if (name != "perfect" && name != "human" && name != "none" && p.Wins > blindAllowed)
                {
                    std::snprintf(text, sizeof text, "%s won %d of %d seeds (at most %d)", name.c_str(),
                                  p.Wins, p.Runs, blindAllowed);
                    fail("blind play rarely wins", level, text);
                }
        if (checked && !t.Missed.empty())
        {
            std::string list;
            for (size_t m = 0; m < t.Missed.size() && m < 4; ++m)
            {
                std::snprintf(text, sizeof text, "%s%s seed %llu at %.2f s, %.0f deg", m ? "; " : "",
                              t.Missed[m].Kind.c_str(), (unsigned long long)t.Missed[m].Seed,
                              t.Missed[m].Appeared, t.Missed[m].Angle);
                list += text;
            }
            if (t.Missed.size() > 4)
                list += "; " + std::to_string(t.Missed.size() - 4) + " more";
            fail("every element is met", level, list);
        }
        if (checked && t.Of("perfect").WinRate() < options.Threshold)
        {
            std::snprintf(text, sizeof text, "perfect bot won %s, below %.2f", Rate(t.Of("perfect")).c_str(),
                          options.Threshold);
            fail("the perfect bot wins", level, text);
        }
        if (checked && t.Of("human").Runs > 0 && human(level) < HUMAN_FLOOR)
        {
            std::snprintf(text, sizeof text, "human model won %s, below %.2f", Rate(t.Of("human")).c_str(),
                          HUMAN_FLOOR);
            fail("no level is lost to everyone", level, text);
        }
        const bool before = verified.count(level - 1) > 0, after = verified.count(level + 1) > 0;
        if (checked && difficult[size_t(level)] && before && after)
        {
            const double a = human(level - 1), b = human(level + 1), d = human(level);
            if (d >= a || d >= b || d > (a + b) / 2 - DIFFICULT_MARGIN)
            {
                std::snprintf(text, sizeof text,
                              "human %.2f beside %.2f and %.2f (wants below both, %.2f under their mean)", d,
                              a, b, DIFFICULT_MARGIN);
                fail("a difficult level is harder", level, text);
            }
        }
        // A kind of element comes first on its own, on a level easier than the ones around it.
        std::vector<std::string> fresh;
        for (const std::string& kind : kinds[size_t(level)])
            if (!known.count(kind))
                fresh.push_back(kind);
        if (!fresh.empty() && checked)
        {
            std::string names;
            for (const std::string& kind : fresh)
                names += (names.empty() ? "" : ", ") + kind;
            std::vector<double> around;
            if (before)
                around.push_back(human(level - 1));
            if (after)
                around.push_back(human(level + 1));
            if (fresh.size() > 1)
                fail("a new kind comes alone", level, "brings " + names + " at once");
            else if (difficult[size_t(level)])
                fail("a new kind comes alone", level, "brings " + names + " on a difficult level");
            else if (!around.empty() && human(level) < Mean(around))
            {
                std::snprintf(text, sizeof text, "brings %s; human %.2f, its neighbours %.2f", names.c_str(),
                              human(level), Mean(around));
                fail("a new kind comes on an easier level", level, text);
            }
        }
        for (const std::string& kind : kinds[size_t(level)])
            known.insert(kind);
    }
    std::vector<double> firstTen, late;
    for (int level : levels)
    {
        if (level <= 10)
            firstTen.push_back(human(level));
        if (level >= LATE_FROM_LEVEL)
            late.push_back(human(level));
    }
    if (!firstTen.empty() && Mean(firstTen) < HUMAN_FIRST_TEN_MIN)
    {
        std::snprintf(text, sizeof text, "human mean %.2f on levels 1-10, wants %.2f or more", Mean(firstTen),
                      HUMAN_FIRST_TEN_MIN);
        fail("the first levels are easy", 0, text);
    }
    if (!late.empty() && (Mean(late) < HUMAN_LATE_MIN || Mean(late) > HUMAN_LATE_MAX))
    {
        std::snprintf(text, sizeof text, "human mean %.2f on levels %d-%d, wants %.2f-%.2f", Mean(late),
                      LATE_FROM_LEVEL, data.LevelCount(), HUMAN_LATE_MIN, HUMAN_LATE_MAX);
        fail("the last levels are hard", 0, text);
    }
    for (size_t i = 1; i < stageMeans.size(); ++i)
        if (stageMeans[i].first == stageMeans[i - 1].first + 10 &&
            stageMeans[i].second > stageMeans[i - 1].second + STAGE_RISE_ALLOWED)
        {
            std::snprintf(text, sizeof text, "human mean %.2f on levels %d-%d after %.2f on %d-%d",
                          stageMeans[i].second, stageMeans[i].first, stageMeans[i].first + 9,
                          stageMeans[i - 1].second, stageMeans[i - 1].first, stageMeans[i - 1].first + 9);
            fail("the levels get harder", stageMeans[i].first, text);
        }

    if (!options.PlotPath.empty())
    {
        if (WritePlot(options.PlotPath, levels, tallies, difficult))
            std::printf("plot written to %s\n", options.PlotPath.c_str());
        else
        {
            std::snprintf(text, sizeof text, "cannot write %s", options.PlotPath.c_str());
            fail("the plot is written", 0, text);
        }
    }
    if (failures.empty())
    {
        std::printf("every rule holds\n");
        return 0;
    }
    std::printf("\n%zu rules broken:\n%-36s  %5s  %s\n", failures.size(), "rule", "level", "what");
    for (const Failure& f : failures)
        std::printf("%-36s  %5s  %s\n", f.Rule.c_str(), f.Level > 0 ? std::to_string(f.Level).c_str() : "all",
                    f.Detail.c_str());
    return 1;
}
} // namespace loopway::app
