#include "platform/sqlite/sqlite_preference_store.h"
#include "engine/core/format.h"
#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "engine/io/user_data_directory.h"
#include "engine/prefs/memory_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <system_error>

namespace loopway::platform
{
using namespace engine; // the store implements the engine's interface with its values and log
namespace
{
constexpr const char* LOG_SOURCE = "SqlitePreferenceStore";
constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 2000; // a second game instance holding the lock briefly
const char* const COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

enum Kind
{
    KIND_INT = 0,
    KIND_FLOAT = 1,
    KIND_STRING = 2,
};

enum class OpenStatus
{
    Ok,
    NotUsable,  // the file is there but is not a store we can use: move it aside
    CannotOpen, // nothing we can do here (permissions, I/O): fall back
};

struct OpenAttempt
{
    OpenStatus Status = OpenStatus::CannotOpen;
    sqlite3* Db = nullptr;
    std::string Reason;
};

OpenStatus Classify(int rc)
{
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::NotUsable
                                                                 : OpenStatus::CannotOpen;
}

// Runs one SQL statement that needs no parameters; `firstText` receives the first column of the first row.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    {
        if (first && firstText)
        {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

OpenAttempt Fail(sqlite3* db, OpenStatus status, std::string reason)
{
    sqlite3_close_v2(db);
    return {status, nullptr, std::move(reason)};
}

OpenAttempt FailWith(sqlite3* db, int rc, std::string_view step)
{
    std::string reason = Format("{0}: {1}", step, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return Fail(db, Classify(rc), std::move(reason));
}

OpenAttempt TryOpen(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return Fail(db, OpenStatus::CannotOpen,
                    Format("open: {0}", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    if (sqlite3_db_readonly(db, "main") == 1)
        return Fail(db, OpenStatus::CannotOpen, "the file is read-only");
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db, 1);

    // The first statement reads the header: garbage or a truncated header fails here.
    std::string text;
    if ((rc = Exec(db, "PRAGMA schema_version", &text)) != SQLITE_OK)
        return FailWith(db, rc, "reading the header");
    if ((rc = Exec(db, "PRAGMA quick_check", &text)) != SQLITE_OK)
        return FailWith(db, rc, "checking the file");
    if (text != "ok")
        return Fail(db, OpenStatus::NotUsable, Format("the file is damaged: {0}", text));

    // Everything up to the schema check only reads: a file we refuse must be moved aside untouched.
    if ((rc = Exec(db, "PRAGMA user_version", &text)) != SQLITE_OK)
        return FailWith(db, rc, "reading the schema version");
    int version = std::atoi(text.c_str());
    if ((rc = Exec(db, "SELECT count(*) FROM sqlite_master", &text)) != SQLITE_OK)
        return FailWith(db, rc, "reading the schema");
    int objectCount = std::atoi(text.c_str());

    bool fresh = version == 0 && objectCount == 0;
    if (!fresh && version != SCHEMA_VERSION)
        return Fail(db, OpenStatus::NotUsable,
                    version == 0 ? std::string("it holds tables that are not a preference store")
                                 : Format("unknown schema version {0}", version));
    if (!fresh)
    {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK)
            return Fail(db, OpenStatus::NotUsable, Format("wrong schema: {0}", sqlite3_errmsg(db)));
    }

    // WAL with synchronous=FULL: a commit returns only after the log is synced to disk, so a write
    // survives a crash or power loss once Set returns; WAL also keeps one sync per commit and a
    // reader never sees a half-written page. (With NORMAL, WAL may lose the last commits on power loss.)
    // Changing the journal can report busy at once (no busy handler) while another instance opens
    // the same new file: wait for it as the busy timeout would.
    for (int waited = 0;
         (rc = Exec(db, "PRAGMA journal_mode=WAL")) == SQLITE_BUSY && waited < BUSY_TIMEOUT_MS; waited += 10)
        sqlite3_sleep(10);
    if (rc != SQLITE_OK)
        return FailWith(db, rc, "choosing the journal");
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return FailWith(db, rc, "choosing the sync mode");

    if (fresh)
    {
        // A new file: create the schema in one transaction so a crash leaves either nothing or all of it.
        // IF NOT EXISTS: a second instance started on the same new folder may have created it
        // between our check and our lock, which is no fault.
        rc = sqlite3_exec(db,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                          "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value);"
                          "PRAGMA user_version = 1;" // SCHEMA_VERSION
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
        {
            // The message of the failure itself, before the rollback replaces it.
            std::string reason = Format("creating the schema: {0}", sqlite3_errmsg(db));
            Exec(db, "ROLLBACK");
            return Fail(db, Classify(rc), std::move(reason));
        }
    }
    return {OpenStatus::Ok, db, {}};
}

const char* ColumnTypeName(int type)
{
    switch (type)
    {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real number";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "nothing";
    }
}

// Reads the value of a row whose kind and value are columns `column` and `column + 1`. Strict: a
// value of another SQL type than its kind, or outside the kind's range, is no value (nullopt, with
// the reason in `fault`) rather than a silent 0 or empty text.
std::optional<PreferenceValue> DecodeValue(sqlite3_stmt* statement, int column, std::string& fault)
{
    const int kindType = sqlite3_column_type(statement, column);
    const int type = sqlite3_column_type(statement, column + 1);
    const sqlite3_int64 kind = kindType == SQLITE_INTEGER ? sqlite3_column_int64(statement, column) : -1;
    switch (kind)
    {
    case KIND_INT:
    {
        if (type != SQLITE_INTEGER)
        {
            fault = Format("an int row holding {0}", ColumnTypeName(type));
            return std::nullopt;
        }
        sqlite3_int64 value = sqlite3_column_int64(statement, column + 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        {
            fault = Format("an int row holding {0}, outside the range of an int", value);
            return std::nullopt;
        }
        return PreferenceValue(int(value));
    }
    case KIND_FLOAT:
    {
        // SQLite keeps NaN as NULL.
        if (type == SQLITE_NULL)
            return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
        {
            fault = Format("a float row holding {0}", ColumnTypeName(type));
            return std::nullopt;
        }
        const double value = sqlite3_column_double(statement, column + 1);
        if (std::isfinite(value) && std::abs(value) > double(std::numeric_limits<float>::max()))
        {
            fault = Format("a float row holding {0}, outside the range of a float", value);
            return std::nullopt;
        }
        return PreferenceValue(float(value));
    }
    case KIND_STRING:
    {
        if (type != SQLITE_TEXT)
        {
            fault = Format("a text row holding {0}", ColumnTypeName(type));
            return std::nullopt;
        }
        const unsigned char* text = sqlite3_column_text(statement, column + 1);
        int size = sqlite3_column_bytes(statement, column + 1);
        return PreferenceValue(std::string(text ? reinterpret_cast<const char*>(text) : "", size_t(size)));
    }
    default:
        fault = "a row of an unknown kind";
        return std::nullopt;
    }
}

// An SQLite URI that opens `file` read-only without journal files and without changing it.
std::string ImmutableUri(const std::filesystem::path& file)
{
    std::string uri = "file:";
    for (char c : file.string())
    {
        if (c == '%' || c == '?' || c == '#')
            uri += Format("%{0}", c == '%' ? "25" : c == '?' ? "3F" : "23");
        else
            uri += c;
    }
    return uri + "?immutable=1";
}

// Copies the rows of the store at `location` into `into`; -1 when it cannot be read at all.
int CopyRows(const std::string& location, int flags, MemoryPreferenceStore& into)
{
    sqlite3* db = nullptr;
    int loaded = -1;
    if (sqlite3_open_v2(location.c_str(), &db, flags, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK)
        {
            loaded = 0;
            while (sqlite3_step(rows) == SQLITE_ROW)
            {
                const unsigned char* key = sqlite3_column_text(rows, 0);
                std::string_view keyText(key ? reinterpret_cast<const char*>(key) : "",
                                         size_t(sqlite3_column_bytes(rows, 0)));
                std::string fault;
                if (auto value = DecodeValue(rows, 1, fault))
                    loaded += into.Set(keyText, *value) ? 1 : 0;
            }
            // A damaged page ends the walk early; what came before it is kept.
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close_v2(db);
    return loaded;
}

// Copies what a store we cannot write still holds, so the session sees the player's values.
int LoadReadOnly(const std::filesystem::path& file, MemoryPreferenceStore& into)
{
    int loaded = CopyRows(file.string(), SQLITE_OPEN_READONLY, into);
    if (loaded >= 0)
        return loaded;
    // A WAL store whose journal files cannot be made: read the main file as it stands (a clean
    // shutdown left everything there; commits still only in the journal are missed).
    loaded = CopyRows(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, into);
    return loaded < 0 ? 0 : loaded;
}

// What a store set aside as unusable still holds, read without touching it; only from a store of
// our own schema (a newer version's rows may mean something else, another program's are not ours).
MemoryPreferenceStore Salvage(const std::filesystem::path& movedFile, int& count)
{
    MemoryPreferenceStore rows;
    count = 0;
    const std::string uri = ImmutableUri(movedFile);
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
    {
        std::string text;
        if (Exec(db, "PRAGMA user_version", &text) == SQLITE_OK)
            version = std::atoi(text.c_str());
    }
    sqlite3_close_v2(db);
    if (version != SCHEMA_VERSION)
        return rows;
    count = std::max(0, CopyRows(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rows));
    return rows;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames without ever replacing an existing file; false with errno EEXIST when `to` exists.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // The file system cannot rename atomically without replacing: check first.
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || std::filesystem::is_symlink(to, ec))
    {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the file and its journal companions to a new name beside it; returns that name.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error)
{
    LocalDateTime now = LocalClock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".corrupt-%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        std::string suffix = attempt == 1 ? std::string(stamp) : Format("{0}-{1}", stamp, attempt);
        std::filesystem::path target = WithSuffix(file, suffix);
        // A companion left from an earlier move under this name would be picked up by SQLite: skip it too.
        bool taken = false;
        std::error_code ec;
        for (const char* companion : COMPANION_SUFFIXES)
            taken = taken || std::filesystem::exists(WithSuffix(target, companion), ec);
        if (taken)
            continue;
        if (!RenameNoReplace(file, target))
        {
            if (errno == EEXIST)
                continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        for (const char* companion : COMPANION_SUFFIXES)
        {
            std::filesystem::path from = WithSuffix(file, companion);
            if (std::filesystem::exists(from, ec) && !RenameNoReplace(from, WithSuffix(target, companion)))
                Log::Warning(LOG_SOURCE, Format("Could not move '{0}' beside '{1}': {2}", from.string(),
                                                target.string(), std::strerror(errno)));
        }
        return target;
    }
    error = "too many earlier copies with the same time stamp";
    return std::nullopt;
}
} // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file)
{
    std::string error;
    auto store = Open(file, error);
    if (!store)
        Log::Error(LOG_SOURCE, error);
    return store;
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                                   std::string& error)
{
    OpenAttempt attempt = TryOpen(file);
    if (attempt.Status == OpenStatus::NotUsable)
    {
        std::string moveError;
        auto movedTo = MoveAside(file, moveError);
        if (!movedTo)
        {
            error =
                Format("Preferences file '{0}' is not a usable store ({1}) and could not be moved aside: {2}",
                       file.string(), attempt.Reason, moveError);
            return nullptr;
        }
        const std::string notUsable = attempt.Reason;
        attempt = TryOpen(file);
        std::unique_ptr<SqlitePreferenceStore> store;
        if (attempt.Status == OpenStatus::Ok)
        {
            store.reset(new SqlitePreferenceStore(file, attempt.Db));
            if (!store->Prepare(error))
                return nullptr;
        }
        // The player keeps whatever the set-aside copy still lets us read.
        int readable = 0;
        MemoryPreferenceStore salvaged = Salvage(*movedTo, readable);
        int carried = 0;
        if (store)
            carried = store->CarryOver(salvaged);
        // Reported now: the fresh store is the outcome, not a failure.
        Log::Error(LOG_SOURCE,
                   Format("Preferences file '{0}' is not a usable store ({1}); moved it to '{2}' and "
                          "started a fresh store{3}",
                          file.string(), notUsable, movedTo->string(),
                          readable > 0
                              ? Format(" with the {0} of its {1} values still readable", carried, readable)
                              : std::string()));
        if (!store)
        {
            error = Format("Cannot open preferences file '{0}': {1}", file.string(), attempt.Reason);
            return nullptr;
        }
        return store;
    }
    if (attempt.Status != OpenStatus::Ok)
    {
        error = Format("Cannot open preferences file '{0}': {1}", file.string(), attempt.Reason);
        return nullptr;
    }
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, attempt.Db));
    if (!store->Prepare(error))
        return nullptr;
    return store;
}

int SqlitePreferenceStore::CarryOver(const MemoryPreferenceStore& rows)
{
    if (rows.Values().empty())
        return 0;
    // One transaction: one sync for the whole copy, and all of it or nothing.
    if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 0;
    int carried = 0;
    for (const auto& [key, value] : rows.Values())
    {
        if (Write(key, value) != SQLITE_DONE)
        {
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
            return 0;
        }
        ++carried;
    }
    if (sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    return carried;
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenOrFallback(const std::filesystem::path& file)
{
    std::string error;
    if (auto store = Open(file, error))
        return store;
    auto memory = std::make_unique<MemoryPreferenceStore>();
    int loaded = LoadReadOnly(file, *memory);
    Log::Error(LOG_SOURCE,
               Format("{0}; preferences are kept in memory this session ({1} stored values read) and "
                      "changes will not be saved",
                      error, loaded));
    return memory;
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenInUserData()
{
    auto directory = UserDataDirectory::Ensure();
    if (!directory)
    {
        Log::Error(LOG_SOURCE, "Preferences are kept in memory only this session: no user data directory");
        return std::make_unique<MemoryPreferenceStore>();
    }
    return OpenOrFallback(*directory / FILE_NAME);
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, sqlite3* db)
    : mPath(std::move(path)), mDb(db)
{
}

SqlitePreferenceStore::~SqlitePreferenceStore()
{
    if (HasPending() && !Flush(true))
        Log::Error(LOG_SOURCE, Format("{0} changes of this session could not be saved to '{1}': {2}",
                                      mPending.size() + (mPendingDeleteAll ? 1 : 0), mPath.string(),
                                      sqlite3_errmsg(mDb)));
    for (sqlite3_stmt* statement : {mGet, mUpsert, mDelete, mDeleteAll})
        sqlite3_finalize(statement);
    sqlite3_close_v2(mDb);
}

bool SqlitePreferenceStore::Prepare(std::string& error)
{
    struct
    {
        sqlite3_stmt** Statement;
        const char* Sql;
    } statements[] = {
        {&mGet, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&mUpsert, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&mDelete, "DELETE FROM prefs WHERE key = ?1"},
        {&mDeleteAll, "DELETE FROM prefs"},
    };
    for (auto& entry : statements)
    {
        if (sqlite3_prepare_v3(mDb, entry.Sql, -1, SQLITE_PREPARE_PERSISTENT, entry.Statement, nullptr) !=
            SQLITE_OK)
        {
            error = Format("Cannot prepare statements for preferences file '{0}': {1}", mPath.string(),
                           sqlite3_errmsg(mDb));
            return false;
        }
    }
    return true;
}

int SqlitePreferenceStore::Step(sqlite3_stmt* statement) const
{
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

int SqlitePreferenceStore::Write(std::string_view key, const std::optional<PreferenceValue>& value)
{
    if (!value)
    {
        sqlite3_bind_text(mDelete, 1, key.data(), int(key.size()), SQLITE_STATIC);
        return Step(mDelete);
    }
    // Keys and values are always bound, never spliced into SQL.
    sqlite3_bind_text(mUpsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&*value))
    {
        sqlite3_bind_int(mUpsert, 2, KIND_INT);
        sqlite3_bind_int64(mUpsert, 3, *i);
    }
    else if (const float* f = std::get_if<float>(&*value))
    {
        sqlite3_bind_int(mUpsert, 2, KIND_FLOAT);
        sqlite3_bind_double(mUpsert, 3, double(*f));
    }
    else
    {
        const std::string& s = *std::get_if<std::string>(&*value);
        sqlite3_bind_int(mUpsert, 2, KIND_STRING);
        sqlite3_bind_text(mUpsert, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    return Step(mUpsert);
}

bool SqlitePreferenceStore::Flush(bool waitForLock)
{
    const auto now = std::chrono::steady_clock::now();
    if (!waitForLock && now < mRetryAt)
        return false;
    mRetryAt = now + RETRY_INTERVAL;
    // While the file is known to be locked, a retry must not stall the frame for the busy timeout.
    if (!waitForLock)
        sqlite3_busy_timeout(mDb, 0);
    int rc = sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && mPendingDeleteAll)
        rc = Step(mDeleteAll) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    for (auto it = mPending.begin(); rc == SQLITE_OK && it != mPending.end(); ++it)
        rc = Write(it->first, it->second) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(mDb, BUSY_TIMEOUT_MS);
    if (rc != SQLITE_OK)
        return false;
    Log::Info(LOG_SOURCE, Format("Saved the {0} changes kept in memory to '{1}'",
                                 mPending.size() + (mPendingDeleteAll ? 1 : 0), mPath.string()));
    mPending.clear();
    mPendingDeleteAll = false;
    mReportedUnsaved = false;
    return true;
}

bool SqlitePreferenceStore::Keep(std::string_view key, std::optional<PreferenceValue> value)
{
    if (HasPending())
    {
        // Later writes queue behind the ones that wait, so the file never sees them out of order.
        mPending.insert_or_assign(std::string(key), std::move(value));
        return Flush(false);
    }
    const int rc = Write(key, value);
    if (rc == SQLITE_DONE)
        return true;
    mPending.insert_or_assign(std::string(key), std::move(value));
    mRetryAt = std::chrono::steady_clock::now() + RETRY_INTERVAL;
    ReportUnsaved(rc, key);
    return false;
}

void SqlitePreferenceStore::ReportUnsaved(int rc, std::string_view key)
{
    if (mReportedUnsaved)
        return;
    mReportedUnsaved = true;
    Log::Error(LOG_SOURCE, Format("Could not save '{0}' in '{1}': {2}; this session's changes are kept in "
                                  "memory and saved as soon as the file takes them again",
                                  key, mPath.string(), sqlite3_errstr(rc)));
}

std::optional<PreferenceValue> SqlitePreferenceStore::Get(std::string_view key) const
{
    if (auto it = mPending.find(key); it != mPending.end())
        return it->second;
    if (mPendingDeleteAll)
        return std::nullopt;
    sqlite3_bind_text(mGet, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::optional<PreferenceValue> result;
    int rc = sqlite3_step(mGet);
    if (rc == SQLITE_ROW)
    {
        std::string fault;
        result = DecodeValue(mGet, 0, fault);
        if (!result && mReportedRows.insert(std::string(key)).second)
            Log::Warning(LOG_SOURCE, Format("Stored value '{0}' in '{1}' is {2}; it reads as missing and is "
                                            "left as it is",
                                            key, mPath.string(), fault));
    }
    else if (rc != SQLITE_DONE && !mReportedUnreadable)
    {
        mReportedUnreadable = true;
        Log::Error(LOG_SOURCE,
                   Format("Could not read '{0}' from '{1}': {2}", key, mPath.string(), sqlite3_errstr(rc)));
    }
    sqlite3_reset(mGet);
    sqlite3_clear_bindings(mGet);
    return result;
}

bool SqlitePreferenceStore::Set(std::string_view key, const PreferenceValue& value)
{
    return Keep(key, value);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const
{
    return Get(key).has_value();
}

bool SqlitePreferenceStore::DeleteKey(std::string_view key)
{
    return Keep(key, std::nullopt);
}

bool SqlitePreferenceStore::DeleteAll()
{
    if (HasPending())
    {
        mPending.clear();
        mPendingDeleteAll = true;
        return Flush(false);
    }
    const int rc = Step(mDeleteAll);
    if (rc == SQLITE_DONE)
        return true;
    mPendingDeleteAll = true;
    mRetryAt = std::chrono::steady_clock::now() + RETRY_INTERVAL;
    ReportUnsaved(rc, "every key");
    return false;
}
} // namespace loopway::platform
