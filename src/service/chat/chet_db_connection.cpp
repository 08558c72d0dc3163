#include "service/chat/chet_db_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "fnd/file.h"
#include "fnd/log.h"
#include "service/chat/chet_info_db.h"

namespace zorvan {

namespace {

// At most this many idle connections are kept; more are closed when handed back.
constexpr std::size_t kChetDbIdleLimit = 8;

struct ChetDbPool {
    std::mutex mutex;
    std::string path;
    bool fileKnown = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t generation = 1;
    std::vector<std::unique_ptr<chet_db_connection>> idle;
    std::atomic<int> busyTimeout{5000};
};

ChetDbPool& chetDbPool() {
    static ChetDbPool* pool = new ChetDbPool;  // never destroyed: threads may lease at exit
    return *pool;
}

// Drops the idle connections (outside the lock) and makes leased ones stale.
std::vector<std::unique_ptr<chet_db_connection>> chetDbRetire(ChetDbPool& pool) {
    ++pool.generation;
    pool.fileKnown = false;
    return std::move(pool.idle);
}

// Two threads may find the same file unreadable: one sets it aside, the other then opens the
// new file.
std::mutex& chetDbAsideMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Moves a chat file that is no database out of the way under a name of its own
// ("….unreadable-N", with its log files), so what it may still hold is never written over and
// chat begins again with a new file. `bad` is the file found unreadable; a file that has already
// taken its place is left alone. False when it could not be moved.
bool chetDbSetAside(const std::string& path, const struct stat& bad) {
    std::lock_guard lock(chetDbAsideMutex());
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_dev != bad.st_dev || now.st_ino != bad.st_ino)
        return true;
    for (int n = 1; n < 1000; ++n) {
        const std::string suffix = ".unreadable-" + std::to_string(n);
        if (fnd::file::exists(path + suffix)) continue;
        if (!fnd::file::move(path, path + suffix)) break;
        for (const char* log : {"-wal", "-shm"})
            if (fnd::file::exists(path + log)) fnd::file::move(path + log, path + suffix + log);
        fnd::log::error("chat database is no database; kept as %@, chat begins a new one",
                        fnd::file::lastComponent(path + suffix));
        return true;
    }
    fnd::log::error("chat database is no database and cannot be moved aside");
    return false;
}

}  // namespace

chet_db_connection::chet_db_connection(sqlite3* db, std::uint64_t generation)
    : db_(db), generation_(generation) {}

chet_db_connection::~chet_db_connection() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool chet_db_connection::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* chet_db_connection::statement(const char* sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
}

std::string chet_db_connection::lastError() const {
    return sqlite3_errmsg(db_);
}

void chet_db_connection::applyBusyTimeout(int milliseconds) {
    if (milliseconds == busyTimeout_) return;
    sqlite3_busy_timeout(db_, milliseconds);
    busyTimeout_ = milliseconds;
}

chet_db_connection::lease::~lease() {
    if (connection_) release(std::move(connection_));
}

chet_db_connection::lease chet_db_connection::acquire() {
    ChetDbPool& pool = chetDbPool();
    const std::string path = chet_info_db::dataFilePath();
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    std::vector<std::unique_ptr<chet_db_connection>> retired;
    std::unique_ptr<chet_db_connection> connection;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(pool.mutex);
        // Another home, or the file was removed or replaced: the open connections belong to
        // a file that is no longer the chat database.
        const bool moved = path != pool.path;
        const bool replaced =
            pool.fileKnown && (!exists || info.st_dev != pool.device || info.st_ino != pool.inode);
        if (moved || replaced) {
            retired = chetDbRetire(pool);
            pool.path = path;
        }
        if (!pool.idle.empty()) {
            connection = std::move(pool.idle.back());
            pool.idle.pop_back();
        }
        generation = pool.generation;
    }
    retired.clear();
    const int busyTimeout = pool.busyTimeout.load();
    if (connection) {
        connection->applyBusyTimeout(busyTimeout);
        return lease(std::move(connection));
    }

    connection = open(path, generation, busyTimeout);
    if (!connection) return {};
    // A folder or a file that is no database in its place opens but cannot be read.
    if (!connection->exec("select count(*) from sqlite_master")) {
        const bool noDatabase = sqlite3_errcode(connection->db_) == SQLITE_NOTADB;
        fnd::log::warn("chat database cannot be read: %@", connection->lastError());
        connection.reset();
        // Only a file that is certainly no database goes; one that is busy or out of reach for
        // a moment stays where it is.
        if (!noDatabase || !exists || !chetDbSetAside(path, info)) return {};
        connection = open(path, generation, busyTimeout);
        if (!connection || !connection->exec("select count(*) from sqlite_master")) return {};
        chet_info_db::set_up(*connection);
    }
    if (::stat(path.c_str(), &info) == 0) {
        std::lock_guard lock(pool.mutex);
        if (pool.generation == generation && !pool.fileKnown) {
            pool.fileKnown = true;
            pool.device = info.st_dev;
            pool.inode = info.st_ino;
        }
    }
    return lease(std::move(connection));
}

std::unique_ptr<chet_db_connection> chet_db_connection::open(const std::string& path,
                                                             std::uint64_t generation,
                                                             int busyTimeout) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fnd::log::warn("chat database does not open: %@", std::string(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<chet_db_connection> connection(new chet_db_connection(db, generation));
    connection->applyBusyTimeout(busyTimeout);
    // Readers and writers on other threads then do not block each other. With the log a commit
    // need not reach the disk at once: a power cut may lose the last messages, never the file.
    connection->exec("pragma journal_mode=WAL");
    connection->exec("pragma synchronous=NORMAL");
    return connection;
}

void chet_db_connection::release(std::unique_ptr<chet_db_connection> connection) {
    // A statement left mid-transaction by a failed operation must not leak into the next lease.
    if (!sqlite3_get_autocommit(connection->db_)) connection->exec("rollback");
    ChetDbPool& pool = chetDbPool();
    std::lock_guard lock(pool.mutex);
    if (connection->generation_ == pool.generation && pool.idle.size() < kChetDbIdleLimit)
        pool.idle.push_back(std::move(connection));
    // Otherwise it closes here; closing a connection takes no other lock.
}

void chet_db_connection::close_all() {
    ChetDbPool& pool = chetDbPool();
    std::vector<std::unique_ptr<chet_db_connection>> retired;
    {
        std::lock_guard lock(pool.mutex);
        retired = chetDbRetire(pool);
        pool.path.clear();
    }
}

void chet_db_connection::set_busy_timeout(int milliseconds) {
    chetDbPool().busyTimeout = milliseconds;
}

chet_db_query::chet_db_query(chet_db_connection& connection, const char* sql,
                             std::initializer_list<chet_db_value> values)
    : connection_(connection), statement_(connection.statement(sql)) {
    if (!statement_) return;
    int index = 1;
    for (const chet_db_value& value : values) {
        if (value.isNumber)
            sqlite3_bind_int64(statement_, index++, value.number);
        else
            sqlite3_bind_text(statement_, index++, value.text.data(), int(value.text.size()),
                              SQLITE_TRANSIENT);
    }
}

chet_db_query::~chet_db_query() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool chet_db_query::next() {
    return statement_ && sqlite3_step(statement_) == SQLITE_ROW;
}

bool chet_db_query::run() {
    if (!statement_) return false;
    int result;
    while ((result = sqlite3_step(statement_)) == SQLITE_ROW) {
    }
    return result == SQLITE_DONE;
}

int chet_db_query::changes() const {
    return sqlite3_changes(connection_.handle());
}

std::string chet_db_query::text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    if (!value) return {};
    return std::string(reinterpret_cast<const char*>(value),
                       std::size_t(sqlite3_column_bytes(statement_, column)));
}

std::int64_t chet_db_query::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

chet_db_transaction::chet_db_transaction(chet_db_connection& connection) : connection_(connection) {
    begun_ = chet_db_query(connection, "begin immediate", {}).run();
}

chet_db_transaction::~chet_db_transaction() {
    if (begun_ && !done_) chet_db_query(connection_, "rollback", {}).run();
}

bool chet_db_transaction::commit() {
    if (!begun_ || done_) return false;
    done_ = chet_db_query(connection_, "commit", {}).run();
    return done_;
}

}  // namespace zorvan
