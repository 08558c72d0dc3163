/*
 * Stores chat messages, last messages, unread counts and friend lists in one SQLite file in the
 * documents folder. Each operation opens its own ChetDbConnection and closes it on return, so no
 * connection is shared between threads. create_chet_db switches the file to write-ahead logging
 * and lays down the tables, indexes and added columns, tolerating steps already applied. The
 * unread-count functions read and change chet_num_db, and the notice for a newly seen pair is
 * posted after the connection has closed.
 */
#include "chat/chet_info_db.h"

#include <sqlite3.h>

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"

namespace zorvan {

namespace {

// One connection for one operation; closed when it goes out of scope.
class ChetDbConnection {
  public:
    // On failure, the handle sqlite3_open_v2 may still return is closed and cleared, so operator
    // bool reports the failure.
    ChetDbConnection() {
        if (sqlite3_open_v2(chet_info_db::dataFilePath().c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        // Writers on other threads hold the file briefly; wait for them rather than fail.
        sqlite3_busy_timeout(db_, 5000);
        // With the write-ahead log a commit need not reach the disk at once: a power cut may
        // lose the last messages, never the file. Every message would otherwise wait for a sync.
        exec("pragma synchronous=NORMAL");
    }
    ~ChetDbConnection() { sqlite3_close(db_); }
    ChetDbConnection(const ChetDbConnection&) = delete;
    ChetDbConnection& operator=(const ChetDbConnection&) = delete;

    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

    // Runs a statement without values; false on failure (expected for repeated set-up steps).
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Prepares and binds texts in order; nullptr on failure.
    sqlite3_stmt* prepare(const char* sql, std::initializer_list<const std::string*> values) {
        // The statement is returned unfinalized; the caller steps it and must finalize it.
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
        int index = 1;
        for (const std::string* v : values)
            sqlite3_bind_text(statement, index++, v->data(), int(v->size()), SQLITE_TRANSIENT);
        return statement;
    }

    // Runs a bound statement to its end; true when it finished and changed a row.
    bool run(const char* sql, std::initializer_list<const std::string*> values) {
        sqlite3_stmt* statement = prepare(sql, values);
        if (!statement) return false;
        // Requires both done and a changed row, so an update matching no row counts as a failure,
        // as does an insert the unique index rejects.
        bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done && sqlite3_changes(db_) > 0;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Applied in order on every start. On an existing table the create is skipped, and each alter or
// index step fails once its column or index exists, so a file lacking some columns gains just
// those. The message_state update runs every time, turning any 2 into 1.
const char* const kChetDbMessageSetUp[] = {
    "create table if not exists chet_db(id integer primary key autoincrement, send_id text, "
    "rec_id text, content text, pic text, mp3 text, type text NOT NULL DEFAULT 'normal', url "
    "text NOT NULL DEFAULT '', big_url text not null default '', add_time TimeStamp NOT NULL "
    "DEFAULT (datetime('now','localtime')), message_state integer not null default 0, wifi_url "
    "text not null default '', card_style text not null default '', card_title text not null "
    "default '', card_text1 text not null default '', card_text2 text not null default '', is_me "
    "text not null default '0', mp3_did_read integer not null default 0)",
    "alter table chet_db add column message_state integer not null default 0",
    "alter table chet_db add column mp3_did_read integer not null default 1",
    "alter table chet_db add column wifi_url text not null default ''",
    "alter table chet_db add column big_url text not null default ''",
    "alter table chet_db add column card_style text not null default ''",
    "alter table chet_db add column card_title text not null default ''",
    "alter table chet_db add column card_text1 text not null default ''",
    "alter table chet_db add column card_text2 text not null default ''",
    "alter table chet_db add column is_me text not null default '0'",
    "create index chet_num_db_idx on chet_db(rec_id, send_id)",
    "update chet_db set message_state = 1 where message_state = 2",
    "create index time_idx on chet_db(add_time)",
};

// Same pattern for the other tables. The unique index on chet_num_db(rec_id, send_id) is what lets
// the unread-count update tell a new pair from a known one.
const char* const kChetDbOtherSetUp[] = {
    "create table if not exists last_message_table(send_id text, rec_id text, content text, pic "
    "text, mp3 text, add_time TimeStamp NOT NULL DEFAULT (datetime('now','localtime')), primary "
    "key(send_id, rec_id))",
    "create table if not exists voice_time_table(voice_file_name text primary key, voice_time "
    "integer not null default 0)",
    "create table if not exists 'myDateFriendListTable' (myUserId text, userId text, iconImg "
    "text, nickname text)",
    "create table if not exists 'myFollowFriendListTable' (myUserId text, userId text, iconImg "
    "text, nickname text)",
    "create table if not exists 'myGroupDataTable' (myUserId text, dateTotal text, followTotal "
    "text, lastTime text)",
    "alter table 'myDateFriendListTable' add column roleStr text not null default ''",
    "alter table 'myFollowFriendListTable' add column roleStr text not null default ''",
    "create table if not exists chet_db_new_history(drosk_id integer, id integer, name text)",
    "create table if not exists person_db(send_id text primary key, name text)",
    "create table if not exists chet_num_db(rec_id text, send_id text, unread_num integer)",
    "create unique index num_idx on chet_num_db(rec_id, send_id)",
    "create unique index history_idx on chet_db_new_history(drosk_id, id)",
};

}  // namespace

// Every connection opens this one path.
std::string chet_info_db::dataFilePath() {
    return fnd::Sandbox::documentsPath(kFileName);
}

bool chet_info_db::create_chet_db() {
    ChetDbConnection db;
    if (!db) return false;
    // Readers and writers on other threads then do not block each other.
    db.exec("pragma journal_mode=WAL");
    // Steps that exist already (columns, indexes made without "if not exists") fail harmlessly.
    for (const char* sql : kChetDbMessageSetUp)
        db.exec(sql);
    for (const char* sql : kChetDbOtherSetUp)
        db.exec(sql);
    // True means only that the file opened; the outcome of the set-up steps is not checked.
    return true;
}

// Maps each sender to its unread count for recipient recId. An open or prepare failure gives an
// empty map.
std::map<std::string, int> chet_info_db::return_chat_list_with_rec_id(const std::string& recId) {
    std::map<std::string, int> counts;
    ChetDbConnection db;
    if (!db) return counts;
    sqlite3_stmt* statement =
        db.prepare("select send_id, unread_num from chet_num_db where rec_id = ?", {&recId});
    if (!statement) return counts;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* partner = sqlite3_column_text(statement, 0);
        // A NULL send_id is stored under the key "", and if there are several such rows the last
        // one's count wins.
        counts[partner ? reinterpret_cast<const char*>(partner) : ""] =
            sqlite3_column_int(statement, 1);
    }
    sqlite3_finalize(statement);
    return counts;
}

void chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(
    const std::string& sendId, const std::string& recId, int type) {
    // Set inside the block and read after it, so the notification is posted once the connection
    // has closed.
    bool added = false;
    {
        ChetDbConnection db;
        if (!db) return;
        // Type 0 clears the count in both directions. For example, send "a" and rec "b" zeroes the
        // rows (rec b, send a) and (rec a, send b); any other type increments instead.
        if (type == 0) {
            db.run(
                "update chet_num_db set unread_num = 0 where (rec_id = ? and send_id = ?) or "
                "(send_id = ? and rec_id = ?)",
                {&recId, &sendId, &recId, &sendId});
            return;
        }
        // The unique index refuses the pair when it is known already.
        added = db.run("insert into chet_num_db(send_id, rec_id, unread_num) values(?, ?, 0)",
                       {&sendId, &recId});
        // The increment runs whether or not the insert succeeded, so a new pair starts at 1.
        if (!db.run("update chet_num_db set unread_num = unread_num + 1 where rec_id = ? and "
                    "send_id = ?",
                    {&recId, &sendId}))
            fnd::log::error("chet_num_db update failed: %@", std::string(sqlite3_errmsg(db.get())));
    }
    // Observers hear of a pair only on its first counted message; later increments post nothing.
    if (added)
        fnd::NotificationCenter::defaultCenter().postValue(kNewPartnerNotification,
                                                           nlohmann::json::array({sendId, recId}));
}

}  // namespace zorvan
