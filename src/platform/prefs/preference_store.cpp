#include "platform/prefs/preference_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace platform {

namespace {

// Marks the file as ours ("RmPf"), so another program's database at the same path is never taken for
// a store; user_version is the layout of the one table.
constexpr int applicationId = 0x526d5066;
constexpr int schemaVersion = 1;
// A second copy of the game on the same data folder holds the write lock only for one statement.
constexpr int busyTimeoutMs = 1000;
constexpr int maxAsideNumber = 10000;
constexpr std::size_t maxKeyInLog = 80;

enum class Kind { integer = 0, real = 1, text = 2 };

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// Resets a cached statement on every way out, so no read transaction stays open and no bound
// pointer outlives the call that bound it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s(s) {}
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s;
};

enum class OpenStatus { ok, notAStore, unusable };

OpenStatus classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::notAStore
                                                                 : OpenStatus::unusable;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// First column of the first row of a fixed query; SQLITE_OK when a row came back.
int queryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_EMPTY : rc;
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
}

std::string readText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(s, column))) : std::string();
}

// The checks on stored values only matter for a file edited by hand: out-of-range numbers read as 0.
int readInt(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return 0;
    sqlite3_int64 v = sqlite3_column_int64(s, column);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
    return int(v);
}

float readFloat(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_NULL:
            // SQLite binds a NaN as NULL, so that is how a stored NaN comes back.
            return std::numeric_limits<float>::quiet_NaN();
        case SQLITE_FLOAT:
        case SQLITE_INTEGER: {
            double v = sqlite3_column_double(s, column);
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                return v > 0 ? std::numeric_limits<float>::infinity()
                             : -std::numeric_limits<float>::infinity();
            return float(v);
        }
        default:
            return 0.0f;
    }
}

// A file path as the path of an SQLite URI: every byte outside the unreserved set and '/' escaped.
std::string uriPath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string shown(std::string_view key) {
    if (key.size() <= maxKeyInLog) return "'" + std::string(key) + "'";
    return "'" + std::string(key.substr(0, maxKeyInLog)) + "...'";
}

bool taken(const std::filesystem::path& p) {
    std::error_code ec;
    // A dangling link or an unreadable entry counts as taken: it is never replaced.
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path withSuffix(std::filesystem::path p, std::string_view suffix) {
    p += suffix;
    return p;
}

// Moves a file that is not a store to the first free "<file>.corrupt-<N>". Its write-ahead log and
// rollback journal go with it, or SQLite would replay them into the new store.
std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& ec) {
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        if (n > maxAsideNumber) {
            ec = std::make_error_code(std::errc::file_exists);
            return {};
        }
        aside = withSuffix(file, ".corrupt-" + std::to_string(n));
        if (!taken(aside)) break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) return {};
    for (std::string_view sidecar : {"-wal", "-journal"}) {
        auto from = withSuffix(file, sidecar);
        if (!taken(from)) continue;
        std::filesystem::rename(from, withSuffix(aside, sidecar), ec);
        if (ec) return {};
    }
    // The shared-memory index is rebuilt from the log; nothing is lost with it.
    std::error_code ignored;
    std::filesystem::remove(withSuffix(file, "-shm"), ignored);
    return aside;
}

}  // namespace

class PreferenceStore::Connection {
public:
    struct Opening {
        OpenStatus status = OpenStatus::unusable;
        std::unique_ptr<Connection> connection;
        std::string problem;
    };

    // Opens name (a file, or ":memory:"), makes an empty database a store and checks that any other
    // one is ours and undamaged.
    static Opening open(const std::string& name, bool inMemory, Log& log);
    // Opens a store file for reading only, changing nothing on disk: the way in when the file or its
    // folder cannot be written.
    static Opening openForReading(const std::filesystem::path& file, Log& log);
    bool readOnly() { return sqlite3_db_readonly(db.get(), "main") == 1; }

    template <class Read>
    auto find(std::string_view key, Kind kind, Read read);
    bool has(std::string_view key);
    template <class Bind>
    void put(std::string_view key, Kind kind, Bind bindValue);
    void remove(std::string_view key);
    void removeAll();
    std::vector<std::pair<std::string, Value>> list();

private:
    Connection(Database db, Log& log) : db(std::move(db)), log(&log) {}
    static OpenStatus makeStore(sqlite3* db, bool inMemory, bool forReading, std::string& problem);
    int prepare();
    void fail(std::string_view what, std::string_view key, int rc);

    // Declared first so the statements are finalised before the database closes.
    Database db;
    Log* log;
    Statement select;
    Statement upsert;
    Statement erase;
    Statement eraseAll;
    Statement listAll;
};

PreferenceStore::Connection::Opening PreferenceStore::Connection::open(const std::string& name, bool inMemory,
                                                                       Log& log) {
    Opening result;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        result.problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return result;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    result.status = makeStore(db.get(), inMemory, false, result.problem);
    if (result.status != OpenStatus::ok) return result;

    std::unique_ptr<Connection> connection(new Connection(std::move(db), log));
    if (rc = connection->prepare(); rc != SQLITE_OK) {
        result.status = classify(rc);
        result.problem = sqlite3_errmsg(connection->db.get());
        return result;
    }
    result.connection = std::move(connection);
    return result;
}

PreferenceStore::Connection::Opening PreferenceStore::Connection::openForReading(
    const std::filesystem::path& file, Log& log) {
    Opening result;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        result.problem = ec.message();
        return result;
    }
    // Read-only first, which still sees the write-ahead log; then immutable, which needs no
    // shared-memory file beside the store (a folder that cannot be written has none).
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        std::string uri = "file:" + uriPath(absolute.string()) + "?" + mode;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Database db(raw);
        if (rc != SQLITE_OK) {
            result.problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            continue;
        }
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), busyTimeoutMs);
        result.status = makeStore(db.get(), false, true, result.problem);
        if (result.status != OpenStatus::ok) continue;
        std::unique_ptr<Connection> connection(new Connection(std::move(db), log));
        if (rc = connection->prepare(); rc != SQLITE_OK) {
            result.status = classify(rc);
            result.problem = sqlite3_errmsg(connection->db.get());
            continue;
        }
        result.connection = std::move(connection);
        return result;
    }
    return result;
}

OpenStatus PreferenceStore::Connection::makeStore(sqlite3* db, bool inMemory, bool forReading,
                                                  std::string& problem) {
    auto failed = [&](int rc) {
        problem = sqlite3_errmsg(db);
        return classify(rc);
    };
    // Reading the schema first leaves a file that is not ours untouched until it is moved aside.
    sqlite3_int64 objects = 0, appId = 0, version = 0;
    if (int rc = queryInt(db, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK)
        return failed(rc);
    if (int rc = queryInt(db, "PRAGMA application_id", appId); rc != SQLITE_OK) return failed(rc);
    if (int rc = queryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) return failed(rc);
    bool fresh = objects == 0 && appId == 0 && version == 0;

    if (!fresh) {
        if (appId != applicationId || version != schemaVersion) {
            problem = "not a preference database of this version";
            return OpenStatus::notAStore;
        }
        sqlite3_int64 columns = 0;
        int rc =
            queryInt(db,
                     "SELECT count(*) FROM pragma_table_info('prefs') WHERE (cid = 0 AND name = 'key') OR "
                     "(cid = 1 AND name = 'kind') OR (cid = 2 AND name = 'value')",
                     columns);
        if (rc != SQLITE_OK) return failed(rc);
        if (columns != 3) {
            problem = "the prefs table has the wrong columns";
            return OpenStatus::notAStore;
        }
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(rc);
        if (std::string verdict = readText(check.get(), 0); verdict != "ok") {
            problem = "damaged: " + verdict;
            return OpenStatus::notAStore;
        }
    }

    // An empty file read as it stands holds no values; nothing is created in it.
    if (forReading) return OpenStatus::ok;

    if (!inMemory) {
        // The mode is kept in the file; a file system without shared memory keeps the old mode and the
        // store still works, only slower.
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
        Statement mode(raw);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return failed(rc);
    }
    // With the log, NORMAL loses nothing when the process dies, only on a power cut.
    if (int rc = exec(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return failed(rc);

    if (fresh) {
        // IF NOT EXISTS: another copy of the game may have made the table since the check above.
        const std::string sql =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
            "PRAGMA application_id=" +
            std::to_string(applicationId) + ";PRAGMA user_version=" + std::to_string(schemaVersion) +
            ";COMMIT;";
        int rc = exec(db, sql.c_str());
        if (rc != SQLITE_OK) {
            OpenStatus status = failed(rc);
            exec(db, "ROLLBACK");
            return status;
        }
    }
    return OpenStatus::ok;
}

int PreferenceStore::Connection::prepare() {
    struct Wanted {
        Statement& statement;
        const char* sql;
    };
    Wanted wanted[] = {
        {select, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
        {erase, "DELETE FROM prefs WHERE key = ?1"},
        {eraseAll, "DELETE FROM prefs"},
        {listAll, "SELECT key, kind, value FROM prefs ORDER BY key"},
    };
    for (auto& w : wanted) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), w.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        w.statement.reset(raw);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

void PreferenceStore::Connection::fail(std::string_view what, std::string_view key, int rc) {
    std::string line = "preferences: cannot " + std::string(what);
    if (!key.empty()) line += " " + shown(key);
    line += ": ";
    line += sqlite3_errmsg(db.get());
    line += " (" + std::to_string(rc) + ")";
    log->write(line);
}

template <class Read>
auto PreferenceStore::Connection::find(std::string_view key, Kind kind, Read read) {
    using T = decltype(read(select.get()));
    sqlite3_stmt* s = select.get();
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return sqlite3_column_int(s, 0) == int(kind) ? read(s) : T{};
    if (rc != SQLITE_DONE) fail("read", key, rc);
    return T{};
}

bool PreferenceStore::Connection::has(std::string_view key) {
    sqlite3_stmt* s = select.get();
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("read", key, rc);
    return false;
}

template <class Bind>
void PreferenceStore::Connection::put(std::string_view key, Kind kind, Bind bindValue) {
    sqlite3_stmt* s = upsert.get();
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, int(kind));
    if (rc == SQLITE_OK) rc = bindValue(s, 3);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) fail("write", key, rc);
}

void PreferenceStore::Connection::remove(std::string_view key) {
    sqlite3_stmt* s = erase.get();
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) fail("delete", key, rc);
}

void PreferenceStore::Connection::removeAll() {
    StatementUse use(eraseAll.get());
    if (int rc = sqlite3_step(eraseAll.get()); rc != SQLITE_DONE) fail("delete every key", {}, rc);
}

std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::Connection::list() {
    std::vector<std::pair<std::string, Value>> result;
    sqlite3_stmt* s = listAll.get();
    StatementUse use(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key = readText(s, 0);
        switch (Kind(sqlite3_column_int(s, 1))) {
            case Kind::integer:
                result.emplace_back(std::move(key), readInt(s, 2));
                break;
            case Kind::real:
                result.emplace_back(std::move(key), readFloat(s, 2));
                break;
            case Kind::text:
                result.emplace_back(std::move(key), readText(s, 2));
                break;
            default:
                break;  // a kind this version does not know reads as missing
        }
    }
    if (rc != SQLITE_DONE) fail("list the keys", {}, rc);
    return result;
}

PreferenceStore::PreferenceStore(std::unique_ptr<Connection> connection, std::filesystem::path file)
    : connection(std::move(connection)), file(std::move(file)) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& file, Log& log) {
    const std::string name = file.string();
    auto keepInMemory = [&](const std::string& why) {
        log.write("preferences: " + why + "; preferences are kept in memory for this run");
        *this = inMemory(log);
    };

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        keepInMemory("cannot create the folder " + file.parent_path().string() + " (" + ec.message() + ")");
        return;
    }

    auto opening = Connection::open(name, false, log);
    if (opening.status == OpenStatus::notAStore) {
        std::string problem = opening.problem;
        opening.connection.reset();
        std::filesystem::path aside = moveAside(file, ec);
        if (ec) {
            keepInMemory(name + " is not a preference store (" + problem + ") and cannot be moved aside (" +
                         ec.message() + ")");
            return;
        }
        log.write("preferences: " + name + " is not a preference store (" + problem + "); moved it to " +
                  aside.string() + " and started a new one");
        opening = Connection::open(name, false, log);
    }
    if (opening.status == OpenStatus::ok && !opening.connection->readOnly()) {
        connection = std::move(opening.connection);
        this->file = file;
        return;
    }

    // A store that can be read but not written still gives its values; the run's changes stay in
    // memory, and the player is told once rather than at every write.
    std::string problem = opening.status == OpenStatus::ok ? "the file is read-only" : opening.problem;
    opening.connection.reset();
    auto reading = Connection::openForReading(file, log);
    if (reading.status != OpenStatus::ok) {
        keepInMemory("cannot use " + name + " (" + problem + ")");
        return;
    }
    auto stored = reading.connection->list();
    reading.connection.reset();
    *this = inMemory(log);
    for (const auto& [key, value] : stored) {
        if (const int* i = std::get_if<int>(&value))
            setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            setFloat(key, *f);
        else
            setString(key, std::get<std::string>(value));
    }
    log.write("preferences: " + name + " can be read but not written (" + problem +
              "); its values are used and this run's changes are kept in memory only");
}

PreferenceStore PreferenceStore::inMemory(Log& log) {
    auto opening = Connection::open(":memory:", true, log);
    if (opening.status != OpenStatus::ok)
        log.write("preferences: cannot start a store in memory (" + opening.problem + "); nothing is kept");
    return PreferenceStore(std::move(opening.connection), {});
}

PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::getInt(std::string_view key) const {
    if (!connection) return 0;
    return connection->find(key, Kind::integer, [](sqlite3_stmt* s) { return readInt(s, 1); });
}

float PreferenceStore::getFloat(std::string_view key) const {
    if (!connection) return 0.0f;
    return connection->find(key, Kind::real, [](sqlite3_stmt* s) { return readFloat(s, 1); });
}

std::string PreferenceStore::getString(std::string_view key) const {
    if (!connection) return {};
    return connection->find(key, Kind::text, [](sqlite3_stmt* s) { return readText(s, 1); });
}

void PreferenceStore::setInt(std::string_view key, int value) {
    if (!connection) return;
    connection->put(key, Kind::integer,
                    [value](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value); });
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    if (!connection) return;
    connection->put(key, Kind::real,
                    [value](sqlite3_stmt* s, int i) { return sqlite3_bind_double(s, i, double(value)); });
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!connection) return;
    connection->put(key, Kind::text, [value](sqlite3_stmt* s, int i) { return bindText(s, i, value); });
}

bool PreferenceStore::hasKey(std::string_view key) const { return connection && connection->has(key); }

void PreferenceStore::deleteKey(std::string_view key) {
    if (connection) connection->remove(key);
}

void PreferenceStore::deleteAll() {
    if (connection) connection->removeAll();
}

std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::entries() const {
    if (!connection) return {};
    return connection->list();
}

std::filesystem::path preferenceFile(const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) return dataDir / "preferences.db";
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "ramparts" / "preferences.db";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ramparts" / "preferences.db";
    return std::filesystem::path("./ramparts-data") / "preferences.db";
}

}  // namespace platform
