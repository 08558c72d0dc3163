#include "service/chat/chet_info_db.h"

#include <sqlite3.h>

#include <algorithm>

#include "fnd/date.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "service/chat/chet_db_connection.h"
#include "service/chat/chet_db_statements.h"

namespace zorvan {

namespace {

// The message table as every version made it, then the columns later versions added. The
// statements stay as they were so that older files open and gain their columns; on a file that
// has them the alterations and the two plain index creations fail harmlessly.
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
    // Only messages left sending are in it, so the reset below reads a handful of entries.
    "create index if not exists chet_db_sending_idx on chet_db(message_state) where "
    "message_state = 2",
    chet_db_statements::kResetSending,
    "create index time_idx on chet_db(add_time)",
    // The windows read one direction of a pair newest first and stop after their limit.
    "create index if not exists chet_db_pair_time_idx on chet_db(rec_id, send_id, add_time)",
    "create index if not exists chet_db_card_idx on chet_db(rec_id, send_id, add_time) where "
    "card_style != ''",
};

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
    "create index if not exists last_message_rec_idx on last_message_table(rec_id, add_time)",
};

bool chetDbInsertAllInfo(chet_db_connection& db, const chet_message_row& row) {
    const std::string content = chet_info_db::replaceQuotes(row.content);
    return chet_db_query(db, chet_db_statements::kInsertMessage,
                         {row.send_id, row.rec_id, content, row.pic, row.big_url, row.mp3,
                          row.send_time, row.type, row.url, row.state, row.wifi_url, row.card_style,
                          row.card_title, row.card_text1, row.card_text2, row.is_me})
        .run();
}

}  // namespace

std::string chet_info_db::dataFilePath() {
    return fnd::Sandbox::documentsPath(kFileName);
}

void chet_info_db::close_connections() {
    chet_db_connection::close_all();
}

void chet_info_db::set_busy_timeout(int milliseconds) {
    chet_db_connection::set_busy_timeout(milliseconds);
}

bool chet_info_db::create_chet_db() {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    set_up(*db);
    return true;
}

void chet_info_db::set_up(chet_db_connection& db) {
    for (const char* sql : kChetDbMessageSetUp)
        db.exec(sql);
    for (const char* sql : kChetDbOtherSetUp)
        db.exec(sql);
}

std::string chet_info_db::replaceQuotes(const std::string& text) {
    return fnd::str::replace(fnd::str::replace(text, "'", "‘"), "\"", "“");
}

bool chet_info_db::insert_chet_db_all_info(const chet_message_row& row) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    if (chetDbInsertAllInfo(*db, row)) return true;
    fnd::log::error("chet_db insert failed: %@", db->lastError());
    return false;
}

bool chet_info_db::insert_chet_db_info(const chet_message_row& row) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    const std::string content = replaceQuotes(row.content);
    if (chet_db_query(*db,
                      "insert into chet_db(send_id, rec_id, content, pic, big_url, mp3, add_time, "
                      "type, url, message_state, wifi_url, mp3_did_read) values(?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, 1)",
                      {row.send_id, row.rec_id, content, row.pic, row.big_url, row.mp3,
                       row.send_time, row.type, row.url, row.state, row.wifi_url})
            .run())
        return true;
    fnd::log::error("chet_db insert failed: %@", db->lastError());
    return false;
}

bool chet_info_db::update_message_state_with_send_time_with_state(const std::string& key,
                                                                  int state) {
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db, "update chet_db set message_state = ? where (add_time = ?)",
                               {state, key})
                     .run();
}

bool chet_info_db::update_mp3_read_state_for_key(const std::string& key) {
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db, "update chet_db set mp3_did_read = 1 where add_time = ?", {key})
                     .run();
}

bool chet_info_db::update_message_state_in_pair(const std::string& key, int state,
                                                const std::string& ownId,
                                                const std::string& partnerId) {
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db,
                               "update chet_db set message_state = ?1 where add_time = ?2 and "
                               "((send_id = ?3 and rec_id = ?4) or (send_id = ?4 and rec_id = ?3))",
                               {state, key, ownId, partnerId})
                     .run();
}

bool chet_info_db::update_mp3_read_state_in_pair(const std::string& key, const std::string& ownId,
                                                 const std::string& partnerId) {
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db,
                               "update chet_db set mp3_did_read = 1 where add_time = ?1 and "
                               "((send_id = ?2 and rec_id = ?3) or (send_id = ?3 and rec_id = ?2))",
                               {key, ownId, partnerId})
                     .run();
}

void chet_info_db::delete_message_with_send_id_with_rec_id(const std::string& ownId,
                                                           const std::string& partnerId) {
    auto db = chet_db_connection::acquire();
    if (!db) return;
    chet_db_transaction transaction(*db);
    if (!transaction.begun()) return;
    // Only the own side: the partner may sign in on this device too and keeps their rows.
    bool done =
        chet_db_query(*db, "delete from last_message_table where send_id = ? and rec_id = ?",
                      {partnerId, ownId})
            .run() &&
        chet_db_query(*db,
                      "delete from chet_db where (send_id = ?1 and rec_id = ?2) or (rec_id = ?1 "
                      "and send_id = ?2)",
                      {ownId, partnerId})
            .run() &&
        chet_db_query(*db, "delete from chet_num_db where rec_id = ? and send_id = ?",
                      {ownId, partnerId})
            .run();
    if (!done || !transaction.commit())
        fnd::log::error("clearing a conversation failed: %@", db->lastError());
}

namespace {

// One received message's statements inside an open transaction; false when one failed. `now`
// is the time the last-message row is written.
bool chetDbStoreReceived(chet_db_connection& db, const chet_received_message& message,
                         const std::string& now, chet_info_db::store_outcome& outcome) {
    if (message.notice_id) {
        chet_db_query known(
            db, chet_db_statements::kInsertReceivedId,
            {message.own_id, *message.notice_id, chet_info_db::replaceQuotes(message.row.content)});
        if (!known.run()) return false;
        if (known.changes() == 0) {
            outcome.result = chet_info_db::store_result::duplicate;
            return true;
        }
    }
    bool stored = chetDbInsertAllInfo(db, message.row);
    if (stored) {
        chet_db_query add(db, chet_db_statements::kAddUnreadCounter,
                          {message.partner_id, message.own_id});
        stored = add.run();
        outcome.newPartner = stored && add.changes() > 0;
    }
    stored = stored && chet_db_query(db, chet_db_statements::kCountUnread,
                                     {message.own_id, message.partner_id})
                           .run();
    stored = stored && chet_db_query(db, chet_db_statements::kReplaceLastMessage,
                                     {message.partner_id, message.own_id,
                                      chet_info_db::replaceQuotes(message.last_content),
                                      message.row.big_url, message.row.mp3, now})
                           .run();
    if (stored) outcome.result = chet_info_db::store_result::stored;
    return stored;
}

}  // namespace

chet_info_db::store_outcome chet_info_db::store_received_message(
    const chet_received_message& message) {
    return store_received_messages({&message, 1}).front();
}

std::vector<chet_info_db::store_outcome> chet_info_db::store_received_messages(
    std::span<const chet_received_message> messages) {
    std::vector<store_outcome> outcomes(messages.size());
    if (messages.empty()) return outcomes;
    auto db = chet_db_connection::acquire();
    if (!db) return outcomes;
    const std::string now = fnd::date::nowText();
    // The batch is stored in one go. Only when a message fails is it stored again with each
    // message in a savepoint of its own, so that the one that fails leaves nothing of itself
    // behind and takes none of the others with it: a savepoint copies every page its message
    // touches, which the usual case need not pay for.
    const bool alone = messages.size() == 1;
    for (const bool isolated : {alone, true}) {
        chet_db_transaction transaction(*db);
        if (!transaction.begun()) {
            fnd::log::warn("received messages not stored: %@", db->lastError());
            return outcomes;
        }
        std::fill(outcomes.begin(), outcomes.end(), store_outcome{});
        const bool savepoints = isolated && !alone;
        bool again = false;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            store_outcome& outcome = outcomes[i];
            if (savepoints && !chet_db_query(*db, "savepoint received", {}).run()) break;
            if (chetDbStoreReceived(*db, messages[i], now, outcome)) {
                if (savepoints) chet_db_query(*db, "release received", {}).run();
                continue;
            }
            outcome = {};
            if (!isolated) {
                again = true;
                break;
            }
            fnd::log::warn("received message not stored: %@", db->lastError());
            if (alone) return outcomes;
            // Some errors end the whole transaction; then nothing of the batch is kept.
            if (sqlite3_get_autocommit(db->handle())) {
                std::fill(outcomes.begin(), outcomes.end(), store_outcome{});
                return outcomes;
            }
            chet_db_query(*db, "rollback to received", {}).run();
            chet_db_query(*db, "release received", {}).run();
        }
        if (again) continue;  // rolled back as the transaction ends
        if (!transaction.commit()) {
            fnd::log::warn("received messages not stored: %@", db->lastError());
            std::fill(outcomes.begin(), outcomes.end(), store_outcome{});
        }
        return outcomes;
    }
    return outcomes;
}

}  // namespace zorvan
