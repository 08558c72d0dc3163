/*
 * Wraps an SQLite connection for the demo store. StoreDb::open creates or opens the file in
 * serialized mode, sets a busy timeout, WAL journaling and foreign keys, and probes sqlite_master
 * so a file that is not a database fails at once. StoreQuery prepares one statement and binds its
 * values in order; next() then steps it row by row, or run() steps it to completion. Any prepare,
 * bind or step error sticks in failed_, so later calls return false. StoreTransaction takes the
 * write lock when constructed and rolls back in its destructor unless commit succeeded.
 */
#include "demo/store_db.h"

#include <memory>

namespace zorvan::demo {

std::unique_ptr<StoreDb> StoreDb::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle carrying the message even on failure; it must still be
        // closed, and sqlite3_close accepts null.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<StoreDb> store(new StoreDb(db));
    // Waits up to 2000 ms on a locked database before a statement reports busy.
    sqlite3_busy_timeout(db, 2000);
    store->exec("pragma journal_mode=wal");
    store->exec("pragma foreign_keys=on");
    // A file that is no database fails here rather than at the first query.
    if (!store->exec("select count(*) from sqlite_master")) {
        error = path + " is not a database: " + store->lastError();
        // Returning drops store, whose destructor closes the handle.
        return nullptr;
    }
    return store;
}

StoreDb::~StoreDb() {
    // close_v2 defers the close until any statements still open are finalized.
    sqlite3_close_v2(db_);
}

bool StoreDb::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string StoreDb::lastError() const {
    return sqlite3_errmsg(db_);
}

int StoreDb::userVersion() {
    StoreQuery q(*this, "pragma user_version");
    return q.next() ? static_cast<int>(q.integer(0)) : -1;
}

bool StoreDb::setUserVersion(int version) {
    // A pragma takes no bound value; the number is ours, never the request's.
    std::string sql = "pragma user_version=" + std::to_string(version);
    return exec(sql.c_str());
}

StoreQuery::StoreQuery(StoreDb& db, const char* sql, std::initializer_list<StoreValue> values)
    : db_(db) {
    // A failed prepare leaves statement_ null, so next and run return false and the destructor's
    // finalize is a no-op.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
        statement_ = nullptr;
        failed_ = true;
        return;
    }
    int index = 1;
    // Values bind to parameters 1, 2, … in list order. Each is copied (SQLITE_TRANSIENT), so the
    // values may end before the statement is stepped.
    for (const auto& v : values) {
        int rc = SQLITE_OK;
        switch (v.kind) {
            case StoreValue::Kind::Text:
                rc = sqlite3_bind_text(statement_, index, v.text.data(), int(v.text.size()),
                                       SQLITE_TRANSIENT);
                break;
            case StoreValue::Kind::Blob:
                rc = sqlite3_bind_blob(statement_, index, v.text.data(), int(v.text.size()),
                                       SQLITE_TRANSIENT);
                break;
            case StoreValue::Kind::Number:
                rc = sqlite3_bind_int64(statement_, index, v.number);
                break;
            case StoreValue::Kind::Null:
                rc = sqlite3_bind_null(statement_, index);
                break;
        }
        // One failed bind marks the whole query failed, so it is never stepped.
        failed_ = failed_ || rc != SQLITE_OK;
        ++index;
    }
}

StoreQuery::~StoreQuery() {
    sqlite3_finalize(statement_);
}

bool StoreQuery::next() {
    if (!statement_ || failed_) return false;
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    // SQLITE_DONE ends the rows without error; any other code marks failure.
    failed_ = rc != SQLITE_DONE;
    return false;
}

bool StoreQuery::run() {
    while (next()) {
    }
    // True only when every row was stepped through without error.
    return statement_ && !failed_;
}

int StoreQuery::changes() const {
    // Reports the connection's most recent insert, update or delete, so it belongs right after
    // run.
    return sqlite3_changes(db_.handle());
}

std::string StoreQuery::text(int column) const {
    // Reads the column as a blob so text with embedded zero bytes keeps its full length; NULL
    // gives "".
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
}

std::int64_t StoreQuery::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool StoreQuery::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

StoreTransaction::StoreTransaction(StoreDb& db) : db_(db) {
    // "begin immediate" takes the write lock now, so a competing writer waits on the busy timeout
    // here rather than failing partway through.
    begun_ = db_.exec("begin immediate");
}

StoreTransaction::~StoreTransaction() {
    // Rolls back when commit was never called or did not succeed.
    if (begun_ && !done_) db_.exec("rollback");
}

bool StoreTransaction::commit() {
    // A second commit, or one after a failed begin, returns false.
    if (!begun_ || done_) return false;
    done_ = db_.exec("commit");
    return done_;
}

}  // namespace zorvan::demo
