#pragma once
// The desktop preference store: one SQLite file in the user data directory.
//
// Durability: every Set/Delete is one autocommit statement, i.e. its own committed transaction,
// and returns only after SQLite has synced it (WAL journal, synchronous=FULL). A crash or SIGKILL
// therefore never loses an acknowledged write, and the journal keeps the file consistent.
// A file that is not a usable store is moved aside (never deleted or overwritten) and reported
// once; a fresh store takes its place.

#include "engine/prefs/preference_store.h"

#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace loopway::engine
{
class SqlitePreferenceStore final : public PreferenceStore
{
  public:
    /// The store's file name inside the user data directory.
    static constexpr const char* FILE_NAME = "prefs.sqlite";

    /// Opens or creates the store at `file`. A file that is not a usable store is moved aside to
    /// "<file>.corrupt-YYYYMMDD-HHMMSS[-N]" and a fresh store is created. Null (one error logged)
    /// when no store can be opened there at all.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
    /// Open(), or an in-memory store (holding what the file still lets us read) when that fails, so
    /// the game always has a store; one error either way.
    static std::unique_ptr<PreferenceStore> OpenOrFallback(const std::filesystem::path& file);
    /// OpenOrFallback() on FILE_NAME in the user data directory (created on first use).
    static std::unique_ptr<PreferenceStore> OpenInUserData();

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::optional<PreferenceValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

    const std::filesystem::path& Path() const { return mPath; }

  private:
    SqlitePreferenceStore(std::filesystem::path path, sqlite3* db);
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file, std::string& error);
    bool Prepare(std::string& error);
    bool Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) const;

    std::filesystem::path mPath;
    sqlite3* mDb = nullptr;
    // Prepared once, reset after every use.
    sqlite3_stmt* mGet = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};
} // namespace loopway::engine
