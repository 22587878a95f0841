#include "app/session_level_store.h"

#include "app/loopway_process.h"
#include "engine/prefs/memory_preference_store.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "progression/profile_state.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

using loopway::ProfileState;
using loopway::app::SessionLevelStore;
using loopway::engine::MemoryPreferenceStore;
using loopway::engine::PreferenceValue;

TEST(SessionLevelStore, ReadsThePlayersStoreAndKeepsEveryWriteInMemory)
{
    auto inner = std::make_unique<MemoryPreferenceStore>();
    MemoryPreferenceStore& player = *inner;
    player.Set(ProfileState::CURRENT_LEVEL_KEY, 4);
    player.Set(ProfileState::BEST_LEVEL_KEY, 6);
    player.Set("totalCoins", 120);
    player.Set("currentSkin", std::string("Ninja"));
    SessionLevelStore session(std::move(inner), 119);

    EXPECT_EQ(session.Get(ProfileState::CURRENT_LEVEL_KEY), PreferenceValue(119)) << "the chosen level";
    EXPECT_EQ(session.Get(ProfileState::BEST_LEVEL_KEY), PreferenceValue(6));
    EXPECT_EQ(session.Get("currentSkin"), PreferenceValue(std::string("Ninja")));

    // What the run does is seen by the run, and by nobody after it.
    session.Set(ProfileState::BEST_LEVEL_KEY, 120);
    session.Set("unlockedSkins", std::string("[\"Astronaut\"]"));
    session.DeleteKey("currentSkin");
    EXPECT_EQ(session.Get(ProfileState::BEST_LEVEL_KEY), PreferenceValue(120));
    EXPECT_TRUE(session.HasKey("unlockedSkins"));
    EXPECT_FALSE(session.HasKey("currentSkin"));
    EXPECT_EQ(player.Get(ProfileState::CURRENT_LEVEL_KEY), PreferenceValue(4));
    EXPECT_EQ(player.Get(ProfileState::BEST_LEVEL_KEY), PreferenceValue(6));
    EXPECT_FALSE(player.HasKey("unlockedSkins"));
    EXPECT_EQ(player.Get("currentSkin"), PreferenceValue(std::string("Ninja")));

    // A reset of everything hides the player's values for the run and deletes none of them.
    session.DeleteAll();
    EXPECT_FALSE(session.HasKey("totalCoins"));
    EXPECT_FALSE(session.HasKey(ProfileState::CURRENT_LEVEL_KEY));
    session.Set("totalCoins", 5);
    EXPECT_EQ(session.Get("totalCoins"), PreferenceValue(5));
    EXPECT_EQ(player.Get("totalCoins"), PreferenceValue(120));
}

namespace
{
// Every row of a store file as "key=value".
std::map<std::string, std::string> StoredRows(const std::string& file)
{
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &statement, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
        {
            const auto* value = sqlite3_column_text(statement, 1);
            rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                value ? reinterpret_cast<const char*>(value) : "";
        }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}
} // namespace

TEST(SessionLevelStore, ALevelChosenInTheWindowStoresNothing)
{
    loopway::testing::ScratchFolder data("level-window");
    const std::string file = data / loopway::platform::SqlitePreferenceStore::FILE_NAME;
    // A first start makes the store as a player's first session would.
    const std::string common = "--assets '" + std::string(LOOPWAY_TEST_FIXTURES) + "/levels' --data-dir '" +
                               data.Path().string() + "' ";
    loopway::testing::ProcessResult first =
        loopway::testing::RunLoopwayProcess(common + "--frames 30", true, "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(first.Code, 0) << first.Output;
    const auto before = StoredRows(file);
    ASSERT_FALSE(before.empty()) << "the store is " << file;

    // Level 2 played in the window until the runner meets the spike (or laps it) and beyond.
    loopway::testing::ProcessResult r = loopway::testing::RunLoopwayProcess(
        common + "--level 2 --frames 1500", true, "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(r.Code, 0) << r.Output;
    EXPECT_EQ(StoredRows(file), before);
}
