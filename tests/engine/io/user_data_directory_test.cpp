/*
 * Checks how the user data folder is chosen, from an override or from the environment, and how
 * Ensure creates it or reports failure. Environment variables, the override and the log sink
 * belong to the whole process, so a value left behind would change later tests. ScopedEnv restores
 * the variables by scope; the other two are set back by hand.
 */
#include "engine/core/log.h"
#include "engine/io/test_temp_directory.h"
#include "engine/io/user_data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using loopway::engine::Log;
using loopway::engine::LogLevel;
using loopway::engine::UserDataDirectory;

namespace
{
// Sets or clears an environment variable for one scope.
class ScopedEnv
{
  public:
    // A null value unsets the variable, which differs from setting it to "". Only the name's
    // pointer is kept, so the name must outlive this object; literals do.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        // Copied before the change below, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            mOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again, not left as an empty string.
    ~ScopedEnv() { mOld ? setenv(mName, mOld->c_str(), 1) : unsetenv(mName); }

  private:
    const char* mName;
    std::optional<std::string> mOld;
};
} // namespace

TEST(UserDataDirectory, FollowsTheXdgRules)
{
    struct Case
    {
        const char* Xdg;
        const char* Home;
        std::optional<std::filesystem::path> Expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share
    // under HOME. With neither variable there is no path at all.
    const Case cases[] = {
        {"/data/xdg", "/home/p", std::filesystem::path("/data/xdg/loopway")},
        {nullptr, "/home/p", std::filesystem::path("/home/p/.local/share/loopway")},
        {"", "/home/p", std::filesystem::path("/home/p/.local/share/loopway")},
        {"relative/xdg", "/home/p", std::filesystem::path("/home/p/.local/share/loopway")},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases)
    {
        ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(UserDataDirectory::Path(), c.Expected) << (c.Xdg ? c.Xdg : "(unset)");
    }
}

TEST(UserDataDirectory, AnOverrideWinsAndEnsureCreatesIt)
{
    loopway::test::TempDirectory temp;
    // None of these three levels exists yet, so Ensure has to create the parents too.
    auto wanted = temp / "a" / "b" / "loopway";
    UserDataDirectory::SetOverride(wanted);
    EXPECT_EQ(UserDataDirectory::Path(), wanted);
    EXPECT_EQ(UserDataDirectory::Ensure(), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_EQ(UserDataDirectory::Ensure(), wanted); // already there is fine
    UserDataDirectory::SetOverride({});
}

TEST(UserDataDirectory, AFolderThatCannotBeCreatedIsOneError)
{
    loopway::test::TempDirectory temp;
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // Ensure runs.
    std::ofstream(temp / "file") << "in the way";
    std::vector<std::string> errors;
    auto previous = Log::SetSink(
        [&](LogLevel level, std::string_view, std::string_view message)
        {
            if (level == LogLevel::Error)
                errors.emplace_back(message);
        });
    // Two ways to be blocked: the wanted folder is itself a file, or its parent is one.
    for (const auto& wanted : {temp / "file", temp / "file" / "below"})
    {
        errors.clear();
        UserDataDirectory::SetOverride(wanted);
        EXPECT_EQ(UserDataDirectory::Ensure(), std::nullopt) << wanted;
        ASSERT_EQ(errors.size(), 1u) << wanted;
        EXPECT_NE(errors[0].find(wanted.string()), std::string::npos) << errors[0];
    }
    {
        // With no override and no variables there is no path to create, and that too must give one
        // error.
        UserDataDirectory::SetOverride({});
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        errors.clear();
        EXPECT_EQ(UserDataDirectory::Ensure(), std::nullopt);
        EXPECT_EQ(errors.size(), 1u);
    }
    Log::SetSink(std::move(previous));
}
