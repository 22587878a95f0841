#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "engine/io/test_temp_directory.h"
#include "engine/io/user_data_directory.h"
#include "engine/prefs/memory_preference_store.h"
#include "platform/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using loopway::engine::LocalDateTime;
using loopway::engine::Log;
using loopway::engine::LogLevel;
using loopway::engine::ManualClock;
using loopway::engine::MemoryPreferenceStore;
using loopway::engine::PreferenceStore;
using loopway::engine::PreferenceValue;
using loopway::engine::UserDataDirectory;
using loopway::platform::SqlitePreferenceStore;
using loopway::test::TempDirectory;

namespace
{
// Collects error lines while alive.
class ErrorCapture
{
  public:
    ErrorCapture()
    {
        mPrevious = Log::SetSink(
            [this](LogLevel level, std::string_view, std::string_view message)
            {
                if (level == LogLevel::Error)
                    Errors.emplace_back(message);
            });
    }
    ~ErrorCapture() { Log::SetSink(std::move(mPrevious)); }
    std::vector<std::string> Errors;

  private:
    Log::Sink mPrevious;
};

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string IntegrityCheck(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return result;
}

void RunSql(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Files in `directory` whose names start with `prefix`, other than `except`.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& directory,
                                                     const std::string& prefix)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}
} // namespace

TEST(SqlitePreferenceStore, ValuesSurviveReopening)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    {
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->Set("currentLevel", PreferenceValue(7));
        store->Set("volume", PreferenceValue(0.25f));
        store->Set("currentSkin", PreferenceValue(std::string("Astronaut")));
        store->Set("gone", PreferenceValue(1));
        store->DeleteKey("gone");
    }
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Get("currentLevel"), PreferenceValue(7));
    EXPECT_EQ(store->Get("volume"), PreferenceValue(0.25f));
    EXPECT_EQ(store->Get("currentSkin"), PreferenceValue(std::string("Astronaut")));
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST(SqlitePreferenceStore, AKilledWriterNeverLosesAnAcknowledgedWrite)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    int highestAcknowledged = -1;
    // Several rounds on the same file: each kill lands at a different point of a write.
    const int killAfter[] = {1, 37, 150, 300};
    for (int round = 0; round < int(std::size(killAfter)); ++round)
    {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeFds[0]);
            auto store = SqlitePreferenceStore::Open(file);
            if (!store)
                _exit(2);
            for (int i = highestAcknowledged + 1;; ++i)
            {
                // Many keys plus one key overwritten every time.
                if (!store->Set("n" + std::to_string(i), PreferenceValue(i)) ||
                    !store->Set("last", PreferenceValue(i)))
                    _exit(3);
                if (write(pipeFds[1], &i, sizeof i) != sizeof i)
                    _exit(4);
            }
        }
        close(pipeFds[1]);
        int acknowledgedThisRound = 0;
        int value = 0;
        while (acknowledgedThisRound < killAfter[round] &&
               read(pipeFds[0], &value, sizeof value) == sizeof value)
        {
            highestAcknowledged = value;
            ++acknowledgedThisRound;
        }
        // Killed mid-stream: the child is writing the next values right now.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ASSERT_EQ(acknowledgedThisRound, killAfter[round]);

        EXPECT_EQ(IntegrityCheck(file), "ok");
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i <= highestAcknowledged; ++i)
            ASSERT_EQ(store->Get("n" + std::to_string(i)), PreferenceValue(i))
                << "lost acknowledged write " << i;
        auto last = store->Get("last");
        ASSERT_TRUE(last && std::holds_alternative<int>(*last));
        EXPECT_GE(std::get<int>(*last), highestAcknowledged);
        // Values written after the last acknowledgement may or may not be there; the next round
        // starts after the last acknowledged one and overwrites them.
    }
}

TEST(SqlitePreferenceStore, AFileThatIsNotAUsableStoreIsMovedAsideOnceAndReplaced)
{
    struct Case
    {
        const char* Name;
        std::function<void(const std::filesystem::path&)> Make;
    };
    const Case cases[] = {
        {"garbage bytes", [](const auto& f) { WriteFile(f, std::string(4096, '\x5a')); }},
        {"truncated header",
         [](const auto& f) { WriteFile(f, std::string("SQLite format 3\0\x10\0\0", 19)); }},
        {"another program's database",
         [](const auto& f) {
             RunSql(f,
                    "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
         }},
        {"a newer schema",
         [](const auto& f) { RunSql(f, "CREATE TABLE prefs2 (k); PRAGMA user_version = 7;"); }},
        {"our version with a broken table",
         [](const auto& f) { RunSql(f, "CREATE TABLE prefs (key TEXT); PRAGMA user_version = 1;"); }},
        {"a damaged page",
         [](const auto& f)
         {
             {
                 auto store = SqlitePreferenceStore::Open(f);
                 for (int i = 0; i < 2000; ++i)
                     store->Set("key" + std::to_string(i), PreferenceValue(std::string(40, 'v')));
             }
             std::string bytes = ReadFile(f);
             // Overwrite the middle of the table's pages, leaving the header intact.
             for (size_t i = 4096 * 3; i < 4096 * 5 && i < bytes.size(); ++i)
                 bytes[i] = char(0xA5);
             WriteFile(f, bytes);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TempDirectory dir;
        auto file = dir / "prefs.sqlite";
        c.Make(file);
        std::string original = ReadFile(file);

        ManualClock clock(*LocalDateTime::FromCivil(2026, 12, 23, 4, 43, 6));
        clock.Install();
        ErrorCapture capture;
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);

        auto moved = dir / "prefs.sqlite.corrupt-20261223-044306";
        ASSERT_EQ(capture.Errors.size(), 1u);
        EXPECT_NE(capture.Errors[0].find(file.string()), std::string::npos) << capture.Errors[0];
        EXPECT_NE(capture.Errors[0].find(moved.string()), std::string::npos) << capture.Errors[0];
        ASSERT_TRUE(std::filesystem::exists(moved));
        EXPECT_TRUE(ReadFile(moved) == original) << "the moved file must be the untouched original";

        EXPECT_FALSE(store->HasKey("key1"));
        EXPECT_TRUE(store->Set("fresh", PreferenceValue(1)));
        EXPECT_EQ(store->Get("fresh"), PreferenceValue(1));
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

TEST(SqlitePreferenceStore, ALaterBadFileWithTheSameTimeStampNeverOverwritesAnEarlierCopy)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    ManualClock clock(*LocalDateTime::FromCivil(2026, 1, 2, 3, 4, 5));
    clock.Install();
    ErrorCapture capture;
    const std::string contents[] = {"first garbage", "second garbage", "third garbage"};
    for (const std::string& bytes : contents)
    {
        WriteFile(file, bytes + std::string(2048, '!'));
        ASSERT_NE(SqlitePreferenceStore::Open(file), nullptr);
    }
    auto copies = FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].filename(), "prefs.sqlite.corrupt-20260102-030405");
    EXPECT_EQ(copies[1].filename(), "prefs.sqlite.corrupt-20260102-030405-2");
    EXPECT_EQ(copies[2].filename(), "prefs.sqlite.corrupt-20260102-030405-3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(copies[i]).substr(0, contents[i].size()), contents[i]);
    EXPECT_EQ(capture.Errors.size(), 3u);
}

TEST(SqlitePreferenceStore, AFolderThatCannotHoldTheFileFallsBackToMemoryWithOneError)
{
    TempDirectory dir;
    WriteFile(dir / "not-a-folder", "x");
    std::vector<std::filesystem::path> folders = {dir / "not-a-folder"};
    if (geteuid() != 0) // root ignores folder permissions
    {
        auto locked = dir / "locked";
        std::filesystem::create_directory(locked);
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        folders.push_back(locked);
    }
    for (const auto& folder : folders)
    {
        SCOPED_TRACE(folder.string());
        ErrorCapture capture;
        auto store = SqlitePreferenceStore::OpenOrFallback(folder / "prefs.sqlite");
        ASSERT_NE(store, nullptr);
        EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
        EXPECT_TRUE(store->Set("works", PreferenceValue(1)));
        EXPECT_EQ(store->Get("works"), PreferenceValue(1));
        ASSERT_EQ(capture.Errors.size(), 1u);
        EXPECT_NE(capture.Errors[0].find((folder / "prefs.sqlite").string()), std::string::npos)
            << capture.Errors[0];
    }
}

TEST(SqlitePreferenceStore, AStoreThatCannotBeWrittenIsReadIntoMemoryAndLeftUntouched)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    {
        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->Set("currentLevel", PreferenceValue(12));
        store->Set("currentSkin", PreferenceValue(std::string("Unicorn")));
    }
    std::string before = ReadFile(file);
    // Something in the way of the journal: the store can be read but never written.
    std::filesystem::create_directory(dir / "prefs.sqlite-wal");

    ErrorCapture capture;
    auto store = SqlitePreferenceStore::OpenOrFallback(file);
    ASSERT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
    EXPECT_EQ(store->Get("currentLevel"), PreferenceValue(12));
    EXPECT_EQ(store->Get("currentSkin"), PreferenceValue(std::string("Unicorn")));
    store->Set("currentLevel", PreferenceValue(13));
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_TRUE(ReadFile(file) == before);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-").empty());
}

TEST(SqlitePreferenceStore, AReadOnlyFileIsReadButNotWritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores file permissions";
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    {
        auto store = SqlitePreferenceStore::Open(file);
        store->Set("kept", PreferenceValue(5));
    }
    std::string before = ReadFile(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    ErrorCapture capture;
    auto store = SqlitePreferenceStore::OpenOrFallback(file);
    ASSERT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
    EXPECT_EQ(store->Get("kept"), PreferenceValue(5));
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_TRUE(ReadFile(file) == before);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-").empty());
}

TEST(SqlitePreferenceStore, OpenInUserDataCreatesTheFolderAndTheFile)
{
    TempDirectory dir;
    UserDataDirectory::SetOverride(dir / "nested" / "data");
    {
        auto store = SqlitePreferenceStore::OpenInUserData();
        ASSERT_NE(dynamic_cast<SqlitePreferenceStore*>(store.get()), nullptr);
        store->Set("a", PreferenceValue(1));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "nested" / "data" / SqlitePreferenceStore::FILE_NAME));
    UserDataDirectory::SetOverride({});
}

namespace
{
// Collects warning and error lines while alive.
class LogCapture
{
  public:
    LogCapture()
    {
        mPrevious = Log::SetSink(
            [this](LogLevel level, std::string_view, std::string_view message)
            {
                if (level == LogLevel::Warning)
                    Warnings.emplace_back(message);
                else if (level == LogLevel::Error)
                    Errors.emplace_back(message);
                else if (level == LogLevel::Info)
                    Infos.emplace_back(message);
            });
    }
    ~LogCapture() { Log::SetSink(std::move(mPrevious)); }
    std::vector<std::string> Warnings, Errors, Infos;

  private:
    Log::Sink mPrevious;
};

std::string RowCount(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return result;
}
} // namespace

TEST(SqlitePreferenceStore, ARowWhoseValueDoesNotFitItsKindReadsAsMissingWithOneWarningAndStays)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    SqlitePreferenceStore::Open(file).reset();
    // What another tool or a damaged page may leave: the kind says int, the value is something else.
    RunSql(file, "INSERT INTO prefs VALUES ('text', 0, 'three'), ('blob', 0, x'00ff'),"
                 " ('wide', 0, 9999999999), ('real', 0, 2.5), ('nothing', 0, NULL),"
                 " ('floatText', 1, 'abc'), ('huge', 1, 1e300), ('textBlob', 2, x'41'), ('good', 0, 4);");
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (const char* key : {"text", "blob", "wide", "real", "nothing", "floatText", "huge", "textBlob"})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->Get(key), std::nullopt);
        EXPECT_FALSE(store->HasKey(key));
    }
    EXPECT_EQ(store->Get("good"), PreferenceValue(4));
    ASSERT_EQ(log.Warnings.size(), 8u) << "one per key, however often it is read";
    EXPECT_NE(log.Warnings[0].find("'text'"), std::string::npos) << log.Warnings[0];
    EXPECT_NE(log.Warnings[0].find("an int row holding text"), std::string::npos) << log.Warnings[0];
    EXPECT_NE(log.Warnings[2].find("9999999999, outside the range of an int"), std::string::npos)
        << log.Warnings[2];
    EXPECT_TRUE(log.Errors.empty());
    store.reset();
    EXPECT_EQ(RowCount(file), "9") << "the rows are left as they are";
}

TEST(SqlitePreferenceStore, AStoreSetAsideAsDamagedHandsOnEveryRowStillReadable)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    {
        auto store = SqlitePreferenceStore::Open(file);
        store->Set("currentLevel", PreferenceValue(3));
        store->Set("currentSkin", PreferenceValue(std::string("Ninja")));
        for (int i = 0; i < 2000; ++i)
            store->Set("key" + std::to_string(i), PreferenceValue(std::string(40, 'v')));
    }
    // Damage the last pages: the first rows of the table stay readable, quick_check does not pass.
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 4096u * 8);
    for (size_t i = bytes.size() - 4096 * 3; i < bytes.size(); ++i)
        bytes[i] = char(0xA5);
    WriteFile(file, bytes);

    ManualClock clock(*LocalDateTime::FromCivil(2026, 12, 23, 4, 43, 6));
    clock.Install();
    LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.Errors.size(), 1u);
    EXPECT_NE(log.Errors[0].find("started a fresh store with the "), std::string::npos) << log.Errors[0];
    EXPECT_NE(log.Errors[0].find("values still readable"), std::string::npos) << log.Errors[0];
    EXPECT_EQ(store->Get("currentLevel"), PreferenceValue(3)) << "the player keeps the level reached";
    EXPECT_EQ(store->Get("currentSkin"), PreferenceValue(std::string("Ninja")));
    EXPECT_EQ(store->Get("key0"), PreferenceValue(std::string(40, 'v')));
    EXPECT_TRUE(ReadFile(dir / "prefs.sqlite.corrupt-20261223-044306") == bytes)
        << "the copy is left untouched";
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST(SqlitePreferenceStore, ALockedStoreKeepsTheSessionsChangesInMemoryAndSavesThemLater)
{
    TempDirectory dir;
    auto file = dir / "prefs.sqlite";
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Set("currentLevel", PreferenceValue(1)));

    // Another process holds the write lock for the whole session.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    EXPECT_FALSE(store->Set("currentLevel", PreferenceValue(2))) << "not durable yet";
    EXPECT_TRUE(store->HasPending());
    EXPECT_EQ(store->Get("currentLevel"), PreferenceValue(2)) << "the session goes on from its own progress";
    for (int level = 3; level <= 5; ++level)
        store->Set("currentLevel", PreferenceValue(level));
    store->Set("coins", PreferenceValue(40));
    store->DeleteKey("currentSkin");
    EXPECT_EQ(store->Get("currentLevel"), PreferenceValue(5));
    EXPECT_EQ(store->Get("coins"), PreferenceValue(40));
    ASSERT_EQ(log.Errors.size(), 1u) << "said once, not once per write";
    EXPECT_NE(log.Errors[0].find("kept in memory"), std::string::npos) << log.Errors[0];

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.reset(); // the last try, with the lock free again
    EXPECT_EQ(log.Errors.size(), 1u);
    auto reopened = SqlitePreferenceStore::Open(file);
    EXPECT_EQ(reopened->Get("currentLevel"), PreferenceValue(5)) << "nothing lost, nothing to replay";
    EXPECT_EQ(reopened->Get("coins"), PreferenceValue(40));
    EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST(SqlitePreferenceStore, TwoInstancesStartedTogetherOnANewFolderBothGetTheStore)
{
    for (int round = 0; round < 10; ++round)
    {
        TempDirectory dir;
        auto file = dir / "prefs.sqlite";
        // Two processes, as two game instances would be: each its own SQLite connection and locks.
        pid_t children[2];
        for (int i = 0; i < 2; ++i)
        {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0)
            {
                auto store = SqlitePreferenceStore::Open(file);
                _exit(store && store->Set("instance" + std::to_string(i), PreferenceValue(i)) ? 0 : 1);
            }
        }
        for (pid_t child : children)
        {
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << " status " << status;
        }
        auto store = SqlitePreferenceStore::Open(file);
        EXPECT_EQ(store->Get("instance0"), PreferenceValue(0));
        EXPECT_EQ(store->Get("instance1"), PreferenceValue(1));
        EXPECT_TRUE(FilesStartingWith(dir.Path(), "prefs.sqlite.corrupt-").empty());
    }
}
