#pragma once
// The desktop preference store: one SQLite file in the user data directory.
//
// Durability: every Set/Delete is one autocommit statement, i.e. its own committed transaction,
// and returns only after SQLite has synced it (WAL journal, synchronous=FULL). A crash or SIGKILL
// therefore never loses an acknowledged write, and the journal keeps the file consistent.
// A file that is not a usable store is moved aside (never deleted or overwritten) and reported
// once; a fresh store takes its place, holding every value the set-aside copy still lets us read.
//
// A write the file refuses (another process holds the lock, the disk is full) is kept in memory,
// where reads see it, and reported once; Set returns false. Later writes retry every change kept so
// far, in order, in one transaction (at most every RETRY_INTERVAL, without waiting on the lock); the
// store's destruction tries a last time and reports what could not be saved.
//
// Reads are strict: a row whose value does not fit its kind (text or a blob in an int row, an int
// beyond 32 bits) reads as missing, with one warning per key, and is left in the file as it is.

#include "engine/prefs/preference_store.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace loopway::engine
{
class MemoryPreferenceStore;
} // namespace loopway::engine

namespace loopway::platform
{
using engine::MemoryPreferenceStore;
using engine::PreferenceStore;
using engine::PreferenceValue;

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

    /// True while changes wait in memory for the file to take them (locked by another process, disk full).
    bool HasPending() const { return mPendingDeleteAll || !mPending.empty(); }

  private:
    // How often a store that refused a write is tried again (on the next write after that).
    static constexpr std::chrono::milliseconds RETRY_INTERVAL{2000};

    SqlitePreferenceStore(std::filesystem::path path, sqlite3* db);
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file, std::string& error);
    bool Prepare(std::string& error);
    // Steps and resets a prepared statement; the SQLite result code.
    int Step(sqlite3_stmt* statement) const;
    // One upsert, or one delete for nullopt; the SQLite result code.
    int Write(std::string_view key, const std::optional<PreferenceValue>& value);
    // Writes the value now, or keeps it in memory when the file refuses it.
    bool Keep(std::string_view key, std::optional<PreferenceValue> value);
    // Writes every change kept in memory in one transaction; true when the memory is empty again.
    bool Flush(bool waitForLock);
    void ReportUnsaved(int rc, std::string_view key);
    // Copies salvaged rows into this (fresh) store in one transaction; how many were written.
    int CarryOver(const MemoryPreferenceStore& rows);

    std::filesystem::path mPath;
    sqlite3* mDb = nullptr;
    // Prepared once, reset after every use.
    sqlite3_stmt* mGet = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;

    // Changes the file has not taken yet: key to value, nullopt for a deletion; reads see them first,
    // so the session's progress holds and nothing is played twice. Saved in order on a later write.
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> mPending;
    bool mPendingDeleteAll = false;
    std::chrono::steady_clock::time_point mRetryAt{};
    bool mReportedUnsaved = false; // one error per time the file stops taking writes
    mutable bool mReportedUnreadable = false;
    mutable std::set<std::string, std::less<>> mReportedRows; // malformed rows already warned about
};
} // namespace loopway::platform
