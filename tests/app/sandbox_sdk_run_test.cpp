// End-to-end: the loopway binary with the sandbox SDK, headless, as a script would run it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Result
{
    int code = -1;
    std::string out; // stdout and stderr together
};

std::filesystem::path Dir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (std::string("loopway-sdk-run-") + info->name() + "-" + std::to_string(::getpid()));
}

Result RunLoopway(const std::string& args)
{
    const std::string command = std::string(LOOPWAY_BINARY) + " --headless --autoplay --assets '" +
                                LOOPWAY_TEST_FIXTURES + "/levels' --data-dir '" + Dir().string() + "' " +
                                args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, pipe))
        r.out += buffer;
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

TEST(SandboxSdkRun, ABrokenScenarioIsOneErrorNamingTheFileAndTheGamePlaysOnTheNullServices)
{
    std::filesystem::remove_all(Dir());
    std::filesystem::create_directories(Dir());
    const std::string scenario = (Dir() / "broken.json").string();
    std::ofstream(scenario) << R"({"purchase": "sometimes"})";
    Result r = RunLoopway("--runs 1 --sdk sandbox --sdk-scenario '" + scenario + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Count(r.out, "[error] SandboxSdk"), 1) << r.out;
    EXPECT_NE(r.out.find(scenario + ": \"purchase\": each outcome must be one of"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("the game runs without the SDK (null services)"), std::string::npos);
    EXPECT_NE(r.out.find("\"won\":1"), std::string::npos) << "the run was played";
    EXPECT_FALSE(std::filesystem::exists(Dir() / "sandbox_store.json")) << "the sandbox never started";
    std::filesystem::remove_all(Dir());
}

TEST(SandboxSdkRun, AnUnknownSdkIsRefusedWithExitCodeTwo)
{
    Result r = RunLoopway("--sdk vendor");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("loopway: option --sdk: bad value 'vendor' (expected sandbox|none)"),
              std::string::npos)
        << r.out;
}

TEST(SandboxSdkRun, ASessionOnTheSandboxPostsTheScoreAndKeepsItInTheSandboxStore)
{
    std::filesystem::remove_all(Dir());
    Result r = RunLoopway("--runs 2 --sdk sandbox");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Count(r.out, "[error] SandboxSdk"), 0) << r.out;
    EXPECT_EQ(Count(r.out, "VELA failed"), 0) << r.out;
    std::ifstream in(Dir() / "sandbox_store.json");
    const std::string store((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(store.find("\"loopway.leaderboard.best_level\": 2"), std::string::npos) << store;
    std::filesystem::remove_all(Dir());
}

TEST(SandboxSdkRun, TheSandboxsScreensAreReachedByName)
{
    // The shipped levels: the ad is taken after a death on level 2, which the fixture levels lack.
    const auto show = [](const std::string& args)
    {
        Result r;
        const std::string command = std::string(LOOPWAY_BINARY) + " --headless " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[1024];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            r.out += buffer;
        const int status = pipe ? pclose(pipe) : -1;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };
    for (const char* screen : {"ad", "purchase", "leaderboard"})
    {
        SCOPED_TRACE(screen);
        Result r = show(std::string("--show ") + screen);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("\"reached\":true"), std::string::npos) << r.out;
    }
    Result none = show("--show purchase --sdk none");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(
        none.out.find("'purchase' should end on a sandbox SDK screen, but the sandbox SDK is not running"),
        std::string::npos)
        << none.out;
}
