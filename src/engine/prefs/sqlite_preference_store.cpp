#include "engine/prefs/sqlite_preference_store.h"
#include "engine/core/format.h"
#include "engine/core/local_clock.h"
#include "engine/core/log.h"
#include "engine/io/user_data_directory.h"
#include "engine/prefs/memory_preference_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <system_error>

namespace loopway::engine
{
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
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK)
        return FailWith(db, rc, "choosing the journal");
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return FailWith(db, rc, "choosing the sync mode");

    if (fresh)
    {
        // A new file: create the schema in one transaction so a crash leaves either nothing or all of it.
        rc = sqlite3_exec(db,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                          "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value);"
                          "PRAGMA user_version = 1;" // SCHEMA_VERSION
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
        {
            Exec(db, "ROLLBACK");
            return FailWith(db, rc, "creating the schema");
        }
    }
    return {OpenStatus::Ok, db, {}};
}

// Reads the value of a row whose kind and value are columns `column` and `column + 1`.
std::optional<PreferenceValue> DecodeValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_int(statement, column))
    {
    case KIND_INT:
    {
        sqlite3_int64 value = sqlite3_column_int64(statement, column + 1);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return PreferenceValue(int(value));
    }
    case KIND_FLOAT:
        // SQLite keeps NaN as NULL; a float row can hold nothing else.
        if (sqlite3_column_type(statement, column + 1) == SQLITE_NULL)
            return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
        return PreferenceValue(float(sqlite3_column_double(statement, column + 1)));
    case KIND_STRING:
    {
        const unsigned char* text = sqlite3_column_text(statement, column + 1);
        int size = sqlite3_column_bytes(statement, column + 1);
        return PreferenceValue(std::string(text ? reinterpret_cast<const char*>(text) : "", size_t(size)));
    }
    default:
        return std::nullopt;
    }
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
                if (auto value = DecodeValue(rows, 1))
                    loaded += into.Set(keyText, *value) ? 1 : 0;
            }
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
    std::string uri = "file:";
    for (char c : file.string())
    {
        if (c == '%' || c == '?' || c == '#')
            uri += Format("%{0}", c == '%' ? "25" : c == '?' ? "3F" : "23");
        else
            uri += c;
    }
    uri += "?immutable=1";
    loaded = CopyRows(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, into);
    return loaded < 0 ? 0 : loaded;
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
        // Reported now: the fresh store below is the outcome, not a failure.
        Log::Error(LOG_SOURCE,
                   Format("Preferences file '{0}' is not a usable store ({1}); moved it to '{2}' and "
                          "started a fresh store",
                          file.string(), attempt.Reason, movedTo->string()));
        attempt = TryOpen(file);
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

bool SqlitePreferenceStore::Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) const
{
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE)
        return true;
    Log::Error(LOG_SOURCE,
               Format("Could not {0} '{1}' in '{2}': {3}", what, key, mPath.string(), sqlite3_errstr(rc)));
    return false;
}

std::optional<PreferenceValue> SqlitePreferenceStore::Get(std::string_view key) const
{
    sqlite3_bind_text(mGet, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::optional<PreferenceValue> result;
    int rc = sqlite3_step(mGet);
    if (rc == SQLITE_ROW)
        result = DecodeValue(mGet, 0);
    else if (rc != SQLITE_DONE)
        Log::Error(LOG_SOURCE,
                   Format("Could not read '{0}' from '{1}': {2}", key, mPath.string(), sqlite3_errstr(rc)));
    sqlite3_reset(mGet);
    sqlite3_clear_bindings(mGet);
    return result;
}

bool SqlitePreferenceStore::Set(std::string_view key, const PreferenceValue& value)
{
    // Keys and values are always bound, never spliced into SQL.
    sqlite3_bind_text(mUpsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value))
    {
        sqlite3_bind_int(mUpsert, 2, KIND_INT);
        sqlite3_bind_int64(mUpsert, 3, *i);
    }
    else if (const float* f = std::get_if<float>(&value))
    {
        sqlite3_bind_int(mUpsert, 2, KIND_FLOAT);
        sqlite3_bind_double(mUpsert, 3, double(*f));
    }
    else
    {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(mUpsert, 2, KIND_STRING);
        sqlite3_bind_text(mUpsert, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    return Run(mUpsert, "store", key);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const
{
    return Get(key).has_value();
}

bool SqlitePreferenceStore::DeleteKey(std::string_view key)
{
    sqlite3_bind_text(mDelete, 1, key.data(), int(key.size()), SQLITE_STATIC);
    return Run(mDelete, "delete", key);
}

bool SqlitePreferenceStore::DeleteAll()
{
    return Run(mDeleteAll, "delete", "every key");
}
} // namespace loopway::engine
