// The small tables of the chat store: last messages, unread counters, received ids, voice
// durations and the cached friend lists.
#include "fnd/date.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "service/GRGroupDataObject.h"
#include "service/GRUserObject.h"
#include "service/chat/chet_db_connection.h"
#include "service/chat/chet_db_statements.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

std::string chetOwnId() {
    return net_work_fun::net_fun_instance()->_send_client_id().value_or("");
}

struct ChetFriendTable {
    const char* insert;
    const char* replace;
    const char* remove;
    const char* select;
};

// The table names are fixed texts chosen by the type, never built from it.
const ChetFriendTable* chetFriendTable(const std::string& type) {
    static const ChetFriendTable date = {
        "insert into 'myDateFriendListTable' (myUserId, userId, iconImg, nickname, roleStr) "
        "values(?, ?, ?, ?, ?)",
        "replace into 'myDateFriendListTable' (myUserId, userId, iconImg, nickname, roleStr) "
        "values(?, ?, ?, ?, ?)",
        "delete from 'myDateFriendListTable' where myUserId = ?",
        "select userId, iconImg, nickname, roleStr from 'myDateFriendListTable' where "
        "myUserId = ? order by rowid",
    };
    static const ChetFriendTable follow = {
        "insert into 'myFollowFriendListTable' (myUserId, userId, iconImg, nickname, roleStr) "
        "values(?, ?, ?, ?, ?)",
        "replace into 'myFollowFriendListTable' (myUserId, userId, iconImg, nickname, roleStr) "
        "values(?, ?, ?, ?, ?)",
        "delete from 'myFollowFriendListTable' where myUserId = ?",
        "select userId, iconImg, nickname, roleStr from 'myFollowFriendListTable' where "
        "myUserId = ? order by rowid",
    };
    if (type == "date") return &date;
    if (type == "follow") return &follow;
    return nullptr;
}

bool chetWriteFriend(const GRUserObject& user, const std::string& type, bool replace) {
    const ChetFriendTable* table = chetFriendTable(type);
    if (!table) return false;
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    if (chet_db_query(
            *db, replace ? table->replace : table->insert,
            {chetOwnId(), user.userId(), user.userHeadImageName(), user.userName(), user.roleStr()})
            .run())
        return true;
    fnd::log::error("friend list insert failed: %@", db->lastError());
    return false;
}

nlohmann::json chetLastMessage(const chet_db_query& rows, std::string time) {
    return {{"send_id", rows.text(0)}, {"rec_id", rows.text(1)}, {"pic", rows.text(2)},
            {"content", rows.text(3)}, {"mp3", rows.text(4)},    {"time", std::move(time)}};
}

}  // namespace

bool chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(const std::string& partnerId,
                                                                     const std::string& ownId,
                                                                     const std::string& pic,
                                                                     const std::string& content,
                                                                     const std::string& mp3) {
    return replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
        partnerId, ownId, pic, content, mp3, fnd::date::nowText());
}

bool chet_info_db::replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
    const std::string& partnerId, const std::string& ownId, const std::string& pic,
    const std::string& content, const std::string& mp3, const std::string& time) {
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db, chet_db_statements::kReplaceLastMessage,
                               {partnerId, ownId, replaceQuotes(content), pic, mp3, time})
                     .run();
}

nlohmann::json chet_info_db::chet_last_message_table_with_send_id(const std::string& ownId) {
    nlohmann::json rows = nlohmann::json::array();
    auto db = chet_db_connection::acquire();
    if (!db) return rows;
    // Rows written in the same second keep the order in which they were written.
    chet_db_query query(*db,
                        "select send_id, rec_id, pic, content, mp3, add_time from "
                        "last_message_table where rec_id = ?1 and send_id != ?1 order by add_time "
                        "desc, rowid desc",
                        {ownId});
    while (query.next())
        rows.push_back(chetLastMessage(query, query.text(5)));
    return rows;
}

std::vector<std::string> chet_info_db::chet_last_message_table_get_id(const std::string& ownId) {
    std::vector<std::string> ids;
    auto db = chet_db_connection::acquire();
    if (!db) return ids;
    chet_db_query query(*db,
                        "select send_id from last_message_table where rec_id = ? order by "
                        "add_time asc, rowid asc",
                        {ownId});
    while (query.next())
        ids.push_back(query.text(0));
    ids.push_back(ownId);
    return ids;
}

nlohmann::json chet_info_db::chet_last_message_table_rec_id(const std::string& a,
                                                            const std::string& b) {
    nlohmann::json rows = nlohmann::json::array();
    auto db = chet_db_connection::acquire();
    if (!db) return rows;
    chet_db_query query(*db,
                        "select send_id, rec_id, pic, content, mp3, add_time from "
                        "last_message_table where ((send_id = ?1 and rec_id = ?2) or (send_id = "
                        "?2 and rec_id = ?1)) order by add_time desc, rowid desc",
                        {a, b});
    std::string previous;
    bool first = true;
    while (query.next()) {
        std::string time = query.text(5);
        bool shown = first || get_time_stamp_from_str_with_pre_time_stamp(time, previous) == 1;
        rows.insert(rows.begin(), chetLastMessage(query, shown ? time : ""));
        previous = time;
        first = false;
    }
    return rows;
}

std::map<std::string, int> chet_info_db::return_chat_list_with_rec_id(const std::string& recId) {
    std::map<std::string, int> counts;
    auto db = chet_db_connection::acquire();
    if (!db) return counts;
    chet_db_query query(*db, chet_db_statements::kUnreadCounts, {recId});
    while (query.next())
        counts[query.text(0)] = int(query.integer(1));
    return counts;
}

void chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(
    const std::string& sendId, const std::string& recId, int type) {
    bool added = false;
    {
        auto db = chet_db_connection::acquire();
        if (!db) return;
        if (type == 0) {
            chet_db_query(*db,
                          "update chet_num_db set unread_num = 0 where (rec_id = ?1 and send_id = "
                          "?2) or (send_id = ?1 and rec_id = ?2)",
                          {recId, sendId})
                .run();
            return;
        }
        chet_db_query add(*db, chet_db_statements::kAddUnreadCounter, {sendId, recId});
        added = add.run() && add.changes() > 0;
        if (!chet_db_query(*db, chet_db_statements::kCountUnread, {recId, sendId}).run())
            fnd::log::error("chet_num_db update failed: %@", db->lastError());
    }
    if (added)
        fnd::NotificationCenter::defaultCenter().postValue(kNewPartnerNotification,
                                                           nlohmann::json::array({sendId, recId}));
}

std::vector<std::string> chet_info_db::return_chat_list_info_with_rec_id(
    const std::optional<std::string>& recId) {
    std::vector<std::string> ids;
    if (!recId) return ids;
    auto db = chet_db_connection::acquire();
    if (!db) return ids;
    chet_db_query query(*db, "select send_id from chet_num_db where rec_id = ?", {*recId});
    while (query.next())
        ids.push_back(query.text(0));
    ids.push_back(*recId);
    return ids;
}

int chet_info_db::get_unread_by_rec_id() {
    auto db = chet_db_connection::acquire();
    if (!db) return 0;
    chet_db_query query(*db, "select total(unread_num) from chet_num_db where rec_id = ?",
                        {chetOwnId()});
    return query.next() ? int(query.integer(0)) : 0;
}

bool chet_info_db::select_history_id_with_drosk_id(std::int64_t noticeId,
                                                   const std::string& userId) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    chet_db_query query(*db, "select 1 from chet_db_new_history where drosk_id = ? and id = ?",
                        {userId, noticeId});
    return query.next();
}

bool chet_info_db::insert_history_id_with_drosk_id_text(std::int64_t noticeId,
                                                        const std::string& userId,
                                                        const std::string& text) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    // A known pair is refused by the unique index; that is no error.
    chet_db_query insert(*db, chet_db_statements::kInsertReceivedId,
                         {userId, noticeId, replaceQuotes(text)});
    return insert.run() && insert.changes() > 0;
}

bool chet_info_db::insert_voice_file_name_time(const std::string& fileName, int seconds) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    if (chet_db_query(*db, "insert into voice_time_table(voice_file_name, voice_time) values(?, ?)",
                      {fileName, seconds})
            .run())
        return true;
    fnd::log::warn("voice duration not stored: %@", db->lastError());
    return false;
}

int chet_info_db::get_voice_play_time_with_voice_file_name(const std::string& fileName) {
    auto db = chet_db_connection::acquire();
    if (!db) return -1;
    chet_db_query query(*db, "select voice_time from voice_time_table where voice_file_name = ?",
                        {fileName});
    return query.next() ? int(query.integer(0)) : -1;
}

bool chet_info_db::insertFriendListTableWithUserObject_type(const GRUserObject& user,
                                                            const std::string& type) {
    return chetWriteFriend(user, type, false);
}

bool chet_info_db::replaceDateFriendTableWithUserObject(const GRUserObject& user) {
    return chetWriteFriend(user, "date", true);
}

bool chet_info_db::replaceFollowFriendTableWithUserObject(const GRUserObject& user) {
    return chetWriteFriend(user, "follow", true);
}

bool chet_info_db::deleteAllFriendListTableWithType(const std::string& type) {
    const ChetFriendTable* table = chetFriendTable(type);
    if (!table) return false;
    auto db = chet_db_connection::acquire();
    return db && chet_db_query(*db, table->remove, {chetOwnId()}).run();
}

bool chet_info_db::replaceFriendListTableWithUsers_type(
    const std::vector<std::shared_ptr<GRUserObject>>& users, const std::string& type) {
    const ChetFriendTable* table = chetFriendTable(type);
    if (!table) return false;
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    const std::string own = chetOwnId();
    chet_db_transaction transaction(*db);
    if (!transaction.begun() || !chet_db_query(*db, table->remove, {own}).run()) return false;
    for (const auto& user : users) {
        if (!user) continue;
        if (!chet_db_query(*db, table->insert,
                           {own, user->userId(), user->userHeadImageName(), user->userName(),
                            user->roleStr()})
                 .run()) {
            fnd::log::error("friend list insert failed: %@", db->lastError());
            return false;
        }
    }
    return transaction.commit();
}

std::optional<std::vector<std::shared_ptr<GRUserObject>>>
chet_info_db::selectFriendListArrayWithType(const std::string& type) {
    auto db = chet_db_connection::acquire();
    if (!db) return std::nullopt;
    std::vector<std::shared_ptr<GRUserObject>> users;
    const ChetFriendTable* table = chetFriendTable(type);
    if (!table) return users;
    chet_db_query query(*db, table->select, {chetOwnId()});
    while (query.next()) {
        auto user = std::make_shared<GRUserObject>();
        user->setUserId(query.text(0));
        user->setUserHeadImageName(query.text(1));
        user->setUserName(query.text(2));
        user->setRoleStr(query.text(3));
        users.push_back(std::move(user));
    }
    return users;
}

bool chet_info_db::insertFriendGroupTableWithGroupDataObject(const GRGroupDataObject& group) {
    auto db = chet_db_connection::acquire();
    if (!db) return false;
    if (chet_db_query(
            *db,
            "insert into 'myGroupDataTable' (myUserId, dateTotal, followTotal, "
            "lastTime) values(?, ?, ?, ?)",
            {chetOwnId(), group.dateTotal(), group.followTotal(), group.lastTimeRequest()})
            .run())
        return true;
    fnd::log::error("friend totals insert failed: %@", db->lastError());
    return false;
}

bool chet_info_db::deleteGroupDataTable() {
    auto db = chet_db_connection::acquire();
    return db &&
           chet_db_query(*db, "delete from 'myGroupDataTable' where myUserId = ?", {chetOwnId()})
               .run();
}

std::shared_ptr<GRGroupDataObject> chet_info_db::selectGroupDataObject() {
    auto db = chet_db_connection::acquire();
    if (!db) return nullptr;
    auto group = std::make_shared<GRGroupDataObject>();
    chet_db_query query(*db,
                        "select dateTotal, followTotal, lastTime from 'myGroupDataTable' where "
                        "myUserId = ? order by rowid",
                        {chetOwnId()});
    // The last row read wins.
    while (query.next()) {
        group->setDateTotal(query.text(0));
        group->setFollowTotal(query.text(1));
        group->setLastTimeRequest(query.text(2));
    }
    return group;
}

}  // namespace zorvan
