#pragma once
// Runs the built loopway binary as a script or a player would, and tells its own exit code apart
// from a sanitizer's: the child's ASan and UBSan report with exit code 86 (unless the caller's
// environment chose one), so an expected failure (1, 2) can never be a memory error in disguise.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace loopway::testing
{
/// The exit code a sanitizer report ends the child with.
inline constexpr int SANITIZER_EXIT_CODE = 86;

struct ProcessResult
{
    int Code = -1;      // the exit code; -1 when the child did not exit (a signal)
    std::string Output; // stdout, and stderr when asked for
};

/// `ASAN_OPTIONS=...` and `UBSAN_OPTIONS=...` for the child's command line: the caller's own
/// options, with an exit code (and, for UBSan, a stop at the first error) added when missing.
inline std::string SanitizerEnvironment()
{
    auto with = [](const char* name, const std::string& extra)
    {
        const char* current = std::getenv(name);
        std::string value = current ? current : "";
        if (value.find("exitcode=") == std::string::npos)
            value += (value.empty() ? "" : ":") + ("exitcode=" + std::to_string(SANITIZER_EXIT_CODE));
        if (!extra.empty() && value.find(extra.substr(0, extra.find('=') + 1)) == std::string::npos)
            value += ":" + extra;
        return std::string(name) + "='" + value + "' ";
    };
    return with("ASAN_OPTIONS", "") + with("UBSAN_OPTIONS", "halt_on_error=1");
}

/// Runs `loopway ARGS` through the shell (ARGS quoted by the caller); stderr joins the output when
/// `withStderr`. `environment` ("NAME=value ...") goes before the command.
inline ProcessResult RunLoopwayProcess(const std::string& args, bool withStderr = true,
                                       const std::string& environment = "")
{
    std::string command = SanitizerEnvironment() + environment + " '" + std::string(LOOPWAY_BINARY) + "' " +
                          args + (withStderr ? " 2>&1" : " 2>/dev/null");
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.Output += buffer;
    const int status = pclose(pipe);
    result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// A fresh folder of this test's own (tests run in parallel processes), removed when it goes.
class ScratchFolder
{
  public:
    explicit ScratchFolder(const std::string& tag)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("loopway-" + tag + "-" + (info ? std::string(info->name()) : "x") + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

  private:
    std::filesystem::path mPath;
};
} // namespace loopway::testing
