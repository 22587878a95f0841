// End-to-end: the level verifier of the loopway binary.

#include <gtest/gtest.h>

#include "app/loopway_process.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{
struct Result
{
    int code = -1;
    std::string out;
};

Result Verify(const std::string& args)
{
    std::string command = loopway::testing::SanitizerEnvironment() + std::string(LOOPWAY_BINARY) + " --verify-levels " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        r.out += buffer;
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
} // namespace

TEST(VerifyLevels, PlaysASampleOfTheShippedLevelsAndReports)
{
    Result r = Verify("--levels 1,2,11 --seeds 2 --jobs 4");
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* line : {"\n    1  ", "\n    2  ", "\n   11  ", "3 levels x 2 seeds, 6 runs",
                             "every level reaches the win rate 0.20"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // The stage means: the first stage holds levels 1 and 2, the second level 11.
    EXPECT_NE(r.out.find("    1    1-10 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    2   11-20 "), std::string::npos) << r.out;
}

TEST(VerifyLevels, ABadLevelListIsOneClearError)
{
    for (const char* spec : {"0", "5-3", "1-100000", "a", "1,", "1-2x", "99999999999", "-3", "1--2", " 4", "+4"})
    {
        Result r = Verify(std::string("--levels '") + spec + "'");
        EXPECT_EQ(r.code, 2) << spec << "\n" << r.out;
        EXPECT_NE(r.out.find("--levels: '"), std::string::npos) << spec << "\n" << r.out;
        EXPECT_EQ(r.out.find("level  win rate"), std::string::npos) << spec;
    }
}
