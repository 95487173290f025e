#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/store/DataDir.h"

namespace engine {
namespace fs = std::filesystem;

enum class SqliteStore::Attempt { Ready, Unreadable, ReadOnly, Failed };

namespace {

// On-disk type codes: never renumber them, old saves depend on them.
constexpr int kIntCode = 1;
constexpr int kFloatCode = 2;
constexpr int kStringCode = 3;
// In memory only: a value that is there but cannot be read as its type, so it reads as the default.
constexpr int kUnusable = -1;

// Another process (a second game instance, a tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// `value` has no declared type, so SQLite keeps each value exactly as bound. Floats are kept as
// their 32-bit pattern, which is exact by construction; SQLite would store a NaN REAL as NULL.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Errors that come from what the file holds (its schema, a constraint or trigger in it), not
// from the disk or another process: such a file would refuse the same way at every start.
bool refusedByFile(int rc) {
    const int primary = rc & 0xff;
    return isCorruption(rc) || primary == SQLITE_ERROR || primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

// SQLite binds a null pointer as NULL even with a zero length, and an empty string_view may
// carry one: an empty key or value would then fail to save or read back as absent.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the view outlives the step and StatementScope clears the binding after.
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// A stepped SELECT that is not reset keeps a read transaction open, which stops the WAL from
// ever being checkpointed. Reset on every exit path.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementScope() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Values are checked against their column type: the file may have been edited by hand.
std::optional<int> intColumn(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> floatColumn(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 bits = sqlite3_column_int64(stmt, column);
    if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

// Text is UTF-8 or unusable: SQLite keeps whatever bytes it was given, and a name that is not
// UTF-8 would break everything that prints it (the ranking's JSON above all).
std::optional<std::string> textColumn(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return std::nullopt;  // out of memory while converting
    std::string value(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    if (!isUtf8(value)) return std::nullopt;
    return value;
}

int queryInt(sqlite3* db, const char* sql, int& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        out = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Runs a statement that yields at most one text row, e.g. a pragma.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

enum class Kind { Empty, Legacy, Ours, Newer, Foreign, Damaged };

// The columns of the kv table, in order ("" when there is no such table).
int kvColumns(sqlite3* db, std::string& columns) {
    return queryText(db,
                     "SELECT group_concat(name, ',') FROM (SELECT p.name FROM sqlite_schema s"
                     " JOIN pragma_table_info(s.name) p WHERE s.type = 'table' AND s.name = 'kv' ORDER BY p.cid)",
                     columns);
}

constexpr const char* kOurColumns = "key,type,value";

// Whose file this is. Unmarked files are new, a store from before the mark (its one kv table
// with our columns), or somebody else's. A marked file's table is checked too: a hand edit or
// a damaged page can change it, and then every write would fail or every value read as missing.
int identify(sqlite3* db, Kind& kind, int& version, std::string& what) {
    int appId = 0;
    int rc = queryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return rc;
    std::string columns;
    if (appId == SqliteStore::kApplicationId) {
        // A newer version may have changed the table; it is only read, as far as it can be.
        if (version > SqliteStore::kSchemaVersion) {
            kind = Kind::Newer;
            return SQLITE_OK;
        }
        rc = kvColumns(db, columns);
        kind = columns == kOurColumns ? Kind::Ours : Kind::Damaged;
        if (kind == Kind::Damaged) what = columns.empty() ? "no kv table" : "kv columns " + columns;
        return rc;
    }
    kind = Kind::Foreign;
    if (appId != 0) {
        what = "application id " + std::to_string(appId);
        return SQLITE_OK;
    }
    std::string objects;
    rc = queryText(db,
                   "SELECT group_concat(type || ' ' || name, ', ') FROM sqlite_schema"
                   " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                   objects);
    if (rc != SQLITE_OK) return rc;
    if (objects.empty()) {
        if (version == 0) kind = Kind::Empty;
        else what = "schema version " + std::to_string(version);
        return SQLITE_OK;
    }
    what = "holds " + objects;
    if (objects != "table kv" || version != 0) return SQLITE_OK;
    rc = kvColumns(db, columns);
    if (rc == SQLITE_OK && columns == kOurColumns) kind = Kind::Legacy;
    return rc;
}

// A read-only session leaves the log and index SQLite made as write-protected as the file was;
// once the file is writable again they would refuse every save, so they get its mode back.
void repairCompanions(const fs::path& file) {
    std::error_code ec;
    const fs::perms mode = fs::status(file, ec).permissions();
    if (ec || (mode & fs::perms::owner_write) == fs::perms::none) return;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file;
        side += suffix;
        const fs::file_status st = fs::symlink_status(side, ec);
        if (ec || st.type() != fs::file_type::regular) continue;
        if ((st.permissions() & fs::perms::owner_write) != fs::perms::none) continue;
        fs::permissions(side, mode, fs::perm_options::replace, ec);
        if (ec) Log::warning("store: cannot make " + side.string() + " writable (" + ec.message() + ")");
        else Log::info("store: made " + side.string() + " writable again");
    }
}

// The store holds credentials (the online ranking's secret) beside the player's data:
// the file and its companions are the player's alone, as SQLite's later companions
// follow the file's mode. A copy set aside holds the same.
void keepPrivate(const fs::path& file) {
    constexpr fs::perms shared = fs::perms::group_all | fs::perms::others_all;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path f = file;
        f += suffix;
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(f, ec);
        if (ec || st.type() != fs::file_type::regular || (st.permissions() & shared) == fs::perms::none) continue;
        fs::permissions(f, shared, fs::perm_options::remove, ec);
        if (ec) Log::warning("store: cannot make " + f.string() + " private (" + ec.message() + ")");
    }
}

// Whether the system lets us write the file, whatever SQLite makes of it.
bool systemAllowsWriting(const fs::path& file) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);  // neither made nor cut
    return f.is_open();
}

bool pathTaken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string fileUri(const fs::path& path) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec) full = path;
    for (const unsigned char c : full.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// A read-only connection that can still see the values. "immutable" is the last resort for a
// WAL file whose directory is write-protected: SQLite then reads the main file without locks.
sqlite3* openForCopy(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    for (const char* options : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = fileUri(file) + options;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string ignored;
        if (rc == SQLITE_OK) rc = queryText(db, "SELECT count(*) FROM sqlite_schema", ignored);
        if (rc == SQLITE_OK) return db;
        sqlite3_close_v2(db);
    }
    return nullptr;
}

}  // namespace

SqliteStore::SqliteStore(fs::path file) : file_(std::move(file)) {}

SqliteStore::~SqliteStore() { closeDatabase(); }

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& file) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    store->start();
    return store;
}

void SqliteStore::start() {
    const std::string where = file_.string();
    const fs::path dir = file_.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        createPrivateDirectories(dir, ec);
        if (ec) {
            Log::error("store: cannot create " + dir.string() + " (" + ec.message() +
                       "); progress will not be saved this session");
            openMemory(nullptr);
            return;
        }
    }

    std::string reason;
    Attempt attempt = openFile(reason);
    if (attempt == Attempt::Unreadable) {
        closeDatabase();
        if (!setAside(reason)) {
            openMemory(nullptr);
            return;
        }
        attempt = openFile(reason);
        if (attempt == Attempt::Unreadable) attempt = Attempt::Failed;
    }

    switch (attempt) {
        case Attempt::Ready:
            persistent_ = true;
            return;
        case Attempt::ReadOnly:
            keepForSession(reason);
            return;
        case Attempt::Unreadable:
        case Attempt::Failed:
            break;
    }
    std::error_code ec;
    // A full disk or a file locked elsewhere: what is saved can still be read.
    if (attempt == Attempt::Failed && fs::is_regular_file(file_, ec)) {
        keepForSession("cannot open " + where + " (" + reason + ")");
        return;
    }
    Log::error("store: cannot open " + where + " (" + reason + "); progress will not be saved this session");
    openMemory(nullptr);
}

// The player keeps what was saved for this run, from a copy in memory.
void SqliteStore::keepForSession(const std::string& why) {
    Log::error("store: " + why + "; progress will not be saved this session");
    closeDatabase();
    copyIntoMemory();
}

void SqliteStore::copyIntoMemory() {
    sqlite3* source = openForCopy(file_);
    openMemory(source);
    sqlite3_close_v2(source);
}

std::unique_ptr<SqliteStore> SqliteStore::openCopy(const fs::path& file) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(file));
    store->copyOnly_ = true;
    store->copyIntoMemory();
    return store;
}

SqliteStore::Attempt SqliteStore::openFile(std::string& reason) {
    closeDatabase();
    repairCompanions(file_);
    int rc = sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = errorText(db_, rc);
        return Attempt::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file proves ours and sound, closing must leave it and its log as found, so a
    // file that is set aside goes whole: keep the log, and do not fold it into the file.
    int keepLog = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // A file that is not a database opens fine; the first read tells.
    std::string check;
    rc = queryText(db_, "PRAGMA quick_check", check);
    if (rc == SQLITE_OK && check != "ok") {
        reason = "damaged: " + check;
        return Attempt::Unreadable;
    }
    if (rc != SQLITE_OK) {
        reason = errorText(db_, rc);
        // A WAL file in a write-protected directory fails here: its index cannot be created.
        if ((rc & 0xff) == SQLITE_READONLY) return Attempt::ReadOnly;
        return isCorruption(rc) ? Attempt::Unreadable : Attempt::Failed;
    }
    // SQLite quietly opens a write-protected file read-only, and also one whose header asks
    // for a newer writer (its byte 18), which it would refuse to write at every start.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (systemAllowsWriting(file_)) {
            reason = "SQLite will not write to it: its header asks for a newer file format";
            return Attempt::Unreadable;
        }
        reason = file_.string() + " is read-only";
        return Attempt::ReadOnly;
    }

    // Nothing is written before the file is known to be ours: a foreign one is set aside as
    // it was found, and one from a newer version is only read.
    Kind kind = Kind::Foreign;
    int version = 0;
    std::string what;
    rc = identify(db_, kind, version, what);
    if (rc == SQLITE_OK) {
        if (kind == Kind::Foreign || kind == Kind::Damaged) {
            reason = (kind == Kind::Foreign ? "not a Volley store: " : "damaged: ") + what;
            return Attempt::Unreadable;
        }
        if (kind == Kind::Newer) {
            reason = file_.string() + " was saved by a newer version of the game (schema " + std::to_string(version) +
                     ")";
            return Attempt::ReadOnly;
        }
        if (kind != Kind::Ours || version != kSchemaVersion) rc = markAsOurs();
    }
    if (rc == SQLITE_OK) rc = prepareStatements();
    // Before the journal mode is set, which writes the header: a file that fails goes aside as found.
    std::string refusal;
    if (rc == SQLITE_OK) rc = probeWrite(refusal);
    // WAL with synchronous=NORMAL: a commit is in the OS's hands when the set returns, so it
    // survives the game being killed; only a power cut can lose the last few writes, and even
    // then the file stays consistent. FULL would fsync every set, too slow for per-frame use.
    std::string mode;
    if (rc == SQLITE_OK) rc = queryText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc == SQLITE_OK && mode != "wal") {
        Log::warning("store: " + file_.string() + " cannot use a write-ahead log; using journal mode " + mode);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = refusal.empty() ? errorText(db_, rc) : "refuses a write: " + refusal;
        if ((rc & 0xff) == SQLITE_READONLY) return Attempt::ReadOnly;
        // A file that refuses what it should take is set aside; the disk's own trouble (full,
        // failing) keeps the file as it is.
        return refusedByFile(rc) ? Attempt::Unreadable : Attempt::Failed;
    }
    keepLog = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    keepPrivate(file_);
    return Attempt::Ready;
}

// One write, rolled back, so that a file that passes every check and still refuses writes (a
// trigger, a constraint, a schema edited by hand) is found at the start rather than at the
// first reward. A file another process is writing to is taken as it is.
int SqliteStore::probeWrite(std::string& refusal) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Twice: a new key's insert, then its update.
    for (int value = 0; value < 2 && rc == SQLITE_OK; ++value) {
        StatementScope scope(upsert_);
        rc = bindText(upsert_, 1, "store write probe");
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kIntCode);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) rc = SQLITE_OK;
    if (rc != SQLITE_OK) refusal = errorText(db_, rc);  // before the rollback replaces the message
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// Makes a new or unmarked file the current schema, in one transaction. Version 1 is the
// first marked one; a later version adds its steps from the version found here.
int SqliteStore::markAsOurs() {
    const std::string sql = std::string("BEGIN IMMEDIATE;") + kSchema + ";PRAGMA application_id=" +
                            std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                            ";COMMIT";
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool SqliteStore::setAside(const std::string& reason) {
    const fs::path base = withSuffix(file_, ".corrupt-" + timestamp());
    fs::path target = base;
    for (int n = 2; pathTaken(target) || pathTaken(withSuffix(target, "-wal")); ++n) {
        if (n > 100) {
            Log::error("store: no free name to set aside " + file_.string());
            return false;
        }
        target = withSuffix(base, "-" + std::to_string(n));
    }

    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
        Log::error("store: " + file_.string() + " cannot be used (" + reason + ") and cannot be moved aside (" +
                   ec.message() + "); progress will not be saved this session");
        return false;
    }
    // A log left beside a fresh file could be replayed into it, so it goes with its file;
    // an empty one and the index (SQLite rebuilds it from the log) are only litter.
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        const fs::path side = withSuffix(file_, suffix);
        if (!pathTaken(side)) continue;
        const bool litter = std::string_view(suffix) == "-shm" || fs::file_size(side, ec) == 0;
        if (litter && !ec) fs::remove(side, ec);
        else fs::rename(side, withSuffix(target, suffix), ec);
        if (ec) {
            Log::error("store: cannot move " + side.string() + " aside (" + ec.message() +
                       "); progress will not be saved this session");
            return false;
        }
    }
    keepPrivate(target);
    Log::warning("store: " + file_.string() + " could not be used (" + reason + "); kept it as " + target.string() +
                 " and started a fresh store");
    return true;
}

void SqliteStore::openMemory(sqlite3* copyFrom) {
    persistent_ = false;
    if (copyFrom && startMemory(copyFrom)) return;
    if (copyFrom) Log::warning("store: could not read the saved values; starting empty");
    if (!startMemory(nullptr)) {
        closeDatabase();
        Log::error("store: cannot create even an in-memory store; nothing will be kept");
    }
}

bool SqliteStore::startMemory(sqlite3* copyFrom) {
    closeDatabase();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || prepareStatements() != SQLITE_OK)
        return false;
    return !copyFrom || copyRows(copyFrom);
}

// Row by row into our own fresh table: a copy of the pages would bring the file's header and
// schema along, and with them whatever made the file refuse writes.
bool SqliteStore::copyRows(sqlite3* from) {
    sqlite3_stmt* rows = nullptr;
    // Rows without a key or a type read as absent anyway, and our table takes neither.
    int rc = sqlite3_prepare_v2(from, "SELECT key, type, value FROM kv WHERE key IS NOT NULL AND type IS NOT NULL",
                                -1, &rows, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        StatementScope scope(upsert_);
        rc = SQLITE_OK;
        for (int column = 0; column < 3 && rc == SQLITE_OK; ++column)
            rc = sqlite3_bind_value(upsert_, column + 1, sqlite3_column_value(rows, column));
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(rows);
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

int SqliteStore::prepareStatements() {
    // Prepared once: stores are read every frame, and binding keeps keys out of the SQL text.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&select_, "SELECT type, value FROM kv WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&clear_, "DELETE FROM kv"},
        {&list_, "SELECT key, type, value FROM kv ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

void SqliteStore::closeDatabase() {
    for (sqlite3_stmt** stmt : {&select_, &upsert_, &delete_, &clear_, &list_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    cache_.clear();
}

void SqliteStore::noteReadError(int rc) const {
    if (readFailing_) return;
    readFailing_ = true;
    Log::error("store: cannot read " + file_.string() + " (" + errorText(db_, rc) + "); using defaults");
}

int SqliteStore::lookUp(std::string_view key) const {
    if (!select_) return 0;
    int rc = bindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        readFailing_ = false;
        return sqlite3_column_int(select_, 0);
    }
    if (rc == SQLITE_DONE) {
        readFailing_ = false;
        return 0;
    }
    noteReadError(rc);
    return 0;
}

const SqliteStore::Value& SqliteStore::read(std::string_view key) const {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    StatementScope scope(select_);
    Value value;
    value.code = lookUp(key);
    const bool known = !readFailing_;
    // A value that cannot be read as its type is there but reads as the default.
    switch (value.code) {
        case kIntCode:
            if (auto v = intColumn(select_, 1)) value.intValue = *v;
            else value.code = kUnusable;
            break;
        case kFloatCode:
            if (auto v = floatColumn(select_, 1)) value.floatValue = *v;
            else value.code = kUnusable;
            break;
        case kStringCode:
            if (auto v = textColumn(select_, 1)) value.stringValue = *std::move(v);
            else value.code = kUnusable;
            break;
        default:
            break;
    }
    if (!known || !select_) {
        unread_ = std::move(value);
        return unread_;
    }
    return cache_.emplace(std::string(key), std::move(value)).first->second;
}

int SqliteStore::getInt(std::string_view key, int defaultValue) const {
    const Value& v = read(key);
    return v.code == kIntCode ? v.intValue : defaultValue;
}

float SqliteStore::getFloat(std::string_view key, float defaultValue) const {
    const Value& v = read(key);
    return v.code == kFloatCode ? v.floatValue : defaultValue;
}

std::string SqliteStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Value& v = read(key);
    return v.code == kStringCode ? v.stringValue : std::string(defaultValue);
}

bool SqliteStore::hasKey(std::string_view key) const { return read(key).code != 0; }

void SqliteStore::remember(std::string_view key, Value value) {
    if (inGroup()) groupKeys_.emplace_back(key);
    if (auto it = cache_.find(key); it != cache_.end()) it->second = std::move(value);
    else cache_.emplace(std::string(key), std::move(value));
}

void SqliteStore::forget(std::string_view key) {
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    // SQLite may have rolled the whole group back already: what it wrote is gone too.
    if (inGroup()) forgetGroup();
}

void SqliteStore::forgetGroup() {
    if (groupCleared_) cache_.clear();
    for (const std::string& key : groupKeys_) cache_.erase(key);
    groupKeys_.clear();
    groupCleared_ = false;
}

bool SqliteStore::writable() const { return !(inGroup() && groupFailed()); }

bool SqliteStore::finishWrite(sqlite3_stmt* stmt, int rc, std::string_view what, std::string_view key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        if (writeFailing_ && !inGroup()) Log::info("store: saving to " + file_.string() + " works again");
        if (!inGroup()) writeFailing_ = false;
        return true;
    }
    // SQLite may have rolled the group's transaction back already; the rest of it must not
    // then be saved piecemeal.
    if (inGroup()) groupWriteFailed();
    // Reported once per run of failures; the value stays unsaved and the game goes on.
    if (writeFailing_) return false;
    writeFailing_ = true;
    Log::error("store: cannot " + std::string(what) + " '" + std::string(key) + "' in " + file_.string() + " (" +
               errorText(db_, rc) + ")");
    return false;
}

void SqliteStore::setInt(std::string_view key, int value) {
    if (!upsert_ || !writable()) return;
    StatementScope scope(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kIntCode);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, value);
    if (finishWrite(upsert_, rc, "save", key)) remember(key, {kIntCode, value, 0, {}});
    else forget(key);
}

void SqliteStore::setFloat(std::string_view key, float value) {
    if (!upsert_ || !writable()) return;
    StatementScope scope(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kFloatCode);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(value));
    if (finishWrite(upsert_, rc, "save", key)) remember(key, {kFloatCode, 0, value, {}});
    else forget(key);
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    if (!upsert_ || !writable()) return;
    StatementScope scope(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kStringCode);
    if (rc == SQLITE_OK) rc = bindText(upsert_, 3, value);
    // Kept as a read from the file would find it.
    if (!finishWrite(upsert_, rc, "save", key)) forget(key);
    else if (isUtf8(value)) remember(key, {kStringCode, 0, 0, std::string(value)});
    else remember(key, {kUnusable, 0, 0, {}});
}

void SqliteStore::deleteKey(std::string_view key) {
    if (!delete_ || !writable()) return;
    StatementScope scope(delete_);
    if (finishWrite(delete_, bindText(delete_, 1, key), "delete", key)) remember(key, {});
    else forget(key);
}

void SqliteStore::deleteAll() {
    if (!clear_ || !writable()) return;
    StatementScope scope(clear_);
    const bool done = finishWrite(clear_, SQLITE_OK, "delete", "*");
    // Every key now reads absent from the file; the cache learns that key by key.
    cache_.clear();
    if (done && inGroup()) groupCleared_ = true;
    if (!done && inGroup()) forgetGroup();
}

bool SqliteStore::startGroup() {
    if (!db_) return false;
    // IMMEDIATE: the write lock is taken now, so no write of the group can find it busy.
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (!writeFailing_) {
        writeFailing_ = true;
        Log::error("store: cannot start saving to " + file_.string() + " (" + errorText(db_, rc) + ")");
    }
    return false;
}

bool SqliteStore::finishGroup() {
    if (!db_) return false;
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        groupKeys_.clear();
        groupCleared_ = false;
        if (writeFailing_) Log::info("store: saving to " + file_.string() + " works again");
        writeFailing_ = false;
        return true;
    }
    if (!writeFailing_) {
        writeFailing_ = true;
        Log::error("store: cannot save to " + file_.string() + " (" + errorText(db_, rc) + "); nothing of it was kept");
    }
    abandonGroup();
    return false;
}

void SqliteStore::abandonGroup() {
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forgetGroup();
}

std::vector<StoreEntry> SqliteStore::entries() const {
    std::vector<StoreEntry> out;
    if (!list_) return out;
    StatementScope scope(list_);
    for (;;) {
        const int rc = sqlite3_step(list_);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            noteReadError(rc);
            break;
        }
        auto key = textColumn(list_, 0);
        if (!key) continue;
        StoreEntry entry;
        entry.key = *std::move(key);
        bool valid = false;
        switch (sqlite3_column_int(list_, 1)) {
            case kIntCode:
                if (auto v = intColumn(list_, 2)) {
                    entry.type = StoreType::Int;
                    entry.intValue = *v;
                    valid = true;
                }
                break;
            case kFloatCode:
                if (auto v = floatColumn(list_, 2)) {
                    entry.type = StoreType::Float;
                    entry.floatValue = *v;
                    valid = true;
                }
                break;
            case kStringCode:
                if (auto v = textColumn(list_, 2)) {
                    entry.type = StoreType::String;
                    entry.stringValue = *std::move(v);
                    valid = true;
                }
                break;
            default: break;
        }
        // Rows a hand edit broke are left out, as the getters ignore them too.
        if (valid) out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace engine
