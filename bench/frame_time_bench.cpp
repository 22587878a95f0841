// Frame times of the shipped game in its window on SDL's offscreen driver (a software renderer):
// the game is started with LOOPWAY_FRAME_REPORT, which makes its loop time every refresh's work with
// a glFinish before the swap, beside an empty clear + glFinish + swap measured first in the same
// process (platform/sdl/sdl_app.cpp) and again between the game's refreshes (every 50th: under the
// same load as the frames), and count the pixels covered per frame (fill, overdraw included).
// Screens: the title, level 60 and level 100 (a cannon level), at 360×640 and 1080×1920. The
// reported time is the p99 of the game's frames; the counters carry the rest.
//
// For the 2-core figures run the whole suite under `taskset -c 0,1` with LP_NUM_THREADS=2.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The numbers of the report's one JSON line, by key.
std::map<std::string, double> ReadReport(const std::filesystem::path& file)
{
    std::map<std::string, double> values;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line))
        return values;
    for (char& c : line)
        if (c == '{' || c == '}' || c == ',' || c == ':')
            c = ' ';
    std::istringstream words(line);
    std::string key;
    double value = 0;
    while (words >> key >> value)
    {
        if (key.size() >= 2 && key.front() == '"')
            key = key.substr(1, key.size() - 2);
        values[key] = value;
    }
    return values;
}

std::map<std::string, double> RunGame(const std::vector<std::string>& args)
{
    const std::string tag = std::to_string(getpid());
    const std::filesystem::path report = std::filesystem::temp_directory_path() / ("loopway-frames-" + tag);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("loopway-frames-data-" + tag);
    std::filesystem::remove(report);
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LOOPWAY_FRAME_REPORT", report.c_str(), 1);
        std::vector<std::string> all = {LOOPWAY_BINARY, "--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(LOOPWAY_BINARY, argv.data());
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    auto values = ReadReport(report);
    std::filesystem::remove(report);
    std::filesystem::remove_all(data);
    return values;
}

void BM_WindowFrame(benchmark::State& state, std::vector<std::string> screen, const char* size)
{
    std::vector<std::string> args = std::move(screen);
    args.insert(args.end(), {"--size", size, "--frames", "1200", "--seed", "7"});
    for (auto _ : state)
    {
        const auto values = RunGame(args);
        if (!values.count("p99_ms") || values.at("frames") < 10)
        {
            state.SkipWithError("the game wrote no frame report (no GLES 2 context?)");
            return;
        }
        state.SetIterationTime(values.at("p99_ms") / 1000.0);
        for (const char* key : {"mean_ms", "p50_ms", "p99_ms", "empty_mean_ms", "empty_p50_ms",
                                "empty_p99_ms", "fill_pixels", "draws", "triangles", "frames"})
            state.counters[key] = values.at(key);
        state.counters["fill_screens"] =
            values.at("fill_pixels") / (values.at("width") * values.at("height"));
        state.counters["mean_vs_empty"] = values.at("mean_ms") / values.at("empty_mean_ms");
        if (values.count("empty_between_mean_ms") && values.at("empty_between_mean_ms") > 0)
        {
            state.counters["empty_between_mean_ms"] = values.at("empty_between_mean_ms");
            state.counters["mean_vs_empty_between"] =
                values.at("mean_ms") / values.at("empty_between_mean_ms");
        }
    }
}

BENCHMARK_CAPTURE(BM_WindowFrame, title_360x640, std::vector<std::string>{}, "360x640")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, level60_360x640, std::vector<std::string>{"--level", "60"}, "360x640")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, level100_360x640, std::vector<std::string>{"--level", "100"}, "360x640")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, title_1080x1920, std::vector<std::string>{}, "1080x1920")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, level60_1080x1920, std::vector<std::string>{"--level", "60"}, "1080x1920")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, level100_1080x1920, std::vector<std::string>{"--level", "100"}, "1080x1920")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace
