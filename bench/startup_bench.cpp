// Start-up: from the moment a process is started to the moment its first picture is handed to the
// display, for the game (its title screen) and, in the same run, for a process that only opens an
// empty SDL window with an OpenGL ES 2 context, clears it and swaps (the floor no game can beat).
// Both run with SDL's offscreen driver. The game reports its first swap through
// LOOPWAY_FIRST_FRAME_FILE (platform/sdl/sdl_app.cpp); the empty window is this very binary,
// started again with LOOPWAY_BENCH_EMPTY_WINDOW set (handled before main, below).

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WriteNow(const char* path)
{
    if (std::FILE* file = std::fopen(path, "w"))
    {
        std::fprintf(file, "%lld\n", NowNs());
        std::fclose(file);
    }
}

// The empty window: what SdlWindow::Create asks for, one clear, one swap.
[[noreturn]] void RunEmptyWindow()
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context)
    {
        glClearColor(0.1f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (const char* path = std::getenv("LOOPWAY_FIRST_FRAME_FILE"))
            WriteNow(path);
    }
    std::_Exit(context ? 0 : 1);
}

const bool EMPTY_WINDOW_MODE = []
{
    if (std::getenv("LOOPWAY_BENCH_EMPTY_WINDOW"))
        RunEmptyWindow();
    return false;
}();

// Starts program with args and the extra environment; the nanoseconds from just before the fork
// to the first swap the child reported, or a negative value when it reported none.
double StartToFirstFrameMs(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           double* exitMs = nullptr)
{
    const std::filesystem::path report =
        std::filesystem::temp_directory_path() / ("loopway-first-frame-" + std::to_string(getpid()));
    std::filesystem::remove(report);
    const long long start = NowNs();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LOOPWAY_FIRST_FRAME_FILE", report.c_str(), 1);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (exitMs)
        *exitMs = double(NowNs() - start) / 1e6;
    long long presented = -1;
    if (std::ifstream in(report); in)
        in >> presented;
    std::filesystem::remove(report);
    return presented < 0 ? -1.0 : double(presented - start) / 1e6;
}

void Measure(benchmark::State& state, const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::string>>& env)
{
    for (auto _ : state)
    {
        const double ms = StartToFirstFrameMs(program, args, env);
        if (ms < 0)
        {
            state.SkipWithError("no first frame reported (no GLES 2 context?)");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

std::string Scratch(const char* what)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string("loopway-startup-") + what + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_StartupEmptyWindow(benchmark::State& state)
{
    Measure(state, "/proc/self/exe", {}, {{"LOOPWAY_BENCH_EMPTY_WINDOW", "1"}});
}
BENCHMARK(BM_StartupEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The title: 0 a first start ever (no sound cache, and the GL driver's shader cache, which lives in
// the same cache folder, empty too), 1 the sounds not cached but the driver's shaders are, 2 every
// later start (both cached).
void BM_StartupTitle(benchmark::State& state)
{
    const int warm = int(state.range(0));
    const std::string data = Scratch("data"), cache = Scratch("cache");
    const std::vector<std::string> args = {"--frames", "2", "--data-dir", data};
    // One run long enough to fill both caches.
    StartToFirstFrameMs(LOOPWAY_BINARY, {"--frames", "240", "--data-dir", data}, {{"XDG_CACHE_HOME", cache}});
    double exitSum = 0;
    int runs = 0;
    for (auto _ : state)
    {
        if (warm == 0)
            std::filesystem::remove_all(cache);
        else if (warm == 1)
            std::filesystem::remove_all(std::filesystem::path(cache) / "loopway");
        double exitMs = 0;
        const double ms = StartToFirstFrameMs(LOOPWAY_BINARY, args, {{"XDG_CACHE_HOME", cache}}, &exitMs);
        if (ms < 0)
        {
            state.SkipWithError("the game reported no first frame (no GLES 2 context?)");
            break;
        }
        exitSum += exitMs;
        ++runs;
        state.SetIterationTime(ms / 1000.0);
    }
    // Start to exit after two ticks: the quit does not wait for the sounds being made.
    state.counters["exit_ms"] = runs ? exitSum / runs : 0;
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(cache);
}
BENCHMARK(BM_StartupTitle)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("warm")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A quit (SIGTERM, which SDL turns into a quit event) D ms after the first frame, caches warm: the
// milliseconds from the signal to the process's end. From tick 4 on the audio device is looked for
// on a worker; a quit then must not wait for it. LOOPWAY_BENCH_GAME names another game binary to
// measure instead (an A/B against an older build in the same run).
void BM_StartupQuit(benchmark::State& state)
{
    const char* other = std::getenv("LOOPWAY_BENCH_GAME");
    const std::string game = other && *other ? other : LOOPWAY_BINARY;
    const std::string data = Scratch("data"), cache = Scratch("cache");
    const std::filesystem::path report = std::filesystem::path(data) / "first-frame";
    StartToFirstFrameMs(game, {"--frames", "240", "--data-dir", data}, {{"XDG_CACHE_HOME", cache}});
    double slowest = 0;
    for (auto _ : state)
    {
        std::filesystem::remove(report);
        const pid_t child = fork();
        if (child == 0)
        {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("LOOPWAY_FIRST_FRAME_FILE", report.c_str(), 1);
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            execl(game.c_str(), game.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        // The report is written whole after the swap; a number in it means the frame is out.
        long long presented = -1;
        while (presented < 0 && waitpid(child, nullptr, WNOHANG) == 0)
        {
            if (std::ifstream in(report); in)
                in >> presented;
            if (presented < 0)
                usleep(500);
        }
        if (presented < 0)
        {
            state.SkipWithError("the game reported no first frame (no GLES 2 context?)");
            break;
        }
        usleep(useconds_t(state.range(0) * 1000));
        const long long signalled = NowNs();
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        const double ms = double(NowNs() - signalled) / 1e6;
        slowest = std::max(slowest, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["max_ms"] = slowest;
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(cache);
}
BENCHMARK(BM_StartupQuit)
    ->Arg(25)
    ->Arg(50)
    ->Arg(75)
    ->ArgName("after_first_frame_ms")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
} // namespace
