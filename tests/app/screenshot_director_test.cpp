// End-to-end: the loopway binary driving the real game to each named screen (headless, where it
// reports the state stack and the popup on top; and in the offscreen window, where it saves the
// pictures), on throw-away data, and --level starting a level without moving the stored one.

#include "platform/sqlite/sqlite_preference_store.h"

#include "app/loopway_process.h"
#include "progression/profile_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Result // NOLINT(bugprone-exception-escape): its moves are noexcept; the analyser follows json's checks
{
    int code = -1;
    nlohmann::json report; // the last stdout line that is JSON
    std::string out;
};

// A scratch folder per test, with the homes a child process would keep the player's data in.
class Scratch
{
  public:
    Scratch()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("loopway-shots-") + info->test_suite_name() + "-" + info->name() +
                           "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/')
                c = '-';
        mRoot = fs::temp_directory_path() / name;
        fs::remove_all(mRoot);
        for (const char* sub : {"xdg", "home", "tmp", "data"})
            fs::create_directories(mRoot / sub);
    }
    ~Scratch() { fs::remove_all(mRoot); }

    fs::path Path(const char* sub) const { return mRoot / sub; }
    /// Environment that sends the player's data directory and temporary files into the scratch folder.
    std::string Environment() const
    {
        return "XDG_DATA_HOME='" + Path("xdg").string() + "' HOME='" + Path("home").string() + "' TMPDIR='" +
               Path("tmp").string() + "' ";
    }
    /// True when nothing was written where the player's progress lives, and no temporary folder was
    /// left behind. (The GL driver may keep a shader cache under the home; that is not the game's.)
    bool PlayerFoldersUntouched() const
    {
        const bool untouched =
            fs::is_empty(Path("xdg")) && fs::is_empty(Path("tmp")) && !fs::exists(Path("home") / ".local");
        if (!untouched)
            for (const char* folder : {"xdg", "tmp", "home"})
                for (const auto& entry : fs::recursive_directory_iterator(Path(folder)))
                    std::fprintf(stderr, "left behind: %s\n", entry.path().c_str());
        return untouched;
    }

  private:
    fs::path mRoot;
};

Result RunLoopway(const std::string& environment, const std::string& args)
{
    std::string command = loopway::testing::SanitizerEnvironment() + environment +
                          std::string(LOOPWAY_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe))
    {
        r.out += buffer;
        auto line = nlohmann::json::parse(buffer, nullptr, false);
        if (!line.is_discarded() && line.is_object())
            r.report = line;
    }
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void StoreLevels(const fs::path& dataDir, int current, int best)
{
    auto store = loopway::platform::SqlitePreferenceStore::Open(
        dataDir / loopway::platform::SqlitePreferenceStore::FILE_NAME);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Set(loopway::ProfileState::CURRENT_LEVEL_KEY, current));
    ASSERT_TRUE(store->Set(loopway::ProfileState::BEST_LEVEL_KEY, best));
}

std::optional<int> StoredInt(const fs::path& dataDir, std::string_view key)
{
    auto store = loopway::platform::SqlitePreferenceStore::Open(
        dataDir / loopway::platform::SqlitePreferenceStore::FILE_NAME);
    if (!store)
        return std::nullopt;
    auto value = store->Get(key);
    if (!value || !std::holds_alternative<int>(*value))
        return std::nullopt;
    return std::get<int>(*value);
}

struct ScreenCase
{
    const char* Name;
    std::vector<std::string> States; // the state stack, bottom first
    const char* Popup;               // the popup on top; null: none open
};

const std::vector<ScreenCase>& ScreenCases()
{
    static const std::vector<ScreenCase> cases = {
        {"title", {"Title"}, nullptr},
        {"run", {"InGame"}, nullptr},
        {"revive", {"InGame"}, "Revive"},
        {"success", {"LevelSuccessful"}, nullptr},
        {"failure", {"LevelFailed"}, nullptr},
        {"lesson", {"InGame"}, nullptr},
        {"levels", {"Title", "LevelSelection"}, nullptr},
        {"skins", {"Title", "SkinSelection"}, nullptr},
        {"starter", {"Title"}, "StarterPack"},
        {"tutorial", {"Title"}, "Tutorial"},
        {"store", {"Title"}, "Store"},
        {"statistics", {"LevelSuccessful"}, "Statistics"},
        {"menu", {"InGame"}, "Menu"},
        {"exit", {"Title"}, "ExitConfirmation"},
    };
    return cases;
}

void PrintTo(const ScreenCase& screen, std::ostream* os)
{
    *os << screen.Name;
}

class ShowScreen : public ::testing::TestWithParam<ScreenCase>
{
};
} // namespace

TEST_P(ShowScreen, ReachesTheScreenAsAPlayerWouldWithoutTouchingThePlayersData)
{
    const ScreenCase& screen = GetParam();
    Scratch scratch;
    Result r = RunLoopway(scratch.Environment(), std::string("--headless --seed 1 --show ") + screen.Name);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.report["show"], screen.Name);
    EXPECT_EQ(r.report["reached"], true);
    EXPECT_EQ(r.report["states"], nlohmann::json(screen.States)) << r.out;
    if (screen.Popup)
        EXPECT_EQ(r.report["popup"], screen.Popup) << r.out;
    else
        EXPECT_TRUE(r.report["popup"].is_null()) << r.out;
    // Level 1 is the lesson, which waits for taps: the death screens are taken on level 2.
    const bool death =
        std::string_view(screen.Name) == "revive" || std::string_view(screen.Name) == "failure";
    EXPECT_EQ(r.report["level"], death ? 2 : 1) << "a fresh profile plays the first level";
    EXPECT_TRUE(scratch.PlayerFoldersUntouched())
        << "a scripted run keeps its progress in a folder it removes";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ShowScreen, ::testing::ValuesIn(ScreenCases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& testInfo)
                         { return std::string(testInfo.param.Name); });

TEST(ScreenshotDirector, AnUnknownScreenIsRefusedWithTheNamesThereAre)
{
    Scratch scratch;
    Result r = RunLoopway(scratch.Environment(), "--headless --show nowhere");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("nowhere"), std::string::npos) << r.out;
    for (const ScreenCase& screen : ScreenCases())
        EXPECT_NE(r.out.find(screen.Name), std::string::npos)
            << "the message lists " << screen.Name << ": " << r.out;
}

TEST(ScreenshotDirector, CommandLinesThatCannotWorkAreRefused)
{
    Scratch scratch;
    const std::vector<std::string> refused = {
        "--show title",                           // no picture and not headless
        "--screenshots DIR --show title",         // the series takes every screen
        "--screenshots DIR --headless",           // pictures need the window
        "--headless --show run --autoplay",       // the director plays by itself
        "--headless --show title --level 100000", // no such level
    };
    for (const std::string& args : refused)
    {
        Result r = RunLoopway(scratch.Environment(), args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    }
    EXPECT_TRUE(scratch.PlayerFoldersUntouched());
}

TEST(ScreenshotDirector, LevelPlaysThatLevelAndLeavesTheStoredLevelsAlone)
{
    Scratch scratch;
    const fs::path data = scratch.Path("data");
    StoreLevels(data, 4, 6);
    Result r = RunLoopway(scratch.Environment(),
                          "--headless --seed 1 --show success --level 2 --data-dir '" + data.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.report["level"], 2);
    EXPECT_EQ(r.report["states"], nlohmann::json({"LevelSuccessful"}));
    EXPECT_EQ(StoredInt(data, loopway::ProfileState::CURRENT_LEVEL_KEY), 4)
        << "the won level moved only this process";
    EXPECT_EQ(StoredInt(data, loopway::ProfileState::BEST_LEVEL_KEY), 6);
    EXPECT_TRUE(scratch.PlayerFoldersUntouched()) << "--data-dir was used, not the player's folder";
}

TEST(ScreenshotDirector, TheWindowStartsOnTheLevelAndLeavesTheStoredLevelsAlone)
{
    Scratch scratch;
    const fs::path data = scratch.Path("data");
    StoreLevels(data, 4, 6);
    // Two seconds of level 3 with nobody playing: the runner may die, the store keeps its levels.
    Result r = RunLoopway("SDL_VIDEODRIVER=offscreen " + scratch.Environment(),
                          "--level 3 --frames 240 --size 90x160 --data-dir '" + data.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(StoredInt(data, loopway::ProfileState::CURRENT_LEVEL_KEY), 4);
    EXPECT_EQ(StoredInt(data, loopway::ProfileState::BEST_LEVEL_KEY), 6);

    Result missing =
        RunLoopway("SDL_VIDEODRIVER=offscreen " + scratch.Environment(),
                   "--level 100000 --frames 10 --size 90x160 --data-dir '" + data.string() + "'");
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.out.find("--level 100000: there are"), std::string::npos) << missing.out;
}

TEST(ScreenshotDirector, ScreenshotsSavesEveryScreenAsAPicture)
{
    Scratch scratch;
    const fs::path dir = scratch.Path("data") / "pictures";
    Result r = RunLoopway("SDL_VIDEODRIVER=offscreen " + scratch.Environment(),
                          "--seed 1 --size 180x320 --screenshots '" + dir.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const ScreenCase& screen : ScreenCases())
    {
        std::ifstream in(dir / (std::string(screen.Name) + ".png"), std::ios::binary);
        char signature[8] = {};
        in.read(signature, sizeof signature);
        EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << screen.Name;
    }
    EXPECT_TRUE(scratch.PlayerFoldersUntouched()) << r.out;
}
